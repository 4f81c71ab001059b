/*
 * Writes date-time texts and reads them back under a format that is either fixed or follows the
 * regional setting. A Format is little more than a shared pointer: null means the setting is
 * looked up at each use, and formatsOf turns both cases into the patterns, locale and separators
 * that the Detail functions work with. Fixed formats come from fromPatterns, which refuses
 * patterns whose texts do not read back. Reading tries a fixed format first, then the current
 * setting, and tells the caller when that second one, writing differently, gave the value.
 */
#include "store/DateTimeText.h"

#include "platform/Errors.h"
#include "store/DateTimeTextDetail.h"

#include <array>

namespace DateTimeText {

std::shared_ptr<const Detail::Formats> formatsOf(const Format& format) {
    return format.m_fixed ? format.m_fixed : Detail::current();
}

namespace {

// Milliseconds are ignored, so 00:00:00.500 counts as midnight; an invalid time does not, as its
// hour() is -1.
bool isMidnight(const QTime& time) {
    return time.hour() == 0 && time.minute() == 0 && time.second() == 0;
}

// Leaves out `strict`: a recorded format and the setting can write the same texts yet differ in
// which separators they accept.
bool sameWriting(const Detail::Formats& a, const Detail::Formats& b) {
    return a.shortDate == b.shortDate && a.longTime == b.longTime && a.locale == b.locale;
}

} // namespace

std::optional<Format> Format::recorded(const QString& pattern, const QString& localeName) {
    // A file is read again and again in the same format: the last one made is kept.
    struct Made {
        QString pattern;
        QString localeName;
        std::optional<Format> format;
    };
    // Keyed by the texts as given, before trimming. A refused pattern is kept too, as an empty
    // `format`, so it is not worked out again either.
    thread_local std::optional<Made> last;
    if (last && last->pattern == pattern && last->localeName == localeName)
        return last->format;
    last = Made{pattern, localeName, make(pattern, localeName)};
    return last->format;
}

std::optional<Format> Format::make(const QString& pattern, const QString& localeName) {
    const std::optional<Detail::SplitPattern> split = Detail::splitPattern(pattern);
    if (!split)
        return std::nullopt;
    const QString name = localeName.trimmed();
    const QLocale locale = name.isEmpty() ? QLocale::c() : QLocale(name);
    // QLocale falls back to C for a name it does not know; a name it knows keeps its language.
    if (!name.isEmpty() && locale == QLocale::c() && name != QLatin1String("C"))
        return std::nullopt;
    Format format;
    // Years are widened on the way: "d.M.yy H:mm" gives a format whose pattern() is "d.M.yyyy
    // H:mm".
    format.m_fixed = Detail::fromPatterns(locale, split->shortDate, split->longTime);
    if (!format.m_fixed)
        return std::nullopt;
    return format;
}

Format Format::currentSetting() {
    Format format;
    const auto now = Detail::current();
    format.m_fixed = Detail::fromPatterns(now->locale, now->shortDate, now->longTime);
    // A setting whose own texts do not read back strictly is kept following the setting.
    if (!format.m_fixed)
        return Format{};
    return format;
}

QString Format::pattern() const {
    const auto f = formatsOf(*this);
    return f->shortDate + u' ' + f->longTime;
}

QString Format::localeName() const {
    // The temporary pointer ends with this statement; the reference stays valid because m_fixed or
    // the thread's cache in current() still owns the formats.
    const QLocale& locale = formatsOf(*this)->locale;
    // Empty stands for C here and in make(), so the name can be handed back to recorded().
    return locale == QLocale::c() ? QString() : locale.name();
}

bool Format::operator==(const Format& other) const {
    // Two formats that follow the setting are equal without a lookup; a fixed one against a
    // following one depends on the setting at that moment.
    if (!m_fixed && !other.m_fixed)
        return true;
    return sameWriting(*formatsOf(*this), *formatsOf(other));
}

QString shortDateFormat(const Format& format) {
    return formatsOf(format)->shortDate;
}

QString longTimeFormat(const Format& format) {
    return formatsOf(format)->longTime;
}

QString shortDate(const QDate& date, const Format& format) {
    return Detail::shortDate(date, *formatsOf(format));
}

QString longTime(const QTime& time, const Format& format) {
    return Detail::longTime(time, *formatsOf(format));
}

QString defaultForm(const QDateTime& dateTime, const Format& format) {
    return defaultForm(WallClock{dateTime.date(), dateTime.time()}, format);
}

QString defaultForm(const WallClock& reading, const Format& format) {
    const auto f = formatsOf(format);
    // Nothing is lost by leaving out the time, since the parser reads a date alone as 00:00.
    if (isMidnight(reading.time))
        return Detail::shortDate(reading.date, *f);
    return Detail::shortDate(reading.date, *f) + u' ' + Detail::longTime(reading.time, *f);
}

QString pickerForm(const QDate& date, const QTime& time, const Format& format) {
    const auto f = formatsOf(format);
    return Detail::shortDate(date, *f) + u' ' + Detail::longTime(time, *f);
}

QString dateOnlyForm(const QDate& date, const Format& format) {
    // Readable under any time pattern, because the parser takes ':' as a time separator whatever
    // the format.
    return shortDate(date, format) + QStringLiteral(" 00:00");
}

Reading read(const QString& text, const Format& format) {
    const auto current = Detail::current();
    if (format.isRecorded()) {
        const auto recorded = formatsOf(format);
        // The recorded format must come first: "1/2/2027" written as M/d/yyyy is 2 January, but a
        // day-first setting would read 1 February.
        if (const auto value = Detail::parse(text, *recorded))
            return {*value, false};
        // Written by another program, or by hand, under the regional setting in force here.
        if (const auto value = Detail::parse(text, *current))
            return {*value, !sameWriting(*recorded, *current)};
    } else if (const auto value = Detail::parse(text, *current)) {
        return {*value, false};
    }
    throw InvalidDateTimeError(text);
}

WallClock parseWallClock(const QString& text, const Format& format) {
    return read(text, format).value;
}

QDateTime parse(const QString& text, const Format& format) {
    const WallClock wallClock = parseWallClock(text, format);
    return QDateTime(wallClock.date, wallClock.time);
}

QString writtenTimePart(const QString& text, const Format& format) {
    const qsizetype blanksInDate = formatsOf(format)->shortDate.count(u' ');
    const QString trimmed = text.trimmed();
    qsizetype pos = -1;
    // Looks for one blank more than the date pattern holds. For "d. M. yyyy", "1. 2. 2027 14:30"
    // has blanks at 2, 5 and 10, leaving "14:30".
    for (qsizetype i = 0; i <= blanksInDate; ++i) {
        pos = trimmed.indexOf(u' ', pos + 1);
        if (pos < 0)
            return {};
    }
    return trimmed.mid(pos + 1).trimmed();
}

QString englishWeekdayName(int dayOfWeek) {
    static const std::array<const char*, 7> names{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
    // QDate::dayOfWeek() gives 0 for an invalid date, which ends here as an empty name.
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromLatin1(names.at(static_cast<size_t>(dayOfWeek - 1)));
}

int weekdayFromEnglishName(const QString& name) {
    for (int day = 1; day <= 7; ++day) {
        if (name.compare(englishWeekdayName(day), Qt::CaseInsensitive) == 0)
            return day;
    }
    return 0;
}

} // namespace DateTimeText
