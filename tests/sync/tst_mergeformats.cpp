// A merge across regional settings: copy.ini of an en_US machine and a conflict copy of a de_DE
// machine, each recording its own date format, merge to one file whose due texts all read in its
// recorded format as the dates meant, whichever machine merges. The format stays the file's.

#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "sync/IniSnapshot.h"
#include "sync/ItemMerge.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kUs = QStringLiteral("[Snipdock]\nDueFormat=M/d/yyyy h:mm:ss AP\nDueLocale=en_US\n");
const QString kGerman = QStringLiteral("[Snipdock]\nDueFormat=dd.MM.yyyy HH:mm:ss\nDueLocale=de_DE\n");

// What both machines last shared, in the en_US file's format.
const QString kSharedReminders = QStringLiteral("[Reminder]\n"
                                                "Call=Ring~1/2/2027 9:00:00 AM~\n"
                                                "Gym=Lift~1/4/2027 6:00:00 PM~Daily~Monday~\n"
                                                "Tax=File~4/15/2027 00:00~\n"
                                                "Bins=Out~1/8/2027~\n");

QStringList linesOf(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class MergeFormatTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void usFileAndGermanConflictCopy_data() {
        QTest::addColumn<QString>("setting"); // of the machine that merges
        QTest::addColumn<bool>("sharedBase"); // false: the two files meet for the first time
        QTest::newRow("merged on the en_US machine") << "en_US" << true;
        QTest::newRow("merged on the de_DE machine") << "de_DE" << true;
        QTest::newRow("first meeting, on the en_US machine") << "en_US" << false;
        QTest::newRow("first meeting, on the de_DE machine") << "de_DE" << false;
    }
    void usFileAndGermanConflictCopy() {
        QFETCH(QString, setting);
        QFETCH(bool, sharedBase);
        QLocale::setDefault(QLocale(setting));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // This machine added Bank since.
            file.write((kUs + kSharedReminders + "Bank=Call bank~1/20/2027 10:00:00 AM~\n").toUtf8());
        }
        // The German machine's copy: the shared items as it writes them (Call, Tax and Bins the
        // same dates), Gym moved on, Dentist added.
        const IniSnapshot other =
            IniSnapshot::fromLines(linesOf(kGerman + "[Reminder]\n"
                                                     "Call=Ring~02.01.2027 09:00:00~\n"
                                                     "Gym=Lift~11.01.2027 18:00:00~Daily~Monday~\n"
                                                     "Tax=File~15.04.2027 00:00~\n"
                                                     "Bins=Out~08.01.2027~\n"
                                                     "Dentist=Teeth~15.03.2027 10:30:00~\n"));
        const IniSnapshot base = sharedBase ? IniSnapshot::fromLines(linesOf(kUs + kSharedReminders)) : IniSnapshot();

        IniFile file(path);
        const ItemMerge::Summary summary = ItemMerge::mergeInto(file, base, other, false);
        // Nothing merely written another way is kept twice; only Gym, moved on, when there is no
        // base to tell whose change it was.
        QCOMPARE(summary.keptBoth, sharedBase ? QStringList() : QStringList{QStringLiteral("Gym (2)")});

        const IniFile merged(path);
        QCOMPARE(merged.readString(CopyIni::SnipdockSection, CopyIni::DueFormatKey),
                 QStringLiteral("M/d/yyyy h:mm:ss AP"));
        QCOMPARE(merged.readString(CopyIni::SnipdockSection, CopyIni::DueLocaleKey), QStringLiteral("en_US"));
        // With the shared base, Gym's move is the German side's change; meeting for the first
        // time, both versions of Gym are kept, each written in the file's format.
        QStringList expected{"Call=Ring~1/2/2027 9:00:00 AM~", "Gym=Lift~1/4/2027 6:00:00 PM~Daily~Monday~",
                             "Tax=File~4/15/2027 00:00~", "Bins=Out~1/8/2027~",
                             "Bank=Call bank~1/20/2027 10:00:00 AM~"};
        if (sharedBase)
            expected[1] = QStringLiteral("Gym=Lift~1/11/2027 6:00:00 PM~Daily~Monday~");
        expected << QStringLiteral("Dentist=Teeth~3/15/2027 10:30:00 AM~");
        if (!sharedBase)
            expected << QStringLiteral("Gym (2)=Lift~1/11/2027 6:00:00 PM~Daily~Monday~");
        QCOMPARE(merged.sectionLines(CopyIni::ReminderSection), expected);

        // Every due reads in the file's own format as the date meant.
        const DateTimeText::Format format = DueFormat::of(merged);
        const QHash<QString, QDateTime> meant{{"Call", QDateTime(QDate(2027, 1, 2), QTime(9, 0))},
                                              {"Tax", QDateTime(QDate(2027, 4, 15), QTime(0, 0))},
                                              {"Bins", QDateTime(QDate(2027, 1, 8), QTime(0, 0))},
                                              {"Bank", QDateTime(QDate(2027, 1, 20), QTime(10, 0))},
                                              {"Dentist", QDateTime(QDate(2027, 3, 15), QTime(10, 30))}};
        for (auto it = meant.cbegin(); it != meant.cend(); ++it) {
            const QString due = ItemValue::splitReminder(merged.readString(CopyIni::ReminderSection, it.key())).due;
            const DateTimeText::Reading reading = DateTimeText::read(due, format);
            QVERIFY2(!reading.inCurrentSetting, qPrintable(it.key()));
            QCOMPARE(DateTimeText::wallValue(reading.value).toString(Qt::ISODate),
                     QDateTime(it.value().date(), it.value().time(), Qt::UTC).toString(Qt::ISODate));
        }
    }

    // A file without a format keeps none: the other version's dues are written as the file reads
    // its own, in the setting of the machine that merges.
    void aFileWithoutAFormatKeepsNone() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const IniSnapshot current = IniSnapshot::fromLines(linesOf("[Reminder]\nCall=Ring~1/2/2027 9:00:00 AM~\n"));
        const IniSnapshot other = IniSnapshot::fromLines(
            linesOf(kGerman + "[Reminder]\nCall=Ring~02.01.2027 09:00:00~\nNew=Text~15.03.2027 00:00~\n"));
        ItemMerge::Input input;
        input.current = &current;
        input.other = &other;
        input.base = &current;
        const ItemMerge::Result result = ItemMerge::merge(input);
        QCOMPARE(result.changes,
                 (QList<ItemMerge::Change>{{"Reminder", "New", QStringLiteral("Text~3/15/2027 00:00~")}}));
    }
};

QTEST_GUILESS_MAIN(MergeFormatTests)
#include "tst_mergeformats.moc"
