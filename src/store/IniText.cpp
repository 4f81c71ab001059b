#include "store/IniText.h"

#include <QChar>

#include <limits>

namespace IniText {

bool isAscii(QByteArrayView text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    quint64 bits = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        bits |= word;
    }
    for (; i < size; ++i)
        bits |= data[i];
    return (bits & 0x8080808080808080ULL) == 0;
}

bool isUtf8(QByteArrayView text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII 16 bytes at a time, straight on to the first byte that is not.
#ifdef __SSE2__
        while (i + 16 <= size) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
            if (high != 0) {
                i += __builtin_ctz(static_cast<unsigned>(high));
                break;
            }
            i += 16;
        }
#endif
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= size)
            return false; // cut short by the end of the file
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = data[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

size_t caseInsensitiveHash(QByteArrayView text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    size_t hash = 0;
    for (qsizetype i = 0; i < size;) {
        unsigned c = data[i];
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            ++i;
        } else {
            // The code point, folded; the text is valid UTF-8.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            char32_t cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra && i + k < size; ++k)
                cp = (cp << 6) | (data[i + k] & 0x3F);
            i += extra + 1;
            const char32_t folded = QChar::toCaseFolded(cp);
            c = folded < 0x80 ? static_cast<unsigned>(folded) : 0x80;
        }
        hash = hash * 31 + c;
    }
    // Names differ mostly in their last characters; mix so that the low bits QHash uses spread.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

bool asciiCaseEqual(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    // From the end: names in one list differ mostly in their last characters.
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

bool keysEqual(QByteArrayView a, QByteArrayView b) {
    // The usual case, a key asked for as it is written, needs no folding.
    if (a == b)
        return true;
    if (isAscii(a) && isAscii(b))
        return asciiCaseEqual(a, b);
    return decoded(a).compare(decoded(b), Qt::CaseInsensitive) == 0;
}

bool sameName(QStringView a, QStringView b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

QByteArrayView trimmedBytes(QByteArrayView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

bool isSectionHeader(QByteArrayView line, QString* name) {
    // Most lines are entries; look no further than their first character.
    qsizetype first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    if (first >= line.size() || line[first] != '[')
        return false;
    const QByteArrayView trimmed = trimmedBytes(line);
    if (trimmed.size() < 2 || trimmed.back() != ']' || trimmed.contains('='))
        return false;
    if (name)
        *name = decoded(trimmedBytes(trimmed.sliced(1, trimmed.size() - 2)));
    return true;
}

QByteArrayView keyOf(QByteArrayView line, bool* ok) {
    const qsizetype eq = line.indexOf('=');
    *ok = eq >= 0;
    return eq >= 0 ? trimmedBytes(line.first(eq)) : QByteArrayView();
}

QByteArrayView valueOf(QByteArrayView line) {
    return line.sliced(line.indexOf('=') + 1);
}

QString oneLine(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c == u'\n')
            c = u'^';
        else if (c == u'\r')
            c = u'~';
    }
    return result;
}

std::optional<qint64> parseInteger(QStringView text, bool allowHex) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (allowHex && text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        int digit = -1;
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return value;
}

QByteArray utf8Lines(QByteArrayView data, const CodePage& codePage) {
    QByteArray result;
    result.reserve(data.size() + data.size() / 8);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line = data.sliced(start, end - start);
        if (isUtf8(line))
            result += line;
        else
            codePage.appendUtf8(line, result);
        while (end < data.size() && (data[end] == '\n' || data[end] == '\r'))
            result += data[end++];
        start = end;
    }
    return result;
}

QString decoded(QByteArrayView bytes) {
    if (!bytes.startsWith(kBom))
        return QString::fromUtf8(bytes);
    return QChar(0xFEFF) + decoded(bytes.sliced(3));
}

} // namespace IniText
