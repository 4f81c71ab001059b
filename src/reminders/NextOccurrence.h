#pragma once

#include <QDateTime>
#include <QString>

// Date arithmetic of the reminder commands: the next occurrence of a recurring reminder and the
// due time of a snooze. Due texts are read and written through DateTimeText, so every function
// here works under the user's regional setting.
namespace NextOccurrence {

// The weekday search of a weekly reminder: the first of the next eight days whose English
// weekday name is exactly `day` (9 when none is, i.e. the day field is no weekday name).
int daysToWeekday(const QDate& from, const QString& day);

struct Weekly {
    QDateTime due; // the old due plus the days found
    QString day;   // the new day field: the further weekdays followed by the old first one
    QString rest;  // empty once rotated, so Save stores exactly the rotated list
    bool rotated = false;
};
// Moves a weekly reminder on and rotates its weekday list (`day` first, `rest` the others, each
// followed by "~"); a list whose day field is no weekday name moves 9 days and stays as it is.
Weekly weekly(const QDateTime& due, const QString& day, const QString& rest);

// The same day of the next month; a day that month lacks becomes its last day.
QDateTime monthly(const QDateTime& due);
// The due text one month on: the new date in the user's short date form followed by the time
// part exactly as the old text wrote it (so "12/15/2025 9:00:00 AM" gives "1/15/2026 9:00:00 AM").
// Throws InvalidDateTimeError when dueText does not parse.
QString monthlyText(const QString& dueText);

// The same date and time one year on (29 February becomes 28 February).
QDateTime yearly(const QDateTime& due);

enum class Action {
    Delete,     // a one-off reminder: Delete Occurrence removes it like Delete Series
    Reschedule, // hand `pendingDue` (and the day field and rest) to Save
    Keep,       // an unknown kind: Save writes the reminder with an empty pendingDue
};

struct Step {
    Action action = Action::Keep;
    QString pendingDue; // the new due text (default form; monthly keeps the written time)
    QDateTime due;      // the same as a value, for the date and time pickers
    QString day;        // new SelRecurDay
    QString rest;       // new SelRecurRest
};

// A reminder is one-off when it has no day field and is neither monthly nor yearly; so a
// "Daily" reminder without weekdays is one-off.
bool isOneOff(const QString& kind, const QString& day);

// What Delete Occurrence does with the selected reminder, from its selection fields. The kind is
// compared exactly. Throws InvalidDateTimeError when the due text does not parse (before anything
// is written). A Keep or Delete step hands back day and rest unchanged.
Step next(const QString& kind, const QString& dueText, const QString& day, const QString& rest);

enum class Snooze { Minutes15, Hour1, Day1 };
// Counts from now, not from the old due: 15 minutes and 1 hour of elapsed time, 1 day to the same
// time of day tomorrow.
QDateTime snoozeUntil(const QDateTime& now, Snooze period);
// snoozeUntil in the default date-time form, the text snooze hands to Save as PendingDue.
QString snoozeDue(const QDateTime& now, Snooze period);

} // namespace NextOccurrence
