// One copy.ini written under en_US and read under other regional settings: it shows the same dues,
// they fall due at the same instants (a fixed clock), and what is written back is in the file's
// recorded format.

#include "RecordingTarget.h"
#include "editor/Catalog.h"
#include "editor/Placement.h"
#include "editor/SaveValue.h"
#include "platform/Scripted.h"
#include "reminders/DueCheck.h"
#include "reminders/DueSummary.h"
#include "reminders/NextOccurrence.h"
#include "store/CopyIniLayout.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Saturday 2 January 2027.
const QDate kDay(2027, 1, 2);
const QTime kNine(9, 0);

SaveValue::Inputs reminderInputs(const QString& name, const DateTimeText::Format& format) {
    SaveValue::Inputs in;
    in.name = name;
    in.editorText = QStringLiteral("Text of ") + name;
    in.expireChecked = true;
    in.expireDate = kDay;
    in.expTimeChecked = true;
    in.expTime = kNine;
    in.dueFormat = format;
    return in;
}

void write(IniFile& file, const SaveValue::Result& result) {
    file.writeString(result.section, result.key, result.value);
}

} // namespace

class RegionalSettingTests : public QObject {
    Q_OBJECT

    ScopedPlatform m_platform;
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("copy.ini")); }

private Q_SLOTS:
    // Written once under en_US, as the program writes a new file and three reminders.
    void initTestCase() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        m_platform.clock.set(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
        IniFile file(path());
        Placement::Record record;
        record.userName = QStringLiteral("ann");
        record.date = QDate(2026, 12, 15);
        Placement::write(file, record);
        const DateTimeText::Format format = DueFormat::of(file);
        write(file, SaveValue::compose(reminderInputs(QStringLiteral("Call"), format)));
        SaveValue::Inputs weekly = reminderInputs(QStringLiteral("Gym"), format);
        weekly.dailyChecked = true;
        weekly.weekdays[5] = true; // Saturday
        write(file, SaveValue::compose(weekly));
        SaveValue::Inputs dateOnly = reminderInputs(QStringLiteral("Bins"), format);
        dateOnly.expTimeChecked = false;
        write(file, SaveValue::compose(dateOnly));

        const IniFile written(path());
        QCOMPARE(written.readString(CopyIni::UserSection, CopyIni::DateKey), QStringLiteral("12/15/2026"));
        QCOMPARE(
            written.sectionLines(CopyIni::ReminderSection),
            (QStringList{"Call=Text of Call~1/2/2027 9:00:00 AM~",
                         "Gym=Text of Gym~1/2/2027 9:00:00 AM~Daily~Saturday~", "Bins=Text of Bins~1/2/2027 00:00~"}));
    }
    void cleanup() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void readUnderAnotherSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("dueLine"); // the due line of Gym in the setting's own format
        QTest::newRow("de_DE") << "de_DE"
                               << "Due 02.01.2027 09:00:00, weekly on Saturday";
        QTest::newRow("fr_FR") << "fr_FR"
                               << "Due 02/01/2027 09:00:00, weekly on Saturday";
        QTest::newRow("en_GB") << "en_GB"
                               << "Due 02/01/2027 09:00:00, weekly on Saturday";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "Due 2027/01/02 9時00分00秒, weekly on Saturday";
    }
    void readUnderAnotherSetting() {
        QFETCH(QString, setting);
        QFETCH(QString, dueLine);
        QLocale::setDefault(QLocale(setting));
        const QByteArray before = IniFile(path()).utf8();
        const IniFile file(path());
        const DateTimeText::Format format = DueFormat::of(file);
        QCOMPARE(format.pattern(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
        const ItemValue::ReminderFields gym =
            ItemValue::splitReminder(file.readString(CopyIni::ReminderSection, "Gym"));

        // The same dues, shown in the user's format.
        QCOMPARE(DueSummary::text(gym.due, gym.kind, gym.day, gym.rest, format), dueLine);

        // Due at the same instants: not a second before 9:00 on 2 January, and from 9:00 on
        // (the date-only Bins from midnight).
        const QStringList names{QStringLiteral("Bins"), QStringLiteral("Call"), QStringLiteral("Gym")};
        const QStringList lines = file.sectionLines(CopyIni::ReminderSection);
        RecordingTarget target;
        m_platform.clock.set(QDateTime(kDay, QTime(8, 59, 59)));
        DueCheck check(target);
        QCOMPARE(check.tick(names, path()), QStringList{QStringLiteral("Bins")});
        for (const Catalog::ReminderRow& row : Catalog::orderReminders(lines, m_platform.clock.now(), nullptr, format))
            QCOMPARE(row.due, row.name == QLatin1String("Bins"));
        m_platform.clock.set(QDateTime(kDay, kNine));
        QCOMPARE(check.tick(names, path()), names);
        for (const Catalog::ReminderRow& row : Catalog::orderReminders(lines, m_platform.clock.now(), nullptr, format))
            QVERIFY(row.due);
        QVERIFY(m_platform.dialogs.records.isEmpty());

        // Written back in the file's format: the next occurrence, a snooze, the pickers, the date.
        const NextOccurrence::Step next = NextOccurrence::next(gym.kind, gym.due, gym.day, gym.rest, format);
        QCOMPARE(next.pendingDue, QStringLiteral("1/9/2027 9:00:00 AM"));
        QCOMPARE(NextOccurrence::snoozeDue(m_platform.clock.now(), NextOccurrence::Snooze::Minutes15, format),
                 QStringLiteral("1/2/2027 9:15:00 AM"));
        SaveValue::Inputs edited = reminderInputs(QStringLiteral("Call"), format);
        edited.expireDate = QDate(2027, 1, 30);
        QCOMPARE(SaveValue::compose(edited).value, QStringLiteral("Text of Call~1/30/2027 9:00:00 AM~"));
        // Closing the window writes [User] Date: on a copy, so every setting reads the file as made.
        QTemporaryDir other;
        QVERIFY(QFile::copy(path(), other.filePath(QStringLiteral("copy.ini"))));
        IniFile copy(other.filePath(QStringLiteral("copy.ini")));
        Placement::Record record;
        record.date = kDay;
        Placement::write(copy, record);
        QCOMPARE(copy.readString(CopyIni::UserSection, CopyIni::DateKey), QStringLiteral("1/2/2027"));
        QCOMPARE(copy.readString(CopyIni::SnipdockSection, CopyIni::DueFormatKey),
                 QStringLiteral("M/d/yyyy h:mm:ss AP"));
        QCOMPARE(IniFile(path()).utf8(), before);
    }
};

QTEST_GUILESS_MAIN(RegionalSettingTests)
#include "tst_regionalsettings.moc"
