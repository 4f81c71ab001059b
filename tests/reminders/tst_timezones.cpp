// Recurring reminders across the changes of daylight saving time, in four zones: every next
// occurrence keeps the series' time of day on the date it lands on, also on the night a change
// skips or repeats it, so the stored due texts are the same in every zone.

#include "../store/TimeZoneScope.h"
#include "RecordingTarget.h"
#include "platform/Scripted.h"
#include "reminders/DueCheck.h"
#include "reminders/NextOccurrence.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QList<QByteArray> kZones = {"America/New_York", "Europe/Berlin", "Australia/Sydney", "Asia/Kolkata"};

// The value's due text and tag after one Delete Occurrence, as Save writes them.
QString stepped(const NextOccurrence::Step& step, const QString& kind) {
    QString days = step.day;
    if (!step.rest.isEmpty())
        days += u'~' + step.rest;
    if (days.endsWith(u'~'))
        days.chop(1);
    return step.pendingDue + u'~' + kind + u'~' + days + u'~';
}

} // namespace

class TimeZoneTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void nextOccurrenceKeepsTheWallClock_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("days"); // the stored weekday list
        QTest::addColumn<QString>("due");
        QTest::addColumn<QStringList>("after"); // due text and tag after each Delete Occurrence

        struct Row {
            const char* name;
            const char* kind;
            const char* days;
            const char* due;
            QStringList after;
        };
        // 2027: New York skips 2:00-3:00 on 14 March and repeats 1:00-2:00 on 7 November; Berlin
        // skips 2:00-3:00 on 28 March and repeats 2:00-3:00 on 31 October; Sydney repeats 2:00-3:00
        // on 4 April and skips 2:00-3:00 on 3 October; Kolkata has no changes.
        const QList<Row> rows = {
            {"weekly, one weekday, on it",
             "Daily",
             "Sunday",
             "3/7/2027 2:30:00 AM",
             {"3/14/2027 2:30:00 AM~Daily~Sunday~", "3/21/2027 2:30:00 AM~Daily~Sunday~",
              "3/28/2027 2:30:00 AM~Daily~Sunday~", "4/4/2027 2:30:00 AM~Daily~Sunday~",
              "4/11/2027 2:30:00 AM~Daily~Sunday~"}},
            {"weekly, one weekday, off it",
             "Daily",
             "Sunday",
             "10/26/2027 1:30:00 AM",
             {"10/31/2027 1:30:00 AM~Daily~Sunday~", "11/7/2027 1:30:00 AM~Daily~Sunday~",
              "11/14/2027 1:30:00 AM~Daily~Sunday~"}},
            {"weekly, two weekdays, on one",
             "Daily",
             "Monday~Friday",
             "1/4/2027 9:00:00 AM",
             {"1/8/2027 9:00:00 AM~Daily~Friday~Monday~", "1/11/2027 9:00:00 AM~Daily~Monday~Friday~"}},
            {"weekly, two weekdays, over a skipped hour",
             "Daily",
             "Saturday~Sunday",
             "10/2/2027 2:30:00 AM",
             {"10/3/2027 2:30:00 AM~Daily~Sunday~Saturday~", "10/9/2027 2:30:00 AM~Daily~Saturday~Sunday~",
              "10/10/2027 2:30:00 AM~Daily~Sunday~Saturday~"}},
            {"weekly, three weekdays, on one",
             "Daily",
             "Thursday~Sunday~Tuesday",
             "3/11/2027 2:30:00 AM",
             {"3/14/2027 2:30:00 AM~Daily~Sunday~Tuesday~Thursday~",
              "3/16/2027 2:30:00 AM~Daily~Tuesday~Thursday~Sunday~",
              "3/18/2027 2:30:00 AM~Daily~Thursday~Sunday~Tuesday~"}},
            {"weekly, three weekdays, off them",
             "Daily",
             "Monday~Wednesday~Friday",
             "3/28/2027 2:30:00 AM",
             {"3/29/2027 2:30:00 AM~Daily~Monday~Wednesday~Friday~",
              "3/31/2027 2:30:00 AM~Daily~Wednesday~Friday~Monday~"}},
            {"weekly, seven weekdays",
             "Daily",
             "Monday~Tuesday~Wednesday~Thursday~Friday~Saturday~Sunday",
             "11/6/2027 1:30:00 AM",
             {"11/7/2027 1:30:00 AM~Daily~Sunday~Monday~Tuesday~Wednesday~Thursday~Friday~Saturday~",
              "11/8/2027 1:30:00 AM~Daily~Monday~Tuesday~Wednesday~Thursday~Friday~Saturday~Sunday~"}},
            {"monthly, over New York's skipped hour",
             "Monthly",
             "",
             "2/14/2027 2:30:00 AM",
             {"3/14/2027 2:30:00 AM~Monthly~~", "4/14/2027 2:30:00 AM~Monthly~~"}},
            {"monthly on the 29th",
             "Monthly",
             "",
             "1/29/2027 2:30:00 AM",
             {"2/28/2027 2:30:00 AM~Monthly~~", "3/28/2027 2:30:00 AM~Monthly~~", "4/28/2027 2:30:00 AM~Monthly~~"}},
            {"monthly on the 30th",
             "Monthly",
             "",
             "3/30/2027 2:30:00 AM",
             {"4/30/2027 2:30:00 AM~Monthly~~", "5/30/2027 2:30:00 AM~Monthly~~"}},
            {"monthly on the 31st",
             "Monthly",
             "",
             "10/31/2027 2:30:00 AM",
             {"11/30/2027 2:30:00 AM~Monthly~~", "12/30/2027 2:30:00 AM~Monthly~~"}},
            {"yearly on 29 February",
             "Yearly",
             "",
             "2/29/2028 2:30:00 AM",
             {"2/28/2029 2:30:00 AM~Yearly~~", "2/28/2030 2:30:00 AM~Yearly~~"}},
            {"yearly on New York's 2028 change",
             "Yearly",
             "",
             "3/12/2027 2:30:00 AM",
             {"3/12/2028 2:30:00 AM~Yearly~~", "3/12/2029 2:30:00 AM~Yearly~~"}},
        };
        for (const QByteArray& zone : kZones) {
            for (const Row& row : rows) {
                QTest::addRow("%s, %s", zone.constData(), row.name)
                    << zone << QString::fromLatin1(row.kind) << QString::fromLatin1(row.days)
                    << QString::fromLatin1(row.due) << row.after;
            }
        }
    }
    void nextOccurrenceKeepsTheWallClock() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, kind);
        QFETCH(QString, days);
        QFETCH(QString, due);
        QFETCH(QStringList, after);
        const TimeZoneScope scope(zone);
        SNIPDOCK_REQUIRE_ZONE(scope);
        ScopedPlatform platform;
        platform.clock.set(QDateTime(QDate(2027, 1, 1), QTime(12, 0)));

        // As the selection fields hold them after each Save and load: the first weekday, the rest.
        QString text = due;
        QString day = days.section(u'~', 0, 0);
        QString rest = days.section(u'~', 1);
        if (!rest.isEmpty())
            rest += u'~';
        for (const QString& expected : after) {
            const NextOccurrence::Step step = NextOccurrence::next(kind, text, day, rest);
            QCOMPARE(step.action, NextOccurrence::Action::Reschedule);
            QCOMPARE(stepped(step, kind), expected);
            // The pickers get the same date and time of day.
            QCOMPARE(step.due, DateTimeText::wallValue(DateTimeText::parseWallClock(step.pendingDue)));
            text = step.pendingDue;
            const QString list = expected.section(u'~', 2, -2);
            day = list.section(u'~', 0, 0);
            rest = list.contains(u'~') ? list.section(u'~', 1) + u'~' : QString();
        }
    }

    // The due check, ticking every ten minutes through the night of a change: a due time that
    // happens twice comes at its first occurrence and stays due (announced at every tick from then
    // on, never due, not due and due again); one that is skipped comes at the first instant after.
    void dueCheckThroughTheNightOfAChange_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("firstTick"); // UTC
        QTest::addColumn<QString>("announced"); // per tick: "o" announced, "." not
        QTest::newRow("New York, repeated 1:30") << QByteArray("America/New_York") << "11/7/2027 1:30:00 AM"
                                                 << "2027-11-07T05:00:00"
                                                 << "...ooooooooo";
        QTest::newRow("New York, skipped 2:30") << QByteArray("America/New_York") << "3/14/2027 2:30:00 AM"
                                                << "2027-03-14T06:30:00"
                                                << "...ooo";
        QTest::newRow("Berlin, repeated 2:30") << QByteArray("Europe/Berlin") << "10/31/2027 2:30:00 AM"
                                               << "2027-10-31T00:00:00"
                                               << "...ooooooooo";
        QTest::newRow("Berlin, skipped 2:30") << QByteArray("Europe/Berlin") << "3/28/2027 2:30:00 AM"
                                              << "2027-03-28T00:30:00"
                                              << "...ooo";
        QTest::newRow("Sydney, repeated 2:30") << QByteArray("Australia/Sydney") << "4/4/2027 2:30:00 AM"
                                               << "2027-04-03T15:00:00"
                                               << "...ooooooooo";
        QTest::newRow("Sydney, skipped 2:30") << QByteArray("Australia/Sydney") << "10/3/2027 2:30:00 AM"
                                              << "2027-10-02T15:30:00"
                                              << "...ooo";
        QTest::newRow("Kolkata, no change") << QByteArray("Asia/Kolkata") << "3/14/2027 2:30:00 AM"
                                            << "2027-03-13T20:30:00"
                                            << "...ooo";
    }
    void dueCheckThroughTheNightOfAChange() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, due);
        QFETCH(QString, firstTick);
        QFETCH(QString, announced);
        const TimeZoneScope scope(zone);
        SNIPDOCK_REQUIRE_ZONE(scope);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[Reminder]\nNight=Check the boiler~" + due + "~\n").toUtf8());
        file.close();

        QDateTime tick = QDateTime::fromString(firstTick, Qt::ISODate);
        tick.setTimeSpec(Qt::UTC);
        ScopedPlatform platform;
        platform.clock.set(tick.toLocalTime());
        RecordingTarget target;
        DueCheck check(target);
        QString seen;
        for (qsizetype i = 0; i < announced.size(); ++i) {
            platform.clock.set(tick.addSecs(i * 600).toLocalTime());
            seen += check.tick({QStringLiteral("Night")}, path).isEmpty() ? u'.' : u'o';
        }
        QCOMPARE(seen, announced);
    }

    // Snooze 1 Day keeps the time of day on tomorrow's date, also when that time does not come.
    void snoozeOneDayOntoAChange_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stored");
        QTest::newRow("New York") << QByteArray("America/New_York") << QDateTime(QDate(2027, 3, 13), QTime(2, 30))
                                  << "3/14/2027 2:30:00 AM";
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QDateTime(QDate(2027, 3, 27), QTime(2, 30))
                                << "3/28/2027 2:30:00 AM";
        QTest::newRow("Sydney") << QByteArray("Australia/Sydney") << QDateTime(QDate(2027, 10, 2), QTime(2, 30))
                                << "10/3/2027 2:30:00 AM";
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << QDateTime(QDate(2027, 3, 13), QTime(2, 30))
                                 << "3/14/2027 2:30:00 AM";
    }
    void snoozeOneDayOntoAChange() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, stored);
        const TimeZoneScope scope(zone);
        SNIPDOCK_REQUIRE_ZONE(scope);
        // The row's date-time was made before TZ changed: take its reading in this zone.
        const QDateTime local(now.date(), now.time());
        QCOMPARE(NextOccurrence::snoozeDue(local, NextOccurrence::Snooze::Day1), stored);
    }
};

QTEST_GUILESS_MAIN(TimeZoneTests)
#include "tst_timezones.moc"
