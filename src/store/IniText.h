#pragma once

// Helpers of IniFile that work on the file's UTF-8 bytes; not for use elsewhere.

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "store/CodePage.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace IniText {

inline constexpr char kBom[] = "\xEF\xBB\xBF";

bool isAscii(QByteArrayView text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView text);

// A file that is not UTF-8 as a whole, made UTF-8 line by line: only a line that is not UTF-8 is
// read in the code page, so one stray byte does not turn the other lines into mojibake.
QByteArray utf8Lines(QByteArrayView data, const CodePage& codePage);

// The text of UTF-8 bytes. Unlike QString::fromUtf8 it keeps a leading byte-order mark, so a
// line or key that starts with one names the same bytes it came from.
QString decoded(QByteArrayView bytes);

// Keys are compared without regard to case, as QString does it (simple case folding per code
// point). The hash folds the same way and lets only characters that fold to ASCII count, so keys
// that compare equal always hash equal. IniFile keeps part of it beside each line number, so most
// probes of its key table compare no key at all (most names share long prefixes).
size_t caseInsensitiveHash(QByteArrayView text);

bool asciiCaseEqual(QByteArrayView a, QByteArrayView b);

// Two keys (UTF-8) without regard to case.
bool keysEqual(QByteArrayView a, QByteArrayView b);

// Two section names without regard to case or surrounding blanks.
bool sameName(QStringView a, QStringView b);

bool isBlank(char c);

QByteArrayView trimmedBytes(QByteArrayView text);

// A "[Name]" line (no "=" in it, so a key such as "[x]=1" stays a key); name gets the name.
bool isSectionHeader(QByteArrayView line, QString* name);

// The key of a "key=value" line; ok is false for any other line.
QByteArrayView keyOf(QByteArrayView line, bool* ok);

QByteArrayView valueOf(QByteArrayView line);

// A line cannot hold a line break: LF becomes "^" and CR "~", as item texts store them.
QString oneLine(const QString& text);

// A decimal integer (or "0x" hexadecimal when allowed) within the range of int, blanks around it
// allowed; nothing for anything else.
std::optional<qint64> parseInteger(QStringView text, bool allowHex);

// A key as the lines hold it: UTF-8, without the blanks around it. Short keys need no allocation.
class KeyBytes {
public:
    explicit KeyBytes(const QString& key) {
        // The same blanks as trimmedBytes: a key may end in a no-break space or other Unicode space.
        QStringView trimmed(key);
        while (!trimmed.isEmpty() && trimmed.front().unicode() < 0x80 && isBlank(char(trimmed.front().unicode())))
            trimmed = trimmed.sliced(1);
        while (!trimmed.isEmpty() && trimmed.back().unicode() < 0x80 && isBlank(char(trimmed.back().unicode())))
            trimmed.chop(1);
        bool ascii = trimmed.size() <= qsizetype(sizeof(m_small));
        for (qsizetype i = 0; ascii && i < trimmed.size(); ++i)
            ascii = trimmed[i].unicode() < 0x80;
        if (ascii) {
            for (qsizetype i = 0; i < trimmed.size(); ++i)
                m_small[i] = static_cast<char>(trimmed[i].unicode());
            m_view = QByteArrayView(m_small, trimmed.size());
        } else {
            m_large = trimmed.toUtf8();
            m_view = m_large;
        }
    }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    operator QByteArrayView() const { return m_view; }

private:
    char m_small[128];
    QByteArray m_large;
    QByteArrayView m_view;
};

// Writes through a temporary file that replaces the old one only when everything is on disk.
// produce(write) hands the bytes over in pieces; write returns false once anything failed.
template <typename Produce> void writeAtomically(const QString& path, Produce&& produce) {
    // A new file is the user's alone; one that exists keeps its mode.
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || (isNew && !PrivateFiles::restrictNewFile(file)))
        throw WriteError(path);
    bool ok = true;
    auto write = [&file, &ok](QByteArrayView piece) {
        ok = ok && file.write(piece.data(), piece.size()) == piece.size();
        return ok;
    };
    produce(write);
    if (!ok || !file.flush()) {
        file.cancelWriting();
        throw WriteError(path);
    }
    if (!file.commit())
        throw WriteError(path);
}

// Splits text into lines: CR LF, LF and a lone CR each end a line. onLine(start, length, kind)
// with kind 0 for no line end, 1 LF, 2 CR LF, 3 CR. CR and LF are single bytes in UTF-8, so the
// text and its UTF-8 bytes split into the same lines.
template <typename Char, typename OnLine> void splitLinesSlowly(const Char* data, qsizetype size, OnLine&& onLine) {
    qsizetype start = 0;
    while (start < size) {
        qsizetype i = start;
        while (i < size && data[i] != Char('\n') && data[i] != Char('\r'))
            ++i;
        if (i >= size) {
            onLine(start, size - start, 0);
            return;
        }
        int kind = 1;
        qsizetype next = i + 1;
        if (data[i] == Char('\r')) {
            kind = next < size && data[next] == Char('\n') ? 2 : 3;
            if (kind == 2)
                ++next;
        }
        onLine(start, i - start, kind);
        start = next;
    }
}

// What splitAtLineFeeds saw on its way through the text.
struct SplitSummary {
    qsizetype cr = 0;  // every CR, whether or not a LF follows it
    bool ascii = true; // no byte above 0x7F
};

// The usual split: at every LF, a CR just before it belonging to it. Right when every CR of the
// text is part of a CR LF, that is when the CR LF lines it reports number SplitSummary::cr.
// onLine(start, length, kind) as splitLinesSlowly. One pass does the split, counts the CRs and
// looks for non-ASCII bytes, 16 bytes at a time where SSE2 is there (every x86-64): a large file
// is read a single time instead of once for each question.
template <typename OnLine> SplitSummary splitAtLineFeeds(QByteArrayView text, OnLine&& onLine) {
    SplitSummary summary;
    const char* const data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    auto lineEndsAt = [&](qsizetype i) {
        if (i > start && data[i - 1] == '\r')
            onLine(start, i - 1 - start, 2);
        else
            onLine(start, i - start, 1);
        start = i + 1;
    };
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i high = zero;
    while (size - i >= 16) {
        // A byte lane counts at most 255 blocks before it is added up.
        const qsizetype blocks = std::min<qsizetype>((size - i) / 16, 255);
        __m128i crLanes = zero;
        for (qsizetype b = 0; b < blocks; ++b, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            crLanes = _mm_sub_epi8(crLanes, _mm_cmpeq_epi8(chunk, cr));
            high = _mm_or_si128(high, chunk);
            auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
            while (feeds != 0) {
                lineEndsAt(i + __builtin_ctz(feeds));
                feeds &= feeds - 1;
            }
        }
        const __m128i crSums = _mm_sad_epu8(crLanes, zero);
        summary.cr += _mm_cvtsi128_si32(crSums) + _mm_extract_epi16(crSums, 4);
    }
    summary.ascii = _mm_movemask_epi8(high) == 0;
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        summary.cr += c == '\r';
        summary.ascii = summary.ascii && static_cast<unsigned char>(c) < 0x80;
        if (c == '\n')
            lineEndsAt(i);
    }
    if (start < size)
        onLine(start, size - start, 0);
    return summary;
}

} // namespace IniText
