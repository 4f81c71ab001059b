#pragma once

#include <QString>

// The one line that tells a reminder's due and recurrence in Read Only Mode, for example
// "Due 1/24/2027 9:30:00 AM, weekly on Tuesday and Thursday".
namespace DueSummary {

// From the stored fields: the due text (shown in the user's formats when it reads as a date and
// time, else as stored), the kind ("Daily", "Monthly", "Yearly" or empty), the day field and the
// rest of the weekday list.
QString text(const QString& dueText, const QString& kind, const QString& day, const QString& rest);

} // namespace DueSummary
