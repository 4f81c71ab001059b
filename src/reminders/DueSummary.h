#pragma once

#include "store/DateTimeText.h"

#include <QString>

// The one line that tells a reminder's due and recurrence in Read Only Mode, for example
// "Due 1/24/2027 9:30:00 AM, weekly on Tuesday and Thursday".
namespace DueSummary {

// From the stored fields: the due text (read in the file's format, shown in the user's current
// one; as stored when it does not read), the kind ("Daily", "Monthly", "Yearly" or empty), the day
// field and the rest of the weekday list.
QString text(const QString& dueText, const QString& kind, const QString& day, const QString& rest,
             const DateTimeText::Format& fileFormat = {});

// A due in a few words, "Mon 4 Jan, 9:00 AM" in the user's language and time format, with the year
// when it is not that of `today`.
QString shortDue(const DateTimeText::WallClock& due, const QDate& today);

// What an alert of a reminder missed while away adds: "due since " and the short due.
QString dueSince(const DateTimeText::WallClock& due, const QDate& today);

// The mark of a recurring reminder, from its kind and day fields: "weekly", "monthly" or
// "yearly"; empty for one due once (a weekly one without a weekday is).
QString recurrenceMark(const QString& kind, const QString& day);

} // namespace DueSummary
