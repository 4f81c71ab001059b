#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>

// The one place that formats and parses date-time text. Every function takes the Format to use;
// the default one is the user's regional setting at the time of the call (QLocale(), which tests
// pin with QLocale::setDefault). copy.ini records the format its due texts are written in
// (DueFormat), so a file reads the same under every regional setting.
namespace DateTimeText {

namespace Detail {
struct Formats;
}

// A local date and time of day as the clock on the wall shows it, with no time zone: what a due
// text names. A reminder at 2:30 stays at 2:30 on a night that has no 2:30.
struct WallClock {
    QDate date;
    QTime time;
    bool operator==(const WallClock&) const = default;
};

// How date-time text is written and read: a short date pattern, a long time pattern and the
// locale whose digits, AM/PM texts and month names they use.
class Format {
public:
    // The user's regional setting, as it is whenever the format is used.
    Format() = default;
    // A fixed format from its whole pattern (short date, a blank, long time, such as
    // "M/d/yyyy h:mm:ss AP") and a locale name; nullopt when the pattern cannot write a date and
    // a time that read back. Years are always written with four digits.
    static std::optional<Format> recorded(const QString& pattern, const QString& localeName = {});
    // The user's regional setting as it is now, fixed.
    static Format currentSetting();

    bool isRecorded() const { return m_fixed != nullptr; }
    // The short date pattern, a blank and the long time pattern.
    QString pattern() const;
    // Empty for the C locale (English names, "AM" and "PM").
    QString localeName() const;
    // Writes the same texts.
    bool operator==(const Format& other) const;

private:
    static std::optional<Format> make(const QString& pattern, const QString& localeName);
    friend std::shared_ptr<const Detail::Formats> formatsOf(const Format& format);
    std::shared_ptr<const Detail::Formats> m_fixed;
};

// The short date format with a four-digit year, e.g. "M/d/yyyy" for en_US.
QString shortDateFormat(const Format& format = {});
// The long time format without its time-zone field, e.g. "h:mm:ss AP" for en_US.
QString longTimeFormat(const Format& format = {});

QString shortDate(const QDate& date, const Format& format = {});
QString longTime(const QTime& time, const Format& format = {});
// Short date, a blank and the long time; only the date when the time is exactly midnight.
QString defaultForm(const QDateTime& dateTime, const Format& format = {});
QString defaultForm(const WallClock& reading, const Format& format = {});
// Short date, a blank and the long time (as from the pickers).
QString pickerForm(const QDate& date, const QTime& time, const Format& format = {});
// Short date followed by " 00:00".
QString dateOnlyForm(const QDate& date, const Format& format = {});

// Reads every form the program writes (and the original wrote) under the format's setting:
// date alone, date with h:mm, with h:mm:ss, with or without AM/PM, one- or two-digit day and
// month. A recorded format reads only its own date separators; a text it cannot read is read in
// the user's current setting. Throws InvalidDateTimeError("'%s' is not a valid date and time")
// when neither reads it.
struct Reading {
    WallClock value;
    // Read in the user's current setting, which writes other texts than the recorded format.
    bool inCurrentSetting = false;
};
Reading read(const QString& text, const Format& format = {});
WallClock parseWallClock(const QString& text, const Format& format = {});
// The same as a local date-time, for comparing with the clock where a zone's changes do not matter.
QDateTime parse(const QString& text, const Format& format = {});
// The time part of a due text as written: everything after the blank that ends the date in the
// format's short date (which may hold blanks of its own, "d. M. yyyy"); empty for a date alone.
QString writtenTimePart(const QString& text, const Format& format = {});

// ---- The wall clock across changes of daylight saving time (DateTimeTextWallClock.cpp) ----

// A reading as a value whose date() and time() are exactly it, for the pickers and for date
// arithmetic (a local QDateTime moves, or loses, a time that the zone skips). Never compare it
// with the clock: use reached().
QDateTime wallValue(const WallClock& reading);
WallClock readingOf(const QDateTime& dateTime);

// The latest reading the local clock has shown up to `now`: the reading now, or, within the time
// that a change back to standard time repeats, the reading just before the change. So a due time
// that happens twice is reached once, at its first occurrence, and stays reached.
WallClock latestReading(const QDateTime& now);
// A due reading has come once the clock has shown it or a later one; a time that a change skips
// comes at the first instant after it.
bool reached(const WallClock& due, const WallClock& latest);
// The reading to store for a due `seconds` of real time after `now`: the one first reached then
// (never an earlier one that a repeated hour has shown already).
WallClock readingAfter(const QDateTime& now, qint64 seconds);

// "Sunday" to "Saturday" whatever the user's language; dayOfWeek as QDate::dayOfWeek (1 = Monday).
QString englishWeekdayName(int dayOfWeek);
// 1..7 for an English weekday name (any case), 0 for anything else.
int weekdayFromEnglishName(const QString& name);

} // namespace DateTimeText
