// Next occurrence and snooze, with a fixed clock and a pinned regional setting.
#include "editor/SaveValue.h"
#include "platform/Errors.h"
#include "platform/Scripted.h"
#include "reminders/NextOccurrence.h"
#include "store/DateTimeText.h"
#include "store/ItemValue.h"

#include <QtTest>

// These tests pin down how a recurring reminder's due moves to its next occurrence, how a snooze
// counts from now, and which reminders are deleted or kept instead. Most are table-driven: a data
// function fills the rows, and the test of the same name fetches one row, calls NextOccurrence and
// compares the outcome. deleteOccurrence goes further and sends the step through the save code, so
// that a stored value goes in and a stored value comes out. Due texts are read and written in the
// default locale, so init and cleanup pin it around the tests, and tests with a locale column
// replace it before their first call.
Q_DECLARE_METATYPE(NextOccurrence::Action)
Q_DECLARE_METATYPE(NextOccurrence::Snooze)

using NextOccurrence::Action;

namespace {

// Delete Occurrence on a stored value, as the main window runs it: the selection fields from the
// value, the step, then Save with the handed-over due and weekday list. Returns the new value.
QString deleteOccurrence(const QString& stored) {
    // The kind, the due, the weekday in front and the remaining weekdays come out as separate
    // fields, which is the form next() takes.
    const ItemValue::ReminderFields f = ItemValue::splitReminder(stored);
    const NextOccurrence::Step step = NextOccurrence::next(f.kind, f.due, f.day, f.rest);
    // Delete and Keep leave nothing to save. The empty result differs from every value the callers
    // expect, so a wrong action shows up as a failed comparison.
    if (step.action != Action::Reschedule)
        return {};
    SaveValue::Inputs in;
    in.name = QStringLiteral("Standup");
    in.editorText = ItemValue::decodeText(f.text);
    in.expireChecked = true;
    in.expTimeChecked = true;
    in.expireDate = QDate(2026, 3, 2); // the pickers still show the old due
    in.expTime = QTime(9, 0);
    // This due must win over the pickers above. In the first weekly step the pickers say 3/2/2026
    // while the pending due says 3/4/2026 9:00:00 AM, and the saved value has to carry 3/4.
    in.pendingDue = step.pendingDue;
    in.selRecurKind = f.kind;
    // The day and rest come from the step, not from the split fields, because the step may have
    // turned the list. With the old fields the due would move to Wednesday while the stored list
    // still began with Monday.
    in.selRecurDay = step.day;
    in.selRecurRest = step.rest;
    return SaveValue::compose(in).value;
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once, then init and
// cleanup around each test and around each row of a data-driven one.
class NextOccurrenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Two-digit years and "now" never come from the machine.
        m_platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 50, 10)));
    }
    // Each test starts, and leaves, with the month/day/year 12-hour setting.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Qt Test calls this even when a comparison has failed and left the test early, so a German or
    // Slovak row cannot leak its locale into the next one.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void weeklyFourStepsRotateTheList();
    // A slot ending in _data is not a test of its own. Qt Test calls it to fill the table for the
    // slot with the same name before the suffix, so the two must be renamed together.
    void weeklySearch_data();
    void weeklySearch();
    void monthlyText_data();
    void monthlyText();
    void yearly_data();
    void yearly();
    void nextByKind_data();
    void nextByKind();
    void unreadableDueStopsBeforeAnythingIsHandedOver();
    void snooze_data();
    void snooze();
    void nextAfterSkipsWhatIsPast_data();
    void nextAfterSkipsWhatIsPast();

private:
    // A member rather than a local of initTestCase, so that the clock set there stays in place
    // while the tests run.
    ScopedPlatform m_platform;
};

void NextOccurrenceTest::weeklyFourStepsRotateTheList() {
    // The next of the chosen weekdays, not the next date of the first one: Wednesday and Friday
    // are not skipped. The list turns so that the new due's weekday comes first.
    QString value = QStringLiteral("Standup~3/2/2026 9:00:00 AM~Daily~Monday~Wednesday~Friday~");
    // From Monday 2 March the steps are Wednesday 4, Friday 6, Monday 9 and Wednesday 11. After
    // three steps the list is back in its first order, and the fourth shows that the cycle simply
    // goes on.
    const QStringList expected = {
        QStringLiteral("Standup~3/4/2026 9:00:00 AM~Daily~Wednesday~Friday~Monday~"),
        QStringLiteral("Standup~3/6/2026 9:00:00 AM~Daily~Friday~Monday~Wednesday~"),
        QStringLiteral("Standup~3/9/2026 9:00:00 AM~Daily~Monday~Wednesday~Friday~"),
        QStringLiteral("Standup~3/11/2026 9:00:00 AM~Daily~Wednesday~Friday~Monday~"),
    };
    for (const QString& next : expected) {
        // Each result is the input of the next step, so this also checks that a turned list can be
        // split and advanced again after it was saved.
        value = deleteOccurrence(value);
        QCOMPARE(value, next);
    }

    // Monday only: one week on, the list unchanged.
    QCOMPARE(deleteOccurrence(QStringLiteral("Standup~3/2/2026 9:00:00 AM~Daily~Monday~")),
             QStringLiteral("Standup~3/9/2026 9:00:00 AM~Daily~Monday~"));

    // Monday and Friday from Monday 4 January 2027: Friday 8, then Monday 11.
    QCOMPARE(deleteOccurrence(QStringLiteral("Standup~1/4/2027 9:00:00 AM~Daily~Monday~Friday~")),
             QStringLiteral("Standup~1/8/2027 9:00:00 AM~Daily~Friday~Monday~"));
    // The input is the result expected just above, which carries the two-weekday list over the
    // weekend and back to its first order.
    QCOMPARE(deleteOccurrence(QStringLiteral("Standup~1/8/2027 9:00:00 AM~Daily~Friday~Monday~")),
             QStringLiteral("Standup~1/11/2027 9:00:00 AM~Daily~Monday~Friday~"));

    // A snoozed weekly reminder moves on from its snoozed date (a Tuesday) to the next chosen
    // weekday and keeps the snoozed time of day.
    QCOMPARE(deleteOccurrence(QStringLiteral("Standup~3/3/2026 10:05:10 AM~Daily~Monday~Friday~")),
             QStringLiteral("Standup~3/6/2026 10:05:10 AM~Daily~Friday~Monday~"));
}

void NextOccurrenceTest::weeklySearch_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("rest");
    // The distance in days from the start date. 9 stands for a list without a usable weekday: a
    // weekday that is found lies at most 7 days ahead, so the two cases cannot be confused.
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("newDay");
    // Empty whenever the list was turned, since the whole list is then in newDay, joined by
    // separators. When no weekday is found, day and rest both come back as they were.
    QTest::addColumn<QString>("newRest");

    // From Monday 2 March 2026: the earliest later date on one of the list's weekdays, the list
    // turned to start with it.
    QTest::newRow("Monday only") << "Monday"
                                 << "" << 7 << "Monday"
                                 << "";
    QTest::newRow("next day") << "Tuesday"
                              << "Monday~" << 1 << "Tuesday~Monday"
                              << "";
    // The nearest date decides, not the order of the list. Friday is 4 days ahead, Sunday 6 and
    // Monday 7, so Friday wins although it is stored last, and Sunday and Monday follow it in
    // their old order.
    QTest::newRow("Friday before Sunday") << "Sunday"
                                          << "Monday~Friday~" << 4 << "Friday~Sunday~Monday"
                                          << "";
    QTest::newRow("rest without closing separator") << "Friday"
                                                    << "Monday" << 4 << "Friday~Monday"
                                                    << "";
    QTest::newRow("whole list in the day field") << "Wednesday~Friday~Monday"
                                                 << "" << 2 << "Wednesday~Friday~Monday"
                                                 << "";
    // An unknown name is passed over in the search but not dropped: it moves behind Friday with
    // the rest of the turned list.
    QTest::newRow("a name that is no weekday rides along") << "Funday"
                                                           << "Friday~" << 4 << "Friday~Funday"
                                                           << "";
    QTest::newRow("no weekday name") << "Funday"
                                     << "Someday~" << 9 << "Funday"
                                     << "Someday~";
    // Weekday names are matched exactly. "monday" is not recognised, so the due moves by 9 days
    // instead of 7 and the list stays as it is.
    QTest::newRow("case counts") << "monday"
                                 << "" << 9 << "monday"
                                 << "";
    // The blank entry is not carried into the turned list, which holds Friday alone without a
    // stray separator.
    QTest::newRow("blank day field") << ""
                                     << "Friday~" << 4 << "Friday"
                                     << "";
}

void NextOccurrenceTest::weeklySearch() {
    QFETCH(QString, day);
    QFETCH(QString, rest);
    QFETCH(int, days);
    QFETCH(QString, newDay);
    QFETCH(QString, newRest);

    const DateTimeText::WallClock due{QDate(2026, 3, 2), QTime(9, 0)};
    const NextOccurrence::Weekly moved = NextOccurrence::weekly(due, day, rest);
    // The start day plus at most 9 days is 11 March, so adding to the day number cannot run past
    // the end of the month.
    QCOMPARE(moved.due.date, QDate(2026, 3, 2 + days));
    QCOMPARE(moved.due.time, QTime(9, 0));
    QCOMPARE(moved.day, newDay);
    QCOMPARE(moved.rest, newRest);
    QCOMPARE(moved.rotated, days != 9);
}

void NextOccurrenceTest::monthlyText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("next");

    // Going from December to January has to raise the year as well as reset the month.
    QTest::newRow("mid-month") << "en_US"
                               << "12/15/2025 9:00:00 AM"
                               << "1/15/2026 9:00:00 AM";
    QTest::newRow("next month") << "en_US"
                                << "1/15/2026 9:00:00 AM"
                                << "2/15/2026 9:00:00 AM";
    // A day the next month lacks becomes that month's last day. It does not spill over into March.
    QTest::newRow("31st to end of February") << "en_US"
                                             << "1/31/2026 9:00:00 AM"
                                             << "2/28/2026 9:00:00 AM";
    QTest::newRow("31st to leap day") << "en_US"
                                      << "1/31/2024 9:00:00 AM"
                                      << "2/29/2024 9:00:00 AM";
    QTest::newRow("31st to 30-day month") << "en_US"
                                          << "3/31/2026 5:30:00 PM"
                                          << "4/30/2026 5:30:00 PM";
    QTest::newRow("29th in a common year") << "en_US"
                                           << "1/29/2027 9:00:00 AM"
                                           << "2/28/2027 9:00:00 AM";
    // The monthly step keeps the time as it was written, so an explicit 00:00 stays. The yearly
    // step writes the due anew and drops midnight, as the 00:00 row of
    // nextAfterSkipsWhatIsPast_data shows.
    QTest::newRow("date-only form keeps 00:00") << "en_US"
                                                << "1/31/2026 00:00"
                                                << "2/28/2026 00:00";
    QTest::newRow("date alone") << "en_US"
                                << "3/9/2026"
                                << "4/9/2026";
    QTest::newRow("time as written") << "en_US"
                                     << "12/15/2025 9:00 AM"
                                     << "1/15/2026 9:00 AM";
    // The rows from here on use other regional orders. The result has to keep the leading zeros,
    // the separators and, for Slovak, the blanks inside the date.
    QTest::newRow("day.month.year") << "de_DE"
                                    << "15.12.2025 09:00:00"
                                    << "15.01.2026 09:00:00";
    QTest::newRow("day.month.year 31st") << "de_DE"
                                         << "31.01.2026 18:15:00"
                                         << "28.02.2026 18:15:00";
    QTest::newRow("day/month/year") << "en_GB"
                                    << "31/01/2026 09:00:00"
                                    << "28/02/2026 09:00:00";
    QTest::newRow("blanks inside the date") << "sk_SK"
                                            << "31. 1. 2026 9:00:00"
                                            << "28. 2. 2026 9:00:00";
}

void NextOccurrenceTest::monthlyText() {
    QFETCH(QString, locale);
    QFETCH(QString, due);
    QFETCH(QString, next);
    // This has to come before the first call: under the US setting that init leaves, 15.12.2025
    // would not be read as a day followed by a month.
    QLocale::setDefault(QLocale(locale));

    QCOMPARE(NextOccurrence::monthlyText(due), next);
    const NextOccurrence::Step step = NextOccurrence::next(QStringLiteral("Monthly"), due, {}, {});
    QCOMPARE(step.action, Action::Reschedule);
    QCOMPARE(step.pendingDue, next);
    // The moment handed over must be the one the new text stands for; otherwise the due that is
    // saved and the due that is compared with the clock could differ.
    QCOMPARE(step.due, DateTimeText::wallValue(DateTimeText::parseWallClock(next)));
}

void NextOccurrenceTest::yearly_data() {
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("next");
    // A year is a calendar year, not a number of days. This row spans 29 February 2024 and so
    // covers 366 days, while the next covers 365, and both keep day and month.
    QTest::newRow("leap year") << "1/10/2024 9:00:00 AM"
                               << "1/10/2025 9:00:00 AM";
    QTest::newRow("common year") << "3/15/2025 9:00:00 AM"
                                 << "3/15/2026 9:00:00 AM";
    QTest::newRow("midnight in default form") << "3/15/2025"
                                              << "3/15/2026";
    QTest::newRow("after 29 February keeps the day") << "3/10/2024 9:00:00 AM"
                                                     << "3/10/2025 9:00:00 AM";
    QTest::newRow("before 29 February keeps the day") << "3/15/2023 9:00:00 AM"
                                                      << "3/15/2024 9:00:00 AM";
    // 2025 has no 29 February, so the due falls back to the 28th rather than moving on to 1 March.
    QTest::newRow("29 February to 28 February") << "2/29/2024 9:00:00 AM"
                                                << "2/28/2025 9:00:00 AM";
}

void NextOccurrenceTest::yearly() {
    QFETCH(QString, due);
    QFETCH(QString, next);

    const NextOccurrence::Step step = NextOccurrence::next(QStringLiteral("Yearly"), due, {}, {});
    QCOMPARE(step.action, Action::Reschedule);
    QCOMPARE(step.pendingDue, next);
}

void NextOccurrenceTest::nextByKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("due");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("pendingDue");

    QTest::newRow("one-off") << ""
                             << ""
                             << "3/2/2026 9:00:00 AM" << Action::Delete << "";
    // A Daily reminder recurs on its chosen weekdays. With none chosen there is no next date, so
    // it counts as one-off.
    QTest::newRow("daily without weekdays is one-off") << "Daily"
                                                       << ""
                                                       << "3/2/2026 9:00:00 AM" << Action::Delete << "";
    // The unreadable due must not get in the way here: a one-off needs no next date, so it can be
    // deleted without an error.
    QTest::newRow("one-off with unreadable due") << ""
                                                 << ""
                                                 << "not a date" << Action::Delete << "";
    QTest::newRow("weekly") << "Daily"
                            << "Friday"
                            << "3/2/2026 9:00:00 AM" << Action::Reschedule << "3/6/2026 9:00:00 AM";
    QTest::newRow("monthly") << "Monthly"
                             << ""
                             << "3/2/2026 9:00:00 AM" << Action::Reschedule << "4/2/2026 9:00:00 AM";
    QTest::newRow("yearly") << "Yearly"
                            << ""
                            << "3/2/2026 9:00:00 AM" << Action::Reschedule << "3/2/2027 9:00:00 AM";
    // A kind that is not known but comes with a weekday is kept, neither moved nor deleted.
    // Compare the "monthly" row below, where the day field is blank and the reminder counts as
    // one-off.
    QTest::newRow("unknown kind is kept") << "Weekly"
                                          << "Monday"
                                          << "3/2/2026 9:00:00 AM" << Action::Keep << "";
    QTest::newRow("kind compared exactly") << "monthly"
                                           << ""
                                           << "3/2/2026 9:00:00 AM" << Action::Delete << "";
    QTest::newRow("lower-case daily is kept") << "daily"
                                              << "Monday"
                                              << "3/2/2026 9:00:00 AM" << Action::Keep << "";
}

void NextOccurrenceTest::nextByKind() {
    QFETCH(QString, kind);
    QFETCH(QString, day);
    QFETCH(QString, due);
    QFETCH(Action, action);
    QFETCH(QString, pendingDue);

    const NextOccurrence::Step step = NextOccurrence::next(kind, due, day, QString());
    QCOMPARE(step.action, action);
    QCOMPARE(step.pendingDue, pendingDue);
    // isOneOff and next() must agree on every row, so that a caller asking the first gets the
    // answer the second acts on.
    QCOMPARE(NextOccurrence::isOneOff(kind, day), action == Action::Delete);
    // Without a new date the list must come back as it went in, and no rest may appear from
    // nowhere.
    if (action != Action::Reschedule) {
        QCOMPARE(step.day, day);
        QVERIFY(step.rest.isEmpty());
    }
}

void NextOccurrenceTest::unreadableDueStopsBeforeAnythingIsHandedOver() {
    for (const QString& kind : {QStringLiteral("Daily"), QStringLiteral("Monthly"), QStringLiteral("Yearly")}) {
        try {
            // 31 February has the right form but does not exist. Monday is there for Daily, which
            // without a weekday would count as one-off and not be rescheduled at all.
            NextOccurrence::next(kind, QStringLiteral("2/31/2026 9:00:00 AM"), QStringLiteral("Monday"), {});
            QFAIL(qPrintable(kind + QStringLiteral(" accepted an invalid date")));
        } catch (const InvalidDateTimeError& error) {
            QCOMPARE(error.message(), QStringLiteral("'2/31/2026 9:00:00 AM' is not a valid date and time"));
        }
    }
}

void NextOccurrenceTest::snooze_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<NextOccurrence::Snooze>("period");
    QTest::addColumn<QString>("due");

    const QDateTime at0950(QDate(2026, 3, 2), QTime(9, 50, 10));
    const QDateTime late(QDate(2026, 3, 2), QTime(23, 45, 0));
    using S = NextOccurrence::Snooze;
    // The period is added to now, not to the old due, and the seconds are kept: 9:50:10 plus 15
    // minutes gives 10:05:10.
    QTest::newRow("15 minutes") << "en_US" << at0950 << S::Minutes15 << "3/2/2026 10:05:10 AM";
    QTest::newRow("1 hour") << "en_US" << at0950 << S::Hour1 << "3/2/2026 10:50:10 AM";
    QTest::newRow("1 day") << "en_US" << at0950 << S::Day1 << "3/3/2026 9:50:10 AM";
    // 23:45 plus 15 minutes is exactly midnight, which is written as the date alone. An hour
    // instead gives 12:45:00 AM, and the time is written out again.
    QTest::newRow("15 minutes across midnight") << "en_US" << late << S::Minutes15 << "3/3/2026";
    QTest::newRow("1 hour across midnight") << "en_US" << late << S::Hour1 << "3/3/2026 12:45:00 AM";
    QTest::newRow("day.month.year 15 minutes") << "de_DE" << at0950 << S::Minutes15 << "02.03.2026 10:05:10";
    QTest::newRow("day.month.year 1 day") << "de_DE" << at0950 << S::Day1 << "03.03.2026 09:50:10";
}

void NextOccurrenceTest::snooze() {
    QFETCH(QString, locale);
    QFETCH(QDateTime, now);
    QFETCH(NextOccurrence::Snooze, period);
    QFETCH(QString, due);
    QLocale::setDefault(QLocale(locale));

    QCOMPARE(NextOccurrence::snoozeDue(now, period), due);
    // The text has to read back as the very moment snoozeUntil gives. For the midnight row this
    // means that a date without a time is read as 00:00.
    QCOMPARE(DateTimeText::wallValue(DateTimeText::parseWallClock(due)), NextOccurrence::snoozeUntil(now, period));
}

// No windows are needed, so a core application is enough. The moc include has to follow the class,
// which is declared in this source file; the slots defined below it need nothing more than that
// declaration.
QTEST_GUILESS_MAIN(NextOccurrenceTest)
#include "tst_nextoccurrence.moc"

// The first occurrence still ahead of now, for a reminder missed while Snipdock was away.
void NextOccurrenceTest::nextAfterSkipsWhatIsPast_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("pendingDue");
    QTest::addColumn<QString>("newDay");
    // 2 March 2026 is a Monday, so the weekly rows start on a day their list names, apart from the
    // row with no weekday.
    const QString monday9 = QStringLiteral("3/2/2026 9:00:00 AM");
    QTest::newRow("weekly, three weeks missed")
        << "Daily" << monday9 << "Monday"
        << "" << QDateTime(QDate(2026, 3, 24), QTime(10, 0)) << "3/30/2026 9:00:00 AM"
        << "Monday";
    QTest::newRow("weekly Mon Wed Fri, the list rotated to the next weekday ahead")
        << "Daily" << monday9 << "Monday"
        << "Wednesday~Friday~" << QDateTime(QDate(2026, 3, 19), QTime(8, 0)) << "3/20/2026 9:00:00 AM"
        << "Friday~Monday~Wednesday";
    // Now equals the Friday occurrence to the second. The search asks for a due strictly later
    // than now, so it goes on to Monday 23 March.
    QTest::newRow("weekly, an occurrence due right now is past")
        << "Daily" << monday9 << "Monday"
        << "Wednesday~Friday~" << QDateTime(QDate(2026, 3, 20), QTime(9, 0)) << "3/23/2026 9:00:00 AM"
        << "Monday~Wednesday~Friday";
    QTest::newRow("weekly, next occurrence ahead: one step as ever")
        << "Daily" << monday9 << "Monday"
        << "Wednesday~" << QDateTime(QDate(2026, 3, 2), QTime(9, 30)) << "3/4/2026 9:00:00 AM"
        << "Wednesday~Monday";
    // The steps are 11, 20 and 29 March. The one on the 20th at 9:00 is already past at 10:00, so
    // the 29th is the first ahead.
    QTest::newRow("a list naming no weekday, nine days a step")
        << "Daily" << monday9 << "Someday"
        << "" << QDateTime(QDate(2026, 3, 20), QTime(10, 0)) << "3/29/2026 9:00:00 AM"
        << "Someday";
    // Months are counted from the original due. Stepping from each shortened result would go 2/28,
    // 3/28, 4/28 and lose the 31st; counted from January the dates are 2/28, 3/31 and 4/30.
    QTest::newRow("monthly on the 31st keeps its day where a month has it")
        << "Monthly"
        << "1/31/2026 9:00:00 AM"
        << ""
        << "" << QDateTime(QDate(2026, 4, 2), QTime(8, 0)) << "4/30/2026 9:00:00 AM"
        << "";
    // 3/15/2026 9:00 is exactly now and so counts as past, which makes the result 75 months after
    // the start.
    QTest::newRow("monthly, years missed") << "Monthly"
                                           << "1/15/2020 9:00:00 AM"
                                           << ""
                                           << "" << QDateTime(QDate(2026, 3, 15), QTime(9, 0)) << "4/15/2026 9:00:00 AM"
                                           << "";
    QTest::newRow("yearly, two years missed") << "Yearly"
                                              << "3/10/2024 00:00"
                                              << ""
                                              << "" << QDateTime(QDate(2026, 3, 11), QTime(8, 0)) << "3/10/2027"
                                              << "";
}

void NextOccurrenceTest::nextAfterSkipsWhatIsPast() {
    QFETCH(QString, kind);
    QFETCH(QString, due);
    QFETCH(QString, day);
    QFETCH(QString, rest);
    QFETCH(QDateTime, now);
    QFETCH(QString, pendingDue);
    QFETCH(QString, newDay);
    const NextOccurrence::Step step = NextOccurrence::nextAfter(kind, due, day, rest, now);
    QCOMPARE(step.action, Action::Reschedule);
    QCOMPARE(step.pendingDue, pendingDue);
    QCOMPARE(step.day, newDay);
    // Strictly later, in keeping with the rows where an occurrence falls exactly on now: an equal
    // due would be announced again at once.
    QVERIFY(step.due > now);
    // A one-off reminder is still deleted, whenever it was due.
    QCOMPARE(NextOccurrence::nextAfter(QString(), due, QString(), QString(), now).action, Action::Delete);
}
