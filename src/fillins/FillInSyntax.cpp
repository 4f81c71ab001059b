#include "fillins/FillInSyntax.h"

namespace FillIns {

namespace {

// Longer contents are no fill-in: a "{{" far from the next "}}" is plain text.
constexpr qsizetype MaxContent = 4096;
constexpr qsizetype MaxOffsetDigits = 6;
constexpr QStringView Escape = u"{{{{}}";

enum class Reading { FillIn, Unknown, Plain };

bool isNameLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// ":" and the rest, trimmed; empty when rest does not start with ":" or holds nothing after it.
QStringView afterColon(QStringView rest) {
    if (rest.isEmpty() || rest.front() != u':')
        return {};
    return rest.sliced(1).trimmed();
}

bool readOffsets(QStringView& rest, QList<DateOffset>& offsets) {
    while (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        const bool back = rest.front() == u'-';
        qsizetype end = 1;
        while (end < rest.size() && rest[end] >= u'0' && rest[end] <= u'9')
            ++end;
        const qsizetype digits = end - 1;
        if (digits == 0 || digits > MaxOffsetDigits || end >= rest.size())
            return false;
        const char unit = char(rest[end].toLower().unicode());
        if (unit != 'd' && unit != 'w' && unit != 'm' && unit != 'y')
            return false;
        const int amount = rest.sliced(1, digits).toInt();
        offsets.append({back ? -amount : amount, unit});
        rest = rest.sliced(end + 1);
    }
    return true;
}

// An optional ":pattern" after a date or time.
bool readPattern(QStringView rest, Token& token) {
    if (rest.isEmpty())
        return true;
    token.pattern = afterColon(rest).toString();
    return !token.pattern.isEmpty();
}

bool readInput(QStringView rest, Token& token) {
    const QList<QStringView> parts = afterColon(rest).split(u'|');
    token.label = parts.front().trimmed().toString();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].trimmed().compare(u"multiline", Qt::CaseInsensitive) != 0)
            return false;
        token.multiline = true;
    }
    return !token.label.isEmpty();
}

bool readChoice(QStringView rest, Token& token) {
    const QList<QStringView> parts = afterColon(rest).split(u'|');
    token.label = parts.front().trimmed().toString();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString option = parts[i].trimmed().toString();
        if (!token.options.contains(option))
            token.options.append(option);
    }
    return !token.label.isEmpty() && !token.options.isEmpty();
}

Reading read(QStringView content, Token& token) {
    content = content.trimmed();
    qsizetype nameLength = 0;
    while (nameLength < content.size() && isNameLetter(content[nameLength]))
        ++nameLength;
    QStringView rest = content.sliced(nameLength);
    // "{{cite web}}", "{{#if}}", "{{ }}": another program's braces, not a misspelt fill-in.
    if (nameLength == 0 || (!rest.isEmpty() && !QStringView(u":+-|").contains(rest.front())))
        return Reading::Plain;
    const QStringView name = content.first(nameLength);
    const auto is = [&](QStringView known) { return name.compare(known, Qt::CaseInsensitive) == 0; };
    bool good = false;
    if (is(u"date")) {
        token.kind = Kind::Date;
        good = readOffsets(rest, token.offsets) && readPattern(rest, token);
    } else if (is(u"time")) {
        token.kind = Kind::Time;
        good = readPattern(rest, token);
    } else if (is(u"clipboard") || is(u"user") || is(u"cursor")) {
        token.kind = is(u"clipboard") ? Kind::Clipboard : is(u"user") ? Kind::User : Kind::Cursor;
        good = rest.isEmpty();
    } else if (is(u"input")) {
        token.kind = Kind::Input;
        good = readInput(rest, token);
    } else if (is(u"choice")) {
        token.kind = Kind::Choice;
        good = readChoice(rest, token);
    } else if (is(u"snippet")) {
        token.kind = Kind::Snippet;
        token.label = afterColon(rest).toString();
        good = !token.label.isEmpty();
    }
    return good ? Reading::FillIn : Reading::Unknown;
}

// The first position at or after `from` where `found` holds, or the text's size. Asked with a
// `from` that never decreases, the answer is kept and each character is looked at once.
template <typename Found> class NextPlace {
public:
    NextPlace(QStringView text, Found found)
        : m_text(text)
        , m_found(found) {}
    qsizetype from(qsizetype from) {
        if (m_place >= from)
            return m_place;
        m_place = from;
        while (m_place < m_text.size() && !m_found(m_text, m_place))
            ++m_place;
        return m_place;
    }

private:
    QStringView m_text;
    Found m_found;
    qsizetype m_place = -1;
};

bool pairAt(QStringView text, qsizetype i, QChar c) {
    return text[i] == c && i + 1 < text.size() && text[i + 1] == c;
}

} // namespace

bool isBreak(QChar c) {
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator (a rich-text document's block break)
    case 0xFDD0: // a rich-text document's frame marks
    case 0xFDD1:
    case 0xFFFC: // an embedded object
        return true;
    default:
        return false;
    }
}

Scan scan(QStringView text) {
    Scan result;
    NextPlace nextClose(text, [](QStringView t, qsizetype i) { return pairAt(t, i, u'}'); });
    NextPlace nextOpen(text, [](QStringView t, qsizetype i) { return pairAt(t, i, u'{'); });
    NextPlace nextBreak(text, [](QStringView t, qsizetype i) { return isBreak(t[i]); });
    qsizetype i = 0;
    while (i + 1 < text.size()) {
        if (!pairAt(text, i, u'{')) {
            ++i;
            continue;
        }
        if (text.sliced(i).startsWith(Escape)) {
            Token braces;
            braces.start = i;
            braces.length = Escape.size();
            result.tokens.append(braces);
            i += Escape.size();
            continue;
        }
        const qsizetype from = i + 2;
        const qsizetype close = nextClose.from(from);
        if (close >= text.size())
            break; // no "}}" further on: nothing more to find
        // A content with a line break or another "{{" in it: the fill-in, if any, starts later.
        if (close - from > MaxContent || nextBreak.from(from) < close || nextOpen.from(from) + 1 < close) {
            ++i;
            continue;
        }
        Token token;
        token.start = i;
        token.length = close + 2 - i;
        switch (read(text.sliced(from, close - from), token)) {
        case Reading::FillIn:
            result.tokens.append(token);
            i = close + 2;
            break;
        case Reading::Unknown:
            result.unknown.append({token.start, token.length});
            i = close + 2;
            break;
        case Reading::Plain:
            ++i;
            break;
        }
    }
    return result;
}

} // namespace FillIns
