#pragma once

// What DateTimeText's units share inside the store: a way of writing date-time text worked out
// once, and the parser that reads it. Not for use outside DateTimeText*.cpp.

#include "store/DateTimeText.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace DateTimeText::Detail {

struct MonthName {
    QString name;
    int month = 0;
};

// Everything writing and reading take from a format: the patterns, the locale whose digits, AM/PM
// texts and month names they use, and what the parser derives from them. Working it out costs far
// more than reading one text, so it is made once per format.
struct Formats {
    QLocale locale;
    QString shortDate; // with a four-digit year
    QString longTime;  // without a time-zone field
    // A recorded format reads only its own date separators: that is what tells a text written
    // under another regional setting ("01.02.2027" in a file that writes "1/2/2027").
    bool strict = false;
    QString dateSeparators;
    QString timeSeparators;
    std::array<char, 3> order{'M', 'd', 'y'};
    QStringList am;
    QStringList pm;
    QList<MonthName> months;
};

// The user's regional setting (QLocale()), kept per thread until QLocale() is another locale.
std::shared_ptr<const Formats> current();
// A format from its patterns; nullptr when they cannot write a date and a time that read back.
std::shared_ptr<const Formats> fromPatterns(const QLocale& locale, const QString& shortDate, const QString& longTime);

std::optional<WallClock> parse(const QString& text, const Formats& formats);
QString shortDate(const QDate& date, const Formats& formats);
QString longTime(const QTime& time, const Formats& formats);

// A whole due-text pattern ("M/d/yyyy h:mm:ss AP") taken apart at its first time field.
struct SplitPattern {
    QString shortDate;
    QString longTime;
};
std::optional<SplitPattern> splitPattern(const QString& pattern);

} // namespace DateTimeText::Detail
