#pragma once

// The conversions of an INI text, on its UTF-8 bytes: lines, keys, values, code pages and
// integers. Used by IniDocument and IniFile.

#include "store/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace IniText {

inline constexpr char kBom[] = "\xEF\xBB\xBF";

// A file that is not UTF-8 as a whole, made UTF-8 line by line: only a line that is not UTF-8 is
// read in the code page, so one stray byte does not turn the other lines into mojibake.
QByteArray utf8Lines(QByteArrayView data, const CodePage& codePage);

// The text of UTF-8 bytes. Unlike QString::fromUtf8 it keeps a leading byte-order mark, so a
// line or key that starts with one names the same bytes it came from.
QString decoded(QByteArrayView bytes);

// Keys (UTF-8) are compared without regard to case, as QString compares them (simple case
// folding); keys that compare equal have the same folded hash.
bool keysEqual(QByteArrayView a, QByteArrayView b);
size_t foldedHash(QByteArrayView key);

// Two section names without regard to case or surrounding blanks.
bool sameName(QStringView a, QStringView b);

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline QByteArrayView trimmedBytes(QByteArrayView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// A "[Name]" line (no "=" in it, so a key such as "[x]=1" stays a key); name gets the name.
bool isSectionHeader(QByteArrayView line, QString* name);

// The key of a "key=value" line; nullopt for any other line.
inline std::optional<QByteArrayView> keyOf(QByteArrayView line) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return trimmedBytes(line.first(eq));
}

inline QByteArrayView valueOf(QByteArrayView line) {
    return line.sliced(line.indexOf('=') + 1);
}

// A line without its line end (LF, CR LF or CR).
inline QByteArrayView withoutLineEnd(QByteArrayView line) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    return line;
}

// A line cannot hold a line break: LF becomes "^" and CR "~", as item texts store them.
QString oneLine(const QString& text);

// A decimal integer (or "0x" hexadecimal when allowed) within the range of int, blanks around it
// allowed; nothing for anything else.
std::optional<qint64> parseInteger(QStringView text, bool allowHex);

// Splits text into lines, each with its line end: CR LF, LF and a lone CR each end a line.
// onLine(line) for each, in order; the last line may have no line end. CR and LF are single
// bytes in UTF-8, so the text and its UTF-8 bytes split into the same lines.
template <typename OnLine> void splitLines(QByteArrayView text, OnLine&& onLine) {
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype lineFeed = -1; // the next LF at or after start; size when there is none
    while (start < size) {
        if (lineFeed < start) {
            lineFeed = text.indexOf('\n', start);
            if (lineFeed < 0)
                lineFeed = size;
        }
        const qsizetype carriageReturn = text.sliced(start, lineFeed - start).indexOf('\r');
        qsizetype next = lineFeed + 1; // one past the line end
        if (carriageReturn >= 0 && (start + carriageReturn + 1 != lineFeed || lineFeed == size))
            next = start + carriageReturn + 1; // a CR of its own
        next = qMin(next, size);
        onLine(text.sliced(start, next - start));
        start = next;
    }
}

} // namespace IniText
