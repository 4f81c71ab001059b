// The window's widget-free logic: list order and due marks, placement rules, the data directory.

#include "platform/Errors.h"
#include "store/AppDir.h"
#include "store/Catalog.h"
#include "store/IniFile.h"
#include "store/Placement.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

// Checks the rules that need no widget by passing small literal inputs to static functions of
// Catalog, Placement and AppDir and comparing the results. Qt Test runs a slot with the _data
// suffix first and then the slot of the same name once per row, where QFETCH and QTEST find the
// columns by name. Reminder tests share one fixed clock, and the placement tests go through a real
// file in a temporary directory. Where bad input is expected to throw, returning normally counts
// as the failure.
class LogicTests : public QObject {
    Q_OBJECT

private:
    // A fixed moment, so due marks do not depend on the day of the run. The rows of
    // dueMarkFromExactlyNow_data are written around 9:00 on March 2, 2026 and have to move with
    // it.
    static QDateTime now() { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); }

    static QStringList names(const QList<Catalog::ReminderRow>& rows) {
        QStringList result;
        for (const Catalog::ReminderRow& row : rows)
            result << row.name;
        return result;
    }

private Q_SLOTS:
    // Due texts here are month/day/year with AM/PM; a fixed default locale keeps the machine's own
    // settings out of the results.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void shortcutsAreOrderedWithoutRegardToCase_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("mixed case") << QStringList{"beta=b~~", "Alpha=a~~", "gamma=g~~"}
                                    << QStringList{"Alpha", "beta", "gamma"};
        QTest::newRow("empty section") << QStringList{} << QStringList{};
        // The first equals sign ends the name, so "b=x=y~~" is the name b with the value "x=y~~".
        QTest::newRow("value with equals") << QStringList{"b=x=y~~", "A=1~~"} << QStringList{"A", "b"};
    }
    void shortcutsAreOrderedWithoutRegardToCase() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(Catalog::orderShortcuts(lines), expected);
    }

    // The sort works on folded bytes for ASCII names; whatever the mix, it must give listLess's order.
    void orderMatchesListLessForAnyNames() {
        // Chosen for folding trouble: '_', '[' and '`' lie between 'Z' and 'a' in ASCII, so
        // folding to upper or to lower case orders them differently against letters. There is no
        // '=' here, because it would cut a name short.
        const QString alphabet = QStringLiteral("aAbBzZ_[`{09 ~\u00e9\u00c9\u00df\u0130");
        // A constant seed makes a failing round repeat on the next run.
        std::mt19937 random(20261215);
        for (int round = 0; round < 200; ++round) {
            QStringList lines;
            for (int i = 0; i < 12; ++i) {
                QString name;
                // Gives lengths 1 to 4, so no name is empty.
                const int length = 1 + int(random() % 4);
                for (int c = 0; c < length; ++c)
                    name += alphabet.at(qsizetype(random() % std::uint32_t(alphabet.size())));
                lines << name + QStringLiteral("=v~~");
            }
            QStringList expected;
            for (const QString& line : lines)
                expected << line.section(QLatin1Char('='), 0, 0);
            // Names that listLess ranks as equal keep their input order here, so orderShortcuts
            // has to be stable too for the lists to match.
            std::stable_sort(expected.begin(), expected.end(), Catalog::listLess);
            QCOMPARE(Catalog::orderShortcuts(lines), expected);
        }
    }

    void remindersAreOrderedByDueText_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        // The due text is compared as text, so "10:00" sorts before "9:00" and January 2026
        // before February 2025.
        QTest::newRow("hour digits") << QStringList{"Nine=a~1/5/2026 9:00:00 AM~", "Ten=b~1/5/2026 10:00:00 AM~"}
                                     << QStringList{"Ten", "Nine"};
        // The first character decides: "1/10/2026" comes before "2/1/2025" because '1' is less
        // than '2', whatever the year.
        QTest::newRow("month before year")
            << QStringList{"Feb25=a~2/1/2025 8:00:00 AM~", "Jan26=b~1/10/2026 8:00:00 AM~"}
            << QStringList{"Jan26", "Feb25"};
        // '/' sorts before the digits, so "1/5" precedes "11/3"; then "11" precedes "12", and
        // "2/1" comes last.
        QTest::newRow("the four examples") << QStringList{"D=d~2/1/2026 8:00:00 AM~", "C=c~12/14/2025 3:45:00 PM~",
                                                          "B=b~11/3/2025 10:00:00 AM~", "A=a~1/5/2026 9:00:00 AM~"}
                                           << QStringList{"A", "B", "C", "D"};
        // Equal due texts fall back to the name. The input is in the opposite order, so keeping it
        // as it came would fail.
        QTest::newRow("same due by name") << QStringList{"zeta=z~3/1/2026 9:00:00 AM~", "Alpha=a~3/1/2026 9:00:00 AM~"}
                                          << QStringList{"Alpha", "zeta"};
        // The name runs up to the equals sign, so a tilde inside it does not start a new field.
        QTest::newRow("tilde in a name") << QStringList{"b~c=x~3/9/2026 9:00:00 AM~", "a=y~3/8/2026 9:00:00 AM~"}
                                         << QStringList{"a", "b~c"};
    }
    void remindersAreOrderedByDueText() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QCOMPARE(names(Catalog::orderReminders(lines, now())), expected);
    }

    void dueMarkFromExactlyNow_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("isDue");
        QTest::newRow("exactly now") << "3/2/2026 9:00:00 AM" << true;
        QTest::newRow("a second later") << "3/2/2026 9:00:01 AM" << false;
        QTest::newRow("a second earlier") << "3/2/2026 8:59:59 AM" << true;
        // The form without seconds and AM/PM is read as well; midnight today is nine hours before
        // now, hence due.
        QTest::newRow("date only, today") << "3/2/2026 00:00" << true;
        QTest::newRow("tomorrow") << "3/3/2026 00:00" << false;
    }
    void dueMarkFromExactlyNow() {
        QFETCH(QString, due);
        QFETCH(bool, isDue);
        const auto rows = Catalog::orderReminders({"R=text~" + due + "~"}, now());
        // Checked before first() below, which must not be called on an empty list; a failed
        // QCOMPARE leaves the slot.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().due, isDue);
    }

    void badDueTextStopsWithItsMessage() {
        try {
            // A readable reminder stands before the bad one, so this shows that one bad due text
            // stops the whole call.
            Catalog::orderReminders({"Good=a~3/1/2026 9:00:00 AM~", "Bad=b~garbage~"}, now());
            QFAIL("no error");
        } catch (const InvalidDateTimeError& error) {
            QCOMPARE(error.message(), QStringLiteral("'garbage' is not a valid date and time"));
        }
    }

    void placementReadRules_data() {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<bool>("memoVisible");
        QTest::addColumn<int>("shortcutView");
        QTest::newRow("all missing") << "" << 905 << 18 << true << 289;
        // 905 is both the default and the least width: 600 is raised to it, while 1200 in the next
        // row stays.
        QTest::newRow("narrow width raised") << "Width=600\n" << 905 << 18 << true << 289;
        QTest::newRow("wide width kept") << "Width=1200\n" << 1200 << 18 << true << 289;
        // Hexadecimal is accepted for the font size (0x10 is 16), but the same text for Left stops
        // loading in strictPlacementValuesStopLoading.
        QTest::newRow("hex font size") << "FontSize=0x10\n" << 905 << 16 << true << 289;
        QTest::newRow("bad font size") << "FontSize=abc\n" << 905 << 18 << true << 289;
        // The value is compared with case, so "true" hides the memo although a missing entry shows
        // it.
        QTest::newRow("memo lower case") << "Memo_Visible=true\n" << 905 << 18 << false << 289;
        QTest::newRow("memo False") << "Memo_Visible=False\n" << 905 << 18 << false << 289;
        QTest::newRow("memo True") << "Memo_Visible=True\n" << 905 << 18 << true << 289;
        QTest::newRow("bad column is default") << "Shortcut_View=wide\n" << 905 << 18 << true << 289;
        QTest::newRow("column") << "Shortcut_View=300\n" << 905 << 18 << true << 300;
    }
    void placementReadRules() {
        QFETCH(QString, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[Placement]\n" + entries).toUtf8());
        // Flushes the text to disk before IniFile opens the same path; otherwise it could find an
        // empty file.
        file.close();
        const Placement::Stored stored = Placement::read(IniFile(path));
        QTEST(stored.width, "width");
        QTEST(stored.fontSize, "fontSize");
        QTEST(stored.memoVisible, "memoVisible");
        QTEST(stored.shortcutView, "shortcutView");
    }

    void strictPlacementValuesStopLoading_data() {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("message");
        QTest::newRow("width") << "Width=abc"
                               << "'abc' is not a valid integer value";
        // An entry that is present but empty is an error, while a missing Top is accepted in
        // placementReadRules.
        QTest::newRow("empty top") << "Top="
                                   << "'' is not a valid integer value";
        QTest::newRow("hex left") << "Left=0x10"
                                  << "'0x10' is not a valid integer value";
        QTest::newRow("height") << "Height=6 30"
                                << "'6 30' is not a valid integer value";
    }
    void strictPlacementValuesStopLoading() {
        QFETCH(QString, entries);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[Placement]\n" + entries + "\n").toUtf8());
        file.close();
        try {
            Placement::read(IniFile(path));
            QFAIL("no error");
        } catch (const InvalidIntegerError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void newFileHoldsUserPlacementShortcutInOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.ini");
        IniFile store(path);
        Placement::Record record;
        record.userName = "tester";
        record.date = QDate(2026, 12, 15);
        record.width = 905;
        record.height = 630;
        record.fontName = "MS Sans Serif";
        record.fontSize = 18;
        // Two flags combined, 1 + 4, expected back below as the decimal text "5".
        record.fontStyle = 1 | 4;
        record.memoVisible = false;
        Placement::write(store, record);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw text is examined because reading values through IniFile would not reveal the
        // order of the sections. The store is still alive here, so write itself must have put the
        // text on disk.
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype user = text.indexOf("[User]");
        const qsizetype placement = text.indexOf("[Placement]");
        const qsizetype shortcut = text.indexOf("[Shortcut]");
        QVERIFY(user == 0);
        // indexOf gives -1 for a missing section, which fails this comparison too, since user is
        // 0.
        QVERIFY(placement > user);
        QVERIFY(shortcut > placement);
        QCOMPARE(text.count('['), 3);

        const IniFile reread(path);
        QCOMPARE(reread.readString("User", "Date"), QStringLiteral("12/15/2026"));
        QCOMPARE(reread.readString("Placement", "FontStyle"), QStringLiteral("5"));
        QCOMPARE(reread.readString("Placement", "Memo_Visible"), QStringLiteral("False"));
        // The record sets no count; write adds the section with zero to a new file.
        QCOMPARE(reread.readString("Shortcut", "Count"), QStringLiteral("0"));
    }

    void loggedOnUserIsNamed() {
        // The name differs from machine to machine, so just its form can be checked.
        const QString user = Placement::loggedOnUser();
        QVERIFY(!user.isEmpty());
        QVERIFY(!user.contains(QChar(0)));
    }

    void dataDirectoryRule_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("hasCopyIni");
        QTest::addColumn<QString>("expected");
        QTest::newRow("portable") << true << false << "/opt/snip/";
        QTest::newRow("portable with data") << true << true << "/opt/snip/";
        QTest::newRow("read-only with data") << false << true << "/opt/snip/";
        // The four rows cover both flags in full: the program's directory is left for the user's
        // when it is neither writable nor already holds copy.ini.
        QTest::newRow("installed") << false << false << "/home/u/.local/share/Snipdock/";
    }
    void dataDirectoryRule() {
        QFETCH(bool, writable);
        QFETCH(bool, hasCopyIni);
        // Both directories go in without a final slash and the chosen one comes out with it. The
        // flags are arguments, so neither path has to exist.
        QTEST(AppDir::choose("/opt/snip", writable, hasCopyIni, "/home/u/.local/share/Snipdock"), "expected");
    }

    void overrideWinsOverTheRule() {
        AppDir::setOverride("/tmp/somewhere");
        QCOMPARE(AppDir::copyIni(), QStringLiteral("/tmp/somewhere/copy.ini"));
        // An empty override clears the setting. It outlives this test, so leaving it set would
        // redirect later users of AppDir in the same process.
        AppDir::setOverride({});
        qputenv("SNIPDOCK_APPDIR", "/tmp/from-env/");
        QCOMPARE(AppDir::path(), QStringLiteral("/tmp/from-env/"));
        qunsetenv("SNIPDOCK_APPDIR");
        // With neither override nor variable the path depends on the machine, but the final slash
        // must be there.
        QVERIFY(AppDir::path().endsWith('/'));
    }
};

// Returns the result of qExec, which is 0 when the tests pass.
int runLogicTests(int argc, char** argv) {
    LogicTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_logic.moc"
