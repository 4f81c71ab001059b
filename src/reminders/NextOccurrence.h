#pragma once

#include "store/DateTimeText.h"

#include <QDateTime>
#include <QString>

// Date arithmetic of the reminder commands: the next occurrence of a recurring reminder and the
// due time of a snooze. Due texts are read and written in the format given (the file's, see
// DueFormat). A series keeps its time of day on the wall clock: every step is taken on the date
// and time as read, never on an instant, so a change of daylight saving time moves nothing.
namespace NextOccurrence {

using DateTimeText::Format;
using DateTimeText::WallClock;

struct Weekly {
    WallClock due;
    QString day;  // the new day field: the whole weekday list, its first weekday the new due's
    QString rest; // empty once rotated, so Save stores exactly the rotated list
    bool rotated = false;
};
// Moves a weekly reminder on to the earliest later date, at the same time of day, whose weekday
// is one of the list's (`day` first, `rest` the others, each followed by "~"; names compared
// exactly), and rotates the list so that this weekday comes first. A list that names no weekday
// moves 9 days and stays as it is.
Weekly weekly(const WallClock& due, const QString& day, const QString& rest);

// The same day of the next month; a day that month lacks becomes its last day.
WallClock monthly(const WallClock& due);
// The due text one month on: the new date in the format's short date followed by the time part
// exactly as the old text wrote it (so "12/15/2025 9:00:00 AM" gives "1/15/2026 9:00:00 AM").
// Throws InvalidDateTimeError when dueText does not parse.
QString monthlyText(const QString& dueText, const Format& format = {});

// The same date and time one year on (29 February becomes 28 February).
WallClock yearly(const WallClock& due);

enum class Action {
    Delete,     // a one-off reminder: Delete Occurrence removes it like Delete Series
    Reschedule, // hand `pendingDue` (and the day field and rest) to Save
    Keep,       // an unknown kind: Save writes the reminder with an empty pendingDue
};

struct Step {
    Action action = Action::Keep;
    QString pendingDue; // the new due text (default form; monthly keeps the written time)
    QDateTime due;      // the same as a wall-clock value (DateTimeText::wallValue), for the pickers
    QString day;        // new SelRecurDay
    QString rest;       // new SelRecurRest
};

// A reminder is one-off when it has no day field and is neither monthly nor yearly; so a
// "Daily" reminder without weekdays is one-off.
bool isOneOff(const QString& kind, const QString& day);

// What Delete Occurrence does with the selected reminder, from its selection fields. The kind is
// compared exactly. Throws InvalidDateTimeError when the due text does not parse (before anything
// is written). A Keep or Delete step hands back day and rest unchanged.
Step next(const QString& kind, const QString& dueText, const QString& day, const QString& rest,
          const Format& format = {});
// As next(), but a recurring reminder moves on past every occurrence the clock has already reached
// at `now`: a reminder missed for three weeks is done with once, not once per missed week. Monthly
// and yearly count from the old due (the 31st stays the 31st where a month has one); a reminder
// whose next occurrence lies ahead moves exactly as next() moves it.
Step nextAfter(const QString& kind, const QString& dueText, const QString& day, const QString& rest,
               const QDateTime& now, const Format& format = {});

enum class Snooze { Minutes15, Hour1, Day1 };
// Counts from now, not from the old due: 15 minutes and 1 hour of real time (the reading the clock
// first shows then), 1 day to the same time of day on tomorrow's date. A wall-clock value, as
// Step::due.
QDateTime snoozeUntil(const QDateTime& now, Snooze period);
// snoozeUntil in the default date-time form, the text snooze hands to Save as PendingDue.
QString snoozeDue(const QDateTime& now, Snooze period, const Format& format = {});

} // namespace NextOccurrence
