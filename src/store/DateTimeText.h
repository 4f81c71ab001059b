#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The one place that formats and parses date-time text, under the user's regional settings
// (QLocale(), which tests pin with QLocale::setDefault).
namespace DateTimeText {

// The short date format with a four-digit year, e.g. "M/d/yyyy" for en_US.
QString shortDateFormat();
// The long time format without its time-zone field, e.g. "h:mm:ss AP" for en_US.
QString longTimeFormat();

QString shortDate(const QDate& date);
QString longTime(const QTime& time);
// Short date, a blank and the long time; only the date when the time is exactly midnight.
QString defaultForm(const QDateTime& dateTime);
// Short date, a blank and the long time (as from the pickers).
QString pickerForm(const QDate& date, const QTime& time);
// Short date followed by " 00:00".
QString dateOnlyForm(const QDate& date);

// Reads every form the program writes (and the original wrote) under the same setting:
// date alone, date with h:mm, with h:mm:ss, with or without AM/PM, one- or two-digit day
// and month. Throws InvalidDateTimeError("'%s' is not a valid date and time") otherwise.
QDateTime parse(const QString& text);

// The same reading as parse, as the local date and time it names, without the cost of a local
// QDateTime (which works out the time zone's offset).
struct WallClock {
    QDate date;
    QTime time;
};
WallClock parseWallClock(const QString& text);

// "Sunday" to "Saturday" whatever the user's language; dayOfWeek as QDate::dayOfWeek (1 = Monday).
QString englishWeekdayName(int dayOfWeek);
// 1..7 for an English weekday name (any case), 0 for anything else.
int weekdayFromEnglishName(const QString& name);

} // namespace DateTimeText
