/*
 * Works on INI content as raw UTF-8 bytes and builds a QString only where text is handed out or a
 * key is not plain ASCII. Input passes through utf8Lines first; the other functions then look at
 * single lines, names, keys and numbers cut from it. keysEqual and foldedHash belong together:
 * both must fold case the same way, or a hashed lookup would miss keys that compare equal. Nothing
 * here keeps state between calls.
 */
#include "store/IniText.h"

#include <QAnyStringView>
#include <QHashFunctions>
#include <QUtf8StringView>

#include <algorithm>
#include <array>
#include <limits>

namespace IniText {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

bool keysEqual(QByteArrayView a, QByteArrayView b) {
    // From the end, where the names in one section mostly differ. While both are ASCII there, a
    // letter that differs in more than case decides: folding changes no character after it.
    qsizetype i = a.size();
    // Each key has its own index because equal keys can differ in length: the Kelvin sign U+212A
    // takes three bytes and folds to the one-byte "k".
    qsizetype j = b.size();
    for (; i > 0 && j > 0; --i, --j) {
        const char x = a[i - 1];
        const char y = b[j - 1];
        if (static_cast<unsigned char>(x | y) >= 0x80)
            return QAnyStringView::compare(QUtf8StringView(a), QUtf8StringView(b), Qt::CaseInsensitive) == 0;
        if (asciiLower(x) != asciiLower(y))
            return false;
    }
    // "Key" against "MyKey" leaves the loop with i = 0 and j = 2, so a key that is only the tail
    // of another is not equal.
    return i == 0 && j == 0; // no character folds to nothing
}

size_t foldedHash(QByteArrayView key) {
    // The hash of the folded text's UTF-8: for an ASCII key, of its lower case.
    if (key.size() <= 128) {
        char folded[128];
        qsizetype i = 0;
        for (; i < key.size() && static_cast<unsigned char>(key[i]) < 0x80; ++i)
            folded[i] = asciiLower(key[i]);
        // A loop that stopped early met a non-ASCII byte, so the partial buffer is dropped and the
        // whole key is folded below. A longer ASCII key goes there too and hashes as its lower
        // case all the same.
        if (i == key.size())
            return qHashBits(folded, size_t(key.size()));
    }
    const QByteArray folded = decoded(key).toCaseFolded().toUtf8(); // keeps a leading byte order mark
    return qHashBits(folded.constData(), size_t(folded.size()));
}

bool sameName(QStringView a, QStringView b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isSectionHeader(QByteArrayView line, QString* name) {
    const QByteArrayView trimmed = trimmedBytes(line);
    // The line must come without its line end, which trimmedBytes leaves on. The size test keeps a
    // lone "[" out, as it would be both front and back; "[]" passes and gives an empty name.
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']' || trimmed.contains('='))
        return false;
    if (name)
        *name = decoded(trimmedBytes(trimmed.sliced(1, trimmed.size() - 2)));
    return true;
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
    // The sign is gone by now, so "-0x10" gives -16. A bare "0x" stays decimal and fails at its
    // "x".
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
        // One past the largest int is let through so that "-2147483648" can be read; without a
        // minus the last range test refuses it. Stopping here at each digit also keeps value far
        // from overflowing qint64.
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
    splitLines(data, [&](QByteArrayView line) {
        const QByteArrayView text = withoutLineEnd(line);
        if (text.isValidUtf8())
            result += text;
        else
            codePage.appendUtf8(text, result);
        // The line end is copied as it was, so a file with mixed CR LF, LF and CR keeps its line
        // structure.
        result += line.sliced(text.size());
    });
    return result;
}

QString decoded(QByteArrayView bytes) {
    if (!bytes.startsWith(kBom))
        return QString::fromUtf8(bytes);
    // fromUtf8 drops a leading mark, so it is put back by hand. The recursion keeps a second mark
    // right behind the first as well.
    return QChar(0xFEFF) + decoded(bytes.sliced(3));
}

} // namespace IniText
