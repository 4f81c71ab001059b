// Loading and ordering the two lists without widgets: list order, due marks, bad due texts, and
// which shortcut is a picture.

#include "editor/Catalog.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

// Feeds Catalog raw "name=value" lines, a reminder's value being text, due and recurrence fields
// parted by '~', and checks the order and marks that come back.
class CatalogTests : public QObject {
    Q_OBJECT

private:
    // The reminder tests pass this fixed moment in place of the real clock, so a due mark comes
    // out the same on whatever day they run.
    static QDateTime now() { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); }

    // Keeps the rows' order and drops their marks, so an ordering test fails on order alone.
    static QStringList names(const QList<Catalog::ReminderRow>& rows) {
        QStringList result;
        for (const Catalog::ReminderRow& row : rows)
            result << row.name;
        return result;
    }

private Q_SLOTS:
    // The due texts below are US style, month first with AM and PM. Pinning the default locale
    // keeps the machine's own settings out of any parsing that relies on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void shortcutsAreOrderedWithoutRegardToCase_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("mixed case") << QStringList{"beta=b~~", "Alpha=a~~", "gamma=g~~"}
                                    << QStringList{"Alpha", "beta", "gamma"};
        QTest::newRow("empty section") << QStringList{} << QStringList{};
        // Only the first '=' ends the name: "b=x=y~~" is the name b with the value "x=y~~".
        QTest::newRow("value with equals") << QStringList{"b=x=y~~", "A=1~~"} << QStringList{"A", "b"};
    }
    void shortcutsAreOrderedWithoutRegardToCase() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(Catalog::orderShortcuts(lines), expected);
    }

    // The sort works on folded bytes for ASCII names; whatever the mix, it must give listLess's order.
    void orderMatchesListLessForAnyNames() {
        // '[', '_' and '`' lie between 'Z' and 'a' in ASCII, so folding to upper or to lower case
        // puts them on different sides of the letters. The last four characters are not ASCII. '='
        // is left out because it would end the name early.
        const QString alphabet = QStringLiteral("aAbBzZ_[`{09 ~\u00e9\u00c9\u00df\u0130");
        // A fixed seed gives the same names in every run, so a failure can be repeated.
        std::mt19937 random(20261215);
        for (int round = 0; round < 200; ++round) {
            QStringList lines;
            for (int i = 0; i < 12; ++i) {
                QString name;
                // One to four characters from a small alphabet make repeated names, and names
                // differing only in case, likely among the twelve.
                const int length = 1 + int(random() % 4);
                for (int c = 0; c < length; ++c)
                    name += alphabet.at(qsizetype(random() % std::uint32_t(alphabet.size())));
                lines << name + QStringLiteral("=v~~");
            }
            QStringList expected;
            for (const QString& line : lines)
                expected << line.section(QLatin1Char('='), 0, 0);
            // Stable, so names that listLess ranks equal stay in line order; orderShortcuts has to
            // leave such ties in the same order to pass.
            std::stable_sort(expected.begin(), expected.end(), Catalog::listLess);
            QCOMPARE(Catalog::orderShortcuts(lines), expected);
        }
    }

    void remindersAreOrderedByWhenTheyFallDue_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        // By the due's date and time, not its text: "10:00" after "9:00", February 2025 before
        // January 2026, 1/2/2027 before 1/10/2027.
        QTest::newRow("hour digits") << QStringList{"Ten=b~1/5/2026 10:00:00 AM~", "Nine=a~1/5/2026 9:00:00 AM~"}
                                     << QStringList{"Nine", "Ten"};
        QTest::newRow("year before month")
            << QStringList{"Jan26=b~1/10/2026 8:00:00 AM~", "Feb25=a~2/1/2025 8:00:00 AM~"}
            << QStringList{"Feb25", "Jan26"};
        QTest::newRow("day digits") << QStringList{"Tenth=a~1/10/2027 9:00:00 AM~", "Second=b~1/2/2027 9:00:00 AM~"}
                                    << QStringList{"Second", "Tenth"};
        // Sorted as dates these run 11/3/2025, 12/14/2025, 1/5/2026, 2/1/2026, hence B, C, A, D.
        QTest::newRow("the four examples") << QStringList{"D=d~2/1/2026 8:00:00 AM~", "C=c~12/14/2025 3:45:00 PM~",
                                                          "B=b~11/3/2025 10:00:00 AM~", "A=a~1/5/2026 9:00:00 AM~"}
                                           << QStringList{"B", "C", "A", "D"};
        // "00:00" without AM or PM is read as midnight, ahead of 11:00 AM; 1:00 PM counts as 13:00
        // and comes last.
        QTest::newRow("afternoon after morning")
            << QStringList{"Pm=a~3/1/2026 1:00:00 PM~", "Am=b~3/1/2026 11:00:00 AM~", "Midnight=c~3/1/2026 00:00~"}
            << QStringList{"Midnight", "Am", "Pm"};
        QTest::newRow("same due by name") << QStringList{"zeta=z~3/1/2026 9:00:00 AM~", "Alpha=a~3/1/2026 9:00:00 AM~"}
                                          << QStringList{"Alpha", "zeta"};
        // All three share one due, so the name alone decides: the non-ASCII name is first in the
        // input and must end last.
        QTest::newRow("same due, names beyond ASCII")
            << QStringList{QStringLiteral("Été=z~3/1/2026 9:00:00 AM~"), "eta=a~3/1/2026 9:00:00 AM~",
                           "Alpha=a~3/1/2026 9:00:00 AM~"}
            << QStringList{"Alpha", "eta", QStringLiteral("Été")};
        // A '~' before the '=' belongs to the name and must not be taken for a field separator.
        QTest::newRow("tilde in a name") << QStringList{"b~c=x~3/9/2026 9:00:00 AM~", "a=y~3/8/2026 9:00:00 AM~"}
                                         << QStringList{"a", "b~c"};
    }
    void remindersAreOrderedByWhenTheyFallDue() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(names(Catalog::orderReminders(lines, now())), expected);
    }

    // A "Daily" reminder is marked weekly only when a weekday follows; without one it has an empty
    // mark, like a reminder that falls due once.
    void recurrenceMarkOfEachKind() {
        const QStringList lines{"Once=a~3/1/2026 9:00:00 AM~", "NoDay=a~3/1/2026 9:00:00 AM~Daily~~",
                                "Week=a~3/1/2026 9:00:00 AM~Daily~Monday~", "Month=a~3/1/2026 9:00:00 AM~Monthly~~",
                                "Year=a~3/1/2026 9:00:00 AM~Yearly~~"};
        // Keyed by name, so the comparison does not depend on how the five rows with equal dues
        // are ordered.
        QMap<QString, QString> marks;
        for (const Catalog::ReminderRow& row : Catalog::orderReminders(lines, now()))
            marks.insert(row.name, row.recurrence);
        QCOMPARE(marks,
                 (QMap<QString, QString>{
                     {"Once", ""}, {"NoDay", ""}, {"Week", "weekly"}, {"Month", "monthly"}, {"Year", "yearly"}}));
    }

    // The limit is inclusive: a due equal to now() is marked, one second later is not. A date
    // alone counts from its midnight, so today's is already nine hours past at 9:00.
    void dueMarkFromExactlyNow_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("isDue");
        QTest::newRow("exactly now") << "3/2/2026 9:00:00 AM" << true;
        QTest::newRow("a second later") << "3/2/2026 9:00:01 AM" << false;
        QTest::newRow("a second earlier") << "3/2/2026 8:59:59 AM" << true;
        QTest::newRow("date only, today") << "3/2/2026 00:00" << true;
        QTest::newRow("tomorrow") << "3/3/2026 00:00" << false;
    }
    void dueMarkFromExactlyNow() {
        QFETCH(QString, due);
        QFETCH(bool, isDue);
        const auto rows = Catalog::orderReminders({"R=text~" + due + "~"}, now());
        // QCOMPARE leaves the test on a mismatch, so first() is never called on an empty list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().due, isDue);
    }

    // One unreadable due makes the whole call throw, even after a good line, so the caller gets no
    // rows at all. The message quotes the due text but not the reminder's name.
    void badDueTextStopsWithItsMessage() {
        try {
            Catalog::orderReminders({"Good=a~3/1/2026 9:00:00 AM~", "Bad=b~garbage~"}, now());
            // Reached only when nothing was thrown; without it a silently accepted due would pass.
            QFAIL("no error");
        } catch (const InvalidDateTimeError& error) {
            QCOMPARE(error.message(), QStringLiteral("'garbage' is not a valid date and time"));
        }
    }

    void onlyAFullPathToAnExistingFileIsAnImageShortcut() {
        QTemporaryDir dir;
        const QString file = dir.filePath("pic.png");
        QFile picture(file);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // A single byte is no real picture: the check asks whether the file exists, not whether it
        // can be decoded.
        picture.write("x");
        picture.close();
        const QString before = QDir::currentPath();
        // From inside this directory "pic.png" does lead to the file, so its refusal below shows
        // that a relative name is turned down as such.
        QDir::setCurrent(dir.path());
        QVERIFY(Catalog::namesExistingFile(file));
        QVERIFY(!Catalog::namesExistingFile("pic.png")); // a typed word is no path
        // The directory exists and its path is full, but it is not a file.
        QVERIFY(!Catalog::namesExistingFile(dir.path()));
        QVERIFY(!Catalog::namesExistingFile(file + "\n"));
        QVERIFY(!Catalog::namesExistingFile(QString()));
        // The working directory belongs to the whole process, so it is put back for later tests
        // and before the temporary directory is removed.
        QDir::setCurrent(before);
    }
};

// qExec returns the number of failed tests, or another nonzero value on error, which main adds to
// its total.
int runCatalogTests(int argc, char** argv) {
    CatalogTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_catalog.moc"
