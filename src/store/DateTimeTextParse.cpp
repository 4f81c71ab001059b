// The parser and the formats it reads by: patterns taken apart into fields, and texts read
// leniently in every form the program or the original wrote under one setting.

#include "store/DateTimeTextDetail.h"

#include "platform/Platform.h"

#include <algorithm>

namespace DateTimeText::Detail {
namespace {

// The format letters Qt gives a meaning to; everything else outside quotes is literal text.
bool isFormatLetter(QChar c) {
    switch (c.unicode()) {
    case 'd':
    case 'M':
    case 'y':
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 'z':
    case 'a':
    case 'A':
    case 'p':
    case 'P':
    case 't':
        return true;
    default:
        return false;
    }
}

// A date or time format taken apart into field letters and literal text.
struct FormatToken {
    bool field = false;
    QString text; // the run of one letter ("MMM") or the literal text without quotes
};

QList<FormatToken> tokenize(const QString& format) {
    QList<FormatToken> tokens;
    auto addLiteral = [&tokens](const QString& text) {
        if (text.isEmpty())
            return;
        if (!tokens.isEmpty() && !tokens.last().field)
            tokens.last().text += text;
        else
            tokens.append({false, text});
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString literal;
            ++i;
            while (i < format.size()) {
                if (format.at(i) == u'\'') {
                    if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += format.at(i++);
            }
            addLiteral(literal);
        } else if (isFormatLetter(c)) {
            qsizetype j = i;
            while (j < format.size() && format.at(j) == c)
                ++j;
            // "AP" and "ap" are one field.
            if ((c == u'A' || c == u'a') && j < format.size() && (format.at(j) == u'P' || format.at(j) == u'p'))
                ++j;
            tokens.append({true, format.mid(i, j - i)});
            i = j;
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return tokens;
}

QString quoteLiteral(const QString& text) {
    bool plain = true;
    for (QChar c : text) {
        if (c.isLetter() || c == u'\'')
            plain = false;
    }
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString join(const QList<FormatToken>& tokens) {
    QString format;
    for (const FormatToken& token : tokens)
        format += token.field ? token.text : quoteLiteral(token.text);
    return format;
}

QString literalChars(const QString& format) {
    QString chars;
    for (const FormatToken& token : tokenize(format)) {
        if (!token.field)
            chars += token.text;
    }
    return chars;
}

// ---- the lenient parser ----

class Scanner {
public:
    explicit Scanner(QStringView text)
        : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    qsizetype pos() const { return m_pos; }
    QStringView rest() const { return m_text.mid(m_pos); }
    void advance(qsizetype n) { m_pos += n; }

    // Up to maxDigits decimal digits; nullopt when none.
    std::optional<int> number(int maxDigits, int* digitCount = nullptr) {
        int value = 0;
        int count = 0;
        while (!atEnd() && count < maxDigits && peek().isDigit() && peek().digitValue() >= 0) {
            value = value * 10 + peek().digitValue();
            ++count;
            ++m_pos;
        }
        if (digitCount)
            *digitCount = count;
        if (count == 0)
            return std::nullopt;
        // More digits than the field can hold: no valid text.
        if (!atEnd() && peek().isDigit())
            return std::nullopt;
        return value;
    }

    // Skips characters that are blank or in allowed; returns how many.
    qsizetype skip(const QString& allowed) {
        const qsizetype start = m_pos;
        while (!atEnd() && (peek().isSpace() || allowed.contains(peek())))
            ++m_pos;
        return m_pos - start;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

int twoDigitYear(int year) {
    // A sliding century: the year lies within 50 years before this year and 50 after.
    const int base = Platform::clock().now().date().year() - 50;
    int full = (base / 100) * 100 + year;
    if (full < base)
        full += 100;
    return full;
}

// Month names of the format's language and of English, long and short.

std::optional<int> monthFromName(Scanner& scanner, const QList<MonthName>& names) {
    const QStringView rest = scanner.rest();
    int best = 0;
    qsizetype bestLength = 0;
    for (const MonthName& candidate : names) {
        if (candidate.name.size() > bestLength && rest.startsWith(candidate.name, Qt::CaseInsensitive)) {
            best = candidate.month;
            bestLength = candidate.name.size();
        }
    }
    if (best == 0)
        return std::nullopt;
    scanner.advance(bestLength);
    // A short name may carry its own full stop ("Dec.") in some locales.
    return best;
}

QList<MonthName> monthNames(const QLocale& locale) {
    QList<MonthName> names;
    const std::array<QLocale, 2> locales{locale, QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& loc : locales) {
        for (int month = 1; month <= 12; ++month) {
            for (const QString& name :
                 {loc.monthName(month, QLocale::LongFormat), loc.monthName(month, QLocale::ShortFormat),
                  loc.standaloneMonthName(month, QLocale::LongFormat),
                  loc.standaloneMonthName(month, QLocale::ShortFormat)}) {
                if (!name.isEmpty())
                    names.append({name, month});
            }
        }
    }
    return names;
}

// The order of day, month and year in a short date pattern; nullopt when it lacks one of them.
std::optional<std::array<char, 3>> dateOrder(const QString& format) {
    int count = 0;
    std::array<char, 3> found{};
    for (const FormatToken& token : tokenize(format)) {
        if (!token.field)
            continue;
        const char letter = static_cast<char>(token.text.at(0).unicode());
        if (letter != 'd' && letter != 'M' && letter != 'y')
            continue;
        // Weekday names ("ddd", "dddd") are not the day of the month.
        if (letter == 'd' && token.text.size() > 2)
            continue;
        bool seen = false;
        for (int i = 0; i < count; ++i)
            seen = seen || found.at(static_cast<size_t>(i)) == letter;
        if (!seen && count < 3)
            found.at(static_cast<size_t>(count++)) = letter;
    }
    if (count < 3)
        return std::nullopt;
    return found;
}

// Removes a leading or trailing AM/PM marker; returns 0 none, 1 AM, 2 PM.
int takeMarker(QString& text, const QStringList& am, const QStringList& pm) {
    auto tryTake = [&text](const QStringList& markers, bool atEndOfText) {
        for (const QString& marker : markers) {
            if (marker.isEmpty())
                continue;
            if (atEndOfText && text.endsWith(marker, Qt::CaseInsensitive)) {
                const qsizetype before = text.size() - marker.size() - 1;
                if (before >= 0 && text.at(before).isLetter())
                    continue;
                text.chop(marker.size());
                text = text.trimmed();
                return true;
            }
            if (!atEndOfText && text.startsWith(marker, Qt::CaseInsensitive)) {
                const qsizetype after = marker.size();
                if (after < text.size() && text.at(after).isLetter())
                    continue;
                text.remove(0, marker.size());
                text = text.trimmed();
                return true;
            }
        }
        return false;
    };
    for (bool atEndOfText : {true, false}) {
        // The longer marker first, so that "a.m." is not taken for "a".
        if (tryTake(pm, atEndOfText))
            return 2;
        if (tryTake(am, atEndOfText))
            return 1;
    }
    return 0;
}

QString buildShortDateFormat(const QString& pattern) {
    QList<FormatToken> tokens = tokenize(pattern);
    for (FormatToken& token : tokens) {
        if (token.field && token.text.at(0) == u'y')
            token.text = QStringLiteral("yyyy");
    }
    return join(tokens);
}

QString buildLongTimeFormat(const QString& pattern) {
    const QList<FormatToken> tokens = tokenize(pattern);
    auto joining = [](QChar c) { return c.isSpace() || c.isPunct(); };
    QList<FormatToken> kept;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const FormatToken& token = tokens.at(i);
        if (!token.field || token.text.at(0) != u't') {
            kept.append(token);
            continue;
        }
        // Drop the time-zone field with the blanks and punctuation around it ("h:mm:ss AP, t",
        // "H:mm:ss (t)"): a comma or bracket left behind would make the written time unreadable.
        if (!kept.isEmpty() && !kept.last().field) {
            QString& before = kept.last().text;
            while (!before.isEmpty() && joining(before.back()))
                before.chop(1);
            if (before.isEmpty())
                kept.removeLast();
        }
        if (i + 1 < tokens.size() && !tokens.at(i + 1).field) {
            QString after = tokens.at(i + 1).text;
            while (!after.isEmpty() && joining(after.front()))
                after.remove(0, 1);
            ++i;
            if (!after.isEmpty())
                kept.append({false, after});
        }
    }
    return join(kept).trimmed();
}

bool hasField(const QString& pattern, QChar letter) {
    const QList<FormatToken> tokens = tokenize(pattern);
    return std::any_of(tokens.cbegin(), tokens.cend(),
                       [letter](const FormatToken& token) { return token.field && token.text.at(0) == letter; });
}

std::shared_ptr<Formats> makeFormats(const QLocale& locale, const QString& shortDate, const QString& longTime,
                                     bool strict) {
    const auto order = dateOrder(shortDate);
    if (!order && strict)
        return nullptr;
    auto made = std::make_shared<Formats>();
    made->locale = locale;
    made->shortDate = shortDate;
    made->longTime = longTime;
    made->strict = strict;
    made->dateSeparators = strict ? literalChars(shortDate) : QStringLiteral("/.-,") + literalChars(shortDate);
    made->timeSeparators = QStringLiteral(":.") + literalChars(longTime);
    // A setting whose short date lacks a field still reads month, day and year in that order.
    made->order = order.value_or(std::array<char, 3>{'M', 'd', 'y'});
    made->am = QStringList{locale.amText(), QStringLiteral("AM")};
    made->pm = QStringList{locale.pmText(), QStringLiteral("PM")};
    made->months = monthNames(locale);
    return made;
}

std::optional<QTime> parseTime(QString text, const Formats& settings) {
    text = text.trimmed();
    const int marker = takeMarker(text, settings.am, settings.pm);
    const QString& separators = settings.timeSeparators;
    Scanner scanner(text);
    std::array<int, 3> parts{0, 0, 0};
    int count = 0;
    while (count < 3) {
        if (count > 0 && scanner.skip(separators) == 0)
            break;
        if (scanner.atEnd())
            break;
        const auto value = scanner.number(2);
        if (!value)
            return std::nullopt;
        parts.at(static_cast<size_t>(count++)) = *value;
    }
    scanner.skip(separators);
    if (!scanner.atEnd() || count < 2)
        return std::nullopt;
    int hour = parts[0];
    if (marker != 0) {
        if (hour > 12)
            return std::nullopt;
        if (marker == 1 && hour == 12)
            hour = 0;
        else if (marker == 2 && hour < 12)
            hour += 12;
    }
    const QTime time(hour, parts[1], parts[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<WallClock> parseText(const QString& input, const Formats& current) {
    const QString text = input.trimmed();
    const QString& separators = current.dateSeparators;
    const std::array<char, 3>& order = current.order;

    Scanner scanner(text);
    int day = 0;
    int month = 0;
    int year = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0 && scanner.skip(separators) == 0 && !scanner.peek().isLetter())
            return std::nullopt;
        switch (order.at(i)) {
        case 'd': {
            const auto value = scanner.number(2);
            if (!value)
                return std::nullopt;
            day = *value;
            break;
        }
        case 'M': {
            auto value = scanner.number(2);
            if (!value)
                value = monthFromName(scanner, current.months);
            if (!value)
                return std::nullopt;
            month = *value;
            // A month name may end in a full stop ("Dec.").
            break;
        }
        default: {
            int digits = 0;
            const auto value = scanner.number(4, &digits);
            if (!value)
                return std::nullopt;
            year = digits <= 2 ? twoDigitYear(*value) : *value;
            break;
        }
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;

    // Whatever follows the date (after the date format's own trailing literal) is the time.
    const qsizetype afterDate = scanner.pos();
    scanner.skip(separators);
    const QString timeText = text.mid(scanner.pos());
    if (timeText.isEmpty())
        return WallClock{date, QTime(0, 0)};
    if (scanner.pos() == afterDate)
        return std::nullopt; // no blank or separator between date and time
    const auto time = parseTime(timeText, current);
    if (!time)
        return std::nullopt;
    return WallClock{date, *time};
}

} // namespace

std::shared_ptr<const Formats> current() {
    // Per thread, so no lock is needed; a QLocale::setDefault in between gives fresh formats.
    thread_local std::shared_ptr<const Formats> cached;
    const QLocale locale;
    if (!cached || cached->locale != locale) {
        cached = makeFormats(locale, buildShortDateFormat(locale.dateFormat(QLocale::ShortFormat)),
                             buildLongTimeFormat(locale.timeFormat(QLocale::LongFormat)), false);
    }
    return cached;
}

std::shared_ptr<const Formats> fromPatterns(const QLocale& locale, const QString& shortDate, const QString& longTime) {
    const QString date = buildShortDateFormat(shortDate.trimmed());
    const QString time = buildLongTimeFormat(longTime.trimmed());
    if (!hasField(time, u'h') && !hasField(time, u'H'))
        return nullptr;
    if (!hasField(time, u'm'))
        return nullptr;
    std::shared_ptr<const Formats> made = makeFormats(locale, date, time, true);
    if (!made)
        return nullptr;
    // Only a format whose texts read back is kept: a day of each month, morning and afternoon
    // hours (to the minute: a pattern may leave out the seconds).
    for (int month = 1; month <= 12; ++month) {
        const QDate day(2027, month, month + 9);
        const QTime at((month * 2 + 1) % 24, month * 4 + 1);
        const std::optional<WallClock> back =
            parseText(Detail::shortDate(day, *made) + u' ' + Detail::longTime(at, *made), *made);
        if (!back || back->date != day || back->time != at)
            return nullptr;
    }
    return made;
}

std::optional<WallClock> parse(const QString& text, const Formats& formats) {
    return parseText(text, formats);
}

QString shortDate(const QDate& date, const Formats& formats) {
    return formats.locale.toString(date, formats.shortDate);
}

QString longTime(const QTime& time, const Formats& formats) {
    return formats.locale.toString(time, formats.longTime);
}

std::optional<SplitPattern> splitPattern(const QString& pattern) {
    const QList<FormatToken> tokens = tokenize(pattern.trimmed());
    qsizetype first = -1;
    for (qsizetype i = 0; i < tokens.size() && first < 0; ++i) {
        const FormatToken& token = tokens.at(i);
        if (token.field && QStringLiteral("hHmszaApPt").contains(token.text.at(0)))
            first = i;
    }
    if (first <= 0)
        return std::nullopt;
    QList<FormatToken> date = tokens.mid(0, first);
    if (!date.last().field) {
        QString& literal = date.last().text;
        while (!literal.isEmpty() && literal.back().isSpace())
            literal.chop(1);
        if (literal.isEmpty())
            date.removeLast();
    }
    return SplitPattern{join(date), join(tokens.mid(first))};
}

} // namespace DateTimeText::Detail
