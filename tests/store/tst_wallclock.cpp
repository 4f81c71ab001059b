// Due readings against the clock across the changes of daylight saving time, in four zones: a
// reading the change skips comes at the first instant after it, one that happens twice comes once
// and stays come, and a due so many minutes of real time away is stored as the reading the clock
// first shows then.

#include "TimeZoneScope.h"
#include "store/DateTimeText.h"

#include <QTest>

using DateTimeText::WallClock;

namespace {

// An instant given in UTC, as the local clock of the zone in force would show it.
QDateTime instant(const QString& utc) {
    QDateTime value = QDateTime::fromString(utc, Qt::ISODate);
    value.setTimeSpec(Qt::UTC);
    return value.toLocalTime();
}

WallClock reading(const QString& local) {
    const QDateTime value = QDateTime::fromString(local, Qt::ISODate);
    return {value.date(), value.time()};
}

} // namespace

class WallClockTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dueReadingComes_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("due"); // local reading
        QTest::addColumn<QString>("now"); // instant, UTC
        QTest::addColumn<bool>("reached");

        // New York: 2:00 EST becomes 3:00 EDT on 14 March 2027; 2:00 EDT becomes 1:00 EST on 7 November.
        QTest::newRow("NY gap, just before") << QByteArray("America/New_York") << "2027-03-14T02:30:00"
                                             << "2027-03-14T06:59:59" << false;
        QTest::newRow("NY gap, first instant after") << QByteArray("America/New_York") << "2027-03-14T02:30:00"
                                                     << "2027-03-14T07:00:00" << true;
        QTest::newRow("NY repeat, before the first") << QByteArray("America/New_York") << "2027-11-07T01:30:00"
                                                     << "2027-11-07T05:29:59" << false;
        QTest::newRow("NY repeat, the first") << QByteArray("America/New_York") << "2027-11-07T01:30:00"
                                              << "2027-11-07T05:30:00" << true;
        QTest::newRow("NY repeat, clock put back to 1:10") << QByteArray("America/New_York") << "2027-11-07T01:30:00"
                                                           << "2027-11-07T06:10:00" << true;
        QTest::newRow("NY repeat, the second") << QByteArray("America/New_York") << "2027-11-07T01:30:00"
                                               << "2027-11-07T06:30:00" << true;
        QTest::newRow("NY, after the repeat, later due") << QByteArray("America/New_York") << "2027-11-07T02:10:00"
                                                         << "2027-11-07T07:05:00" << false;
        // Berlin: 2:00 CET becomes 3:00 CEST on 28 March 2027; 3:00 CEST becomes 2:00 CET on 31 October.
        QTest::newRow("Berlin gap, just before") << QByteArray("Europe/Berlin") << "2027-03-28T02:30:00"
                                                 << "2027-03-28T00:59:59" << false;
        QTest::newRow("Berlin gap, first instant after") << QByteArray("Europe/Berlin") << "2027-03-28T02:30:00"
                                                         << "2027-03-28T01:00:00" << true;
        QTest::newRow("Berlin repeat, the first") << QByteArray("Europe/Berlin") << "2027-10-31T02:30:00"
                                                  << "2027-10-31T00:30:00" << true;
        QTest::newRow("Berlin repeat, clock put back to 2:10") << QByteArray("Europe/Berlin") << "2027-10-31T02:30:00"
                                                               << "2027-10-31T01:10:00" << true;
        // Sydney: 3:00 AEDT becomes 2:00 AEST on 4 April 2027; 2:00 AEST becomes 3:00 AEDT on 3 October.
        QTest::newRow("Sydney repeat, before the first") << QByteArray("Australia/Sydney") << "2027-04-04T02:30:00"
                                                         << "2027-04-03T15:29:59" << false;
        QTest::newRow("Sydney repeat, the first") << QByteArray("Australia/Sydney") << "2027-04-04T02:30:00"
                                                  << "2027-04-03T15:30:00" << true;
        QTest::newRow("Sydney repeat, clock put back to 2:10")
            << QByteArray("Australia/Sydney") << "2027-04-04T02:30:00"
            << "2027-04-03T16:10:00" << true;
        QTest::newRow("Sydney gap, just before") << QByteArray("Australia/Sydney") << "2027-10-03T02:30:00"
                                                 << "2027-10-02T15:59:59" << false;
        QTest::newRow("Sydney gap, first instant after") << QByteArray("Australia/Sydney") << "2027-10-03T02:30:00"
                                                         << "2027-10-02T16:00:00" << true;
        // Kolkata keeps +5:30 all year.
        QTest::newRow("Kolkata, a second before") << QByteArray("Asia/Kolkata") << "2027-03-14T02:30:00"
                                                  << "2027-03-13T20:59:59" << false;
        QTest::newRow("Kolkata, on the second") << QByteArray("Asia/Kolkata") << "2027-03-14T02:30:00"
                                                << "2027-03-13T21:00:00" << true;
    }
    void dueReadingComes() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, due);
        QFETCH(QString, now);
        QFETCH(bool, reached);
        const TimeZoneScope scope(zone);
        SNIPDOCK_REQUIRE_ZONE(scope);
        QCOMPARE(DateTimeText::reached(reading(due), DateTimeText::latestReading(instant(now))), reached);
    }

    // Snooze 15 minutes and 1 hour: real time, stored as a reading that comes then and not before.
    void readingAfterRealTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now"); // instant, UTC
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("stored"); // local reading

        QTest::newRow("NY over the gap, 15 minutes")
            << QByteArray("America/New_York") << "2027-03-14T06:50:00" << 900 << "2027-03-14T03:05:00";
        QTest::newRow("NY over the gap, 1 hour")
            << QByteArray("America/New_York") << "2027-03-14T06:50:00" << 3600 << "2027-03-14T03:50:00";
        QTest::newRow("NY into the first pass")
            << QByteArray("America/New_York") << "2027-11-07T04:50:00" << 900 << "2027-11-07T01:05:00";
        // 1:55 EDT plus 15 minutes is 1:10 EST, a reading shown 45 minutes ago: the first one not
        // yet shown is 2:00.
        QTest::newRow("NY into the second pass")
            << QByteArray("America/New_York") << "2027-11-07T05:55:00" << 900 << "2027-11-07T02:00:00";
        QTest::newRow("NY after the repeat")
            << QByteArray("America/New_York") << "2027-11-07T06:55:00" << 900 << "2027-11-07T02:10:00";
        QTest::newRow("Berlin over the gap")
            << QByteArray("Europe/Berlin") << "2027-03-28T00:50:00" << 900 << "2027-03-28T03:05:00";
        QTest::newRow("Berlin into the second pass")
            << QByteArray("Europe/Berlin") << "2027-10-31T00:50:00" << 900 << "2027-10-31T03:00:00";
        QTest::newRow("Sydney into the second pass")
            << QByteArray("Australia/Sydney") << "2027-04-03T15:50:00" << 900 << "2027-04-04T03:00:00";
        QTest::newRow("Sydney over the gap")
            << QByteArray("Australia/Sydney") << "2027-10-02T15:50:00" << 3600 << "2027-10-03T03:50:00";
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << "2027-03-13T20:20:00" << 900 << "2027-03-14T02:05:00";
    }
    void readingAfterRealTime() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(int, seconds);
        QFETCH(QString, stored);
        const TimeZoneScope scope(zone);
        SNIPDOCK_REQUIRE_ZONE(scope);
        const WallClock after = DateTimeText::readingAfter(instant(now), seconds);
        QCOMPARE(after, reading(stored));
        // It comes no earlier than meant, and then.
        const QDateTime meant = instant(now).addSecs(seconds);
        QVERIFY(!DateTimeText::reached(after, DateTimeText::latestReading(meant.addSecs(-1))));
        QVERIFY(DateTimeText::reached(after, DateTimeText::latestReading(meant.addSecs(3600))));
    }

    // A reading the zone skips is kept as a value: a local QDateTime would lose it.
    void wallValueKeepsASkippedReading() {
        const TimeZoneScope scope("America/New_York");
        SNIPDOCK_REQUIRE_ZONE(scope);
        const WallClock skipped = reading("2027-03-14T02:30:00");
        const QDateTime value = DateTimeText::wallValue(skipped);
        QCOMPARE(value.date(), skipped.date);
        QCOMPARE(value.time(), skipped.time);
        QCOMPARE(DateTimeText::readingOf(instant("2027-03-14T07:30:00")), reading("2027-03-14T03:30:00"));
    }
};

QTEST_GUILESS_MAIN(WallClockTests)
#include "tst_wallclock.moc"
