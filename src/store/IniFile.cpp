#include "store/IniFile.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView text) {
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII a word at a time.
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

// Keys are compared without regard to case, as QString does it (simple case folding per code
// point). The hash folds the same way and lets only characters that fold to ASCII count, so keys
// that compare equal always hash equal. It is worked out once per key: QHash compares keys along
// its probe chain, and most names share long prefixes.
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
    for (qsizetype i = 0; i < a.size(); ++i) {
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
    if (isAscii(a) && isAscii(b))
        return asciiCaseEqual(a, b);
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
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
        *name = QString::fromUtf8(trimmedBytes(trimmed.sliced(1, trimmed.size() - 2)));
    return true;
}

// The key of a "key=value" line; ok is false for any other line.
QByteArrayView keyOf(QByteArrayView line, bool* ok) {
    const qsizetype eq = line.indexOf('=');
    *ok = eq >= 0;
    return eq >= 0 ? trimmedBytes(line.first(eq)) : QByteArrayView();
}

QByteArrayView valueOf(QByteArrayView line) {
    return line.sliced(line.indexOf('=') + 1);
}

// A key as the lines hold it: UTF-8, without the blanks around it. Short keys need no allocation.
class KeyBytes {
public:
    explicit KeyBytes(const QString& key) {
        const QStringView trimmed = QStringView(key).trimmed();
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

// Writes through a temporary file that replaces the old one only when everything is on disk.
// produce(write) hands the bytes over in pieces; write returns false once anything failed.
template <typename Produce> void writeAtomically(const QString& path, Produce&& produce) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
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

// The same, fast for the usual files whose every CR is part of a CR LF: LF is found with a
// vectorised search and a CR only looked for just before it.
template <typename View, typename Char, typename OnLine> void splitLines(View text, Char lf, Char cr, OnLine&& onLine) {
    const qsizetype size = text.size();
    qsizetype crCount = 0;
    for (qsizetype i = text.indexOf(cr); i >= 0; i = text.indexOf(cr, i + 1))
        ++crCount;
    qsizetype crLfCount = 0;
    if (crCount > 0) {
        for (qsizetype i = text.indexOf(lf); i >= 0; i = text.indexOf(lf, i + 1))
            crLfCount += i > 0 && text.at(i - 1) == cr;
    }
    if (crCount != crLfCount) {
        splitLinesSlowly(text.data(), size, onLine);
        return;
    }
    qsizetype start = 0;
    while (start < size) {
        const qsizetype i = text.indexOf(lf, start);
        if (i < 0) {
            onLine(start, size - start, 0);
            return;
        }
        if (i > start && text.at(i - 1) == cr)
            onLine(start, i - 1 - start, 2);
        else
            onLine(start, i - start, 1);
        start = i + 1;
    }
}

} // namespace

// The first line of each key of one section: an open-addressing table of line numbers, probed
// by a part of the key's hash before any key is compared, so a lookup touches little memory.
struct IniFile::Index {
    struct Slot {
        quint32 hash = 0;
        quint32 lineAndOne = 0; // 0 for an empty slot
    };
    std::vector<Slot> table;
    size_t mask = 0;
    qsizetype count = 0;
    bool duplicates = false; // some key has more than one line

    void reserve(qsizetype keys) {
        size_t size = 16;
        while (size < static_cast<size_t>(keys) * 2)
            size *= 2;
        table.assign(size, Slot{});
        mask = size - 1;
    }
    // The slot of key, or the empty slot where it belongs.
    template <typename KeyOfLine> Slot& find(QByteArrayView key, size_t hash, KeyOfLine&& keyOfLine) {
        const auto tag = static_cast<quint32>(hash >> 32);
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = table[i];
            if (slot.lineAndOne == 0 || (slot.hash == tag && keysEqual(keyOfLine(slot.lineAndOne - 1), key)))
                return slot;
        }
    }
    template <typename KeyOfLine> qsizetype lookup(QByteArrayView key, KeyOfLine&& keyOfLine) const {
        if (table.empty())
            return -1;
        const Slot& slot = const_cast<Index*>(this)->find(key, caseInsensitiveHash(key), keyOfLine);
        return static_cast<qsizetype>(slot.lineAndOne) - 1;
    }
};

IniFile::IniFile(QString path)
    : m_path(std::move(path)) {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(m_path));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(m_path));
    m_existed = true;
    parse(std::move(data));
}

void IniFile::parse(QByteArray data) {
    if (data.startsWith(kBom)) {
        m_hasBom = true;
        data.remove(0, 3);
    }
    // A file of the original program in its 8-bit code page is read as Latin-1, and kept as
    // UTF-8 from here on.
    m_raw = isUtf8(data) ? std::move(data) : QString::fromLatin1(data).toUtf8();

    // Room for every line at once: growing the list step by step copies it again and again.
    qsizetype lineFeeds = 0;
    for (const char *p = m_raw.constData(), *end = p + m_raw.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr; ++p)
        ++lineFeeds;
    m_lines.reserve(lineFeeds + 1);
    splitLines(QByteArrayView(m_raw), '\n', '\r', [&](qsizetype start, qsizetype length, int kind) {
        Line line;
        line.offset = start;
        line.length = length;
        line.end = line.rawEnd = kind == 1   ? LineEnd::Lf
                                 : kind == 2 ? LineEnd::CrLf
                                 : kind == 3 ? LineEnd::Cr
                                             : LineEnd::None;
        m_lines.append(line);
    });
    for (const Line& line : m_lines) {
        if (line.end != LineEnd::None) {
            m_newLineEnd = line.end;
            break;
        }
    }
}

QByteArrayView IniFile::bytes(qsizetype line) const {
    const Line& l = m_lines.at(line);
    if (l.changed)
        return m_changed.at(l.offset);
    return QByteArrayView(m_raw).sliced(l.offset, l.length);
}

void IniFile::setBytes(qsizetype line, QByteArray data) {
    Line& l = m_lines[line];
    l.changed = true;
    l.offset = m_changed.size();
    l.length = data.size();
    m_changed.append(std::move(data));
}

const QList<IniFile::Block>& IniFile::blocks() const {
    if (!m_blocksValid) {
        m_blocks.clear();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            QString name;
            if (isSectionHeader(bytes(i), &name)) {
                if (!m_blocks.isEmpty())
                    m_blocks.last().end = i;
                m_blocks.append({name, i, m_lines.size()});
            }
        }
        m_blocksValid = true;
    }
    return m_blocks;
}

const IniFile::Index& IniFile::index(const QString& section) const {
    // Readers ask for the same section many times in a row.
    if (m_lastIndex && m_lastSection.compare(section, Qt::CaseInsensitive) == 0)
        return *m_lastIndex;
    const QString folded = section.trimmed().toCaseFolded();
    std::shared_ptr<Index> found = m_indexes.value(folded);
    if (!found) {
        found = std::make_shared<Index>();
        qsizetype lineCount = 0;
        for (const Block& block : blocks()) {
            if (sameName(block.name, section))
                lineCount += block.end - block.header - 1;
        }
        found->reserve(lineCount);
        auto keyOfLine = [this](qsizetype line) {
            bool ok = false;
            return keyOf(bytes(line), &ok);
        };
        for (const Block& block : blocks()) {
            if (!sameName(block.name, section))
                continue;
            for (qsizetype i = block.header + 1; i < block.end; ++i) {
                bool ok = false;
                const QByteArrayView key = keyOf(bytes(i), &ok);
                if (!ok)
                    continue;
                const size_t hash = caseInsensitiveHash(key);
                Index::Slot& slot = found->find(key, hash, keyOfLine);
                if (slot.lineAndOne != 0) {
                    found->duplicates = true; // the first one stays
                    continue;
                }
                slot.hash = static_cast<quint32>(hash >> 32);
                slot.lineAndOne = static_cast<quint32>(i + 1);
                ++found->count;
            }
        }
        m_indexes.insert(folded, found);
    }
    m_lastSection = section;
    m_lastIndex = found;
    return *found;
}

qsizetype IniFile::findKey(const QString& section, const QString& key) const {
    const KeyBytes wanted(key);
    // One lookup is cheaper as a scan than as an index; the second one in a section builds it.
    if (!m_lastIndex && !m_indexes.contains(section.trimmed().toCaseFolded()) && !sameName(m_scannedSection, section)) {
        m_scannedSection = section.trimmed();
        for (const Block& block : blocks()) {
            if (!sameName(block.name, section))
                continue;
            for (qsizetype i = block.header + 1; i < block.end; ++i) {
                bool ok = false;
                const QByteArrayView lineKey = keyOf(bytes(i), &ok);
                if (ok && keysEqual(lineKey, wanted))
                    return i;
            }
        }
        return -1;
    }
    const Index& idx = index(section);
    return idx.lookup(wanted, [this](qsizetype line) {
        bool ok = false;
        return keyOf(bytes(line), &ok);
    });
}

void IniFile::changed(bool linesMoved) {
    if (!linesMoved)
        return; // the keys and their lines are as they were
    m_indexes.clear();
    m_lastIndex.reset();
    m_scannedSection.clear();
    m_blocksValid = false;
}

template <typename Change> void IniFile::apply(Change&& change) {
    const QList<Line> oldLines = m_lines;
    const QList<Block> oldBlocks = m_blocks;
    const bool oldBlocksValid = m_blocksValid;
    bool linesMoved = false;
    change(linesMoved);
    try {
        save();
    } catch (...) {
        m_lines = oldLines;
        changed(linesMoved);
        m_blocks = oldBlocks;
        m_blocksValid = oldBlocksValid;
        throw;
    }
    changed(linesMoved);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    return QString::fromUtf8(valueOf(bytes(line)));
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    const auto value = parseInteger(QString::fromUtf8(valueOf(bytes(line))), true);
    return value ? static_cast<int>(*value) : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

bool IniFile::hasSection(const QString& section) const {
    for (const Block& block : blocks()) {
        if (sameName(block.name, section))
            return true;
    }
    return false;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString safeKey = oneLine(key);
    const QByteArray safeValue = oneLine(value).toUtf8();
    const qsizetype existing = findKey(section, safeKey);
    if (existing >= 0) {
        // Only this line changes; keep its old record rather than a copy of every line.
        const Line before = m_lines.at(existing);
        const QByteArrayView old = bytes(existing);
        setBytes(existing, old.first(old.indexOf('=') + 1).toByteArray() + safeValue);
        try {
            save();
        } catch (...) {
            m_lines[existing] = before;
            throw;
        }
        return;
    }
    // After the last non-blank line of the section's last block, or a new section at the end.
    qsizetype insertAt = -1;
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        insertAt = block.header + 1;
        for (qsizetype i = block.end - 1; i > block.header; --i) {
            if (!trimmedBytes(bytes(i)).isEmpty()) {
                insertAt = i + 1;
                break;
            }
        }
    }
    apply([&](bool& linesMoved) {
        QList<QByteArray> added;
        if (insertAt < 0) {
            insertAt = m_lines.size();
            added << (u'[' + oneLine(section) + u']').toUtf8();
        }
        added << safeKey.toUtf8() + '=' + safeValue;
        // The line before the new ones must end with a line end.
        if (insertAt > 0 && m_lines.at(insertAt - 1).end == LineEnd::None)
            m_lines[insertAt - 1].end = m_newLineEnd;
        for (qsizetype i = 0; i < added.size(); ++i) {
            m_lines.insert(insertAt + i, Line{});
            setBytes(insertAt + i, added.at(i));
            m_lines[insertAt + i].end = m_newLineEnd;
        }
        linesMoved = true;
    });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& date) {
    writeString(section, key, DateTimeText::shortDate(date));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    QList<qsizetype> doomed;
    const KeyBytes wanted(key);
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QByteArrayView lineKey = keyOf(bytes(i), &ok);
            if (ok && keysEqual(lineKey, wanted))
                doomed.append(i);
        }
    }
    if (doomed.isEmpty())
        return;
    apply([&](bool& linesMoved) {
        for (qsizetype i = doomed.size() - 1; i >= 0; --i)
            m_lines.removeAt(doomed.at(i));
        linesMoved = true;
    });
}

QStringList IniFile::sectionLines(const QString& section) const {
    QStringList result;
    const Index& idx = index(section);
    auto keyOfLine = [this](qsizetype line) {
        bool ok = false;
        return keyOf(bytes(line), &ok);
    };
    result.reserve(idx.count);
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QByteArrayView line = bytes(i);
            const QByteArrayView key = keyOf(line, &ok);
            if (ok && (!idx.duplicates || idx.lookup(key, keyOfLine) == i))
                result.append(QString::fromUtf8(line));
        }
    }
    return result;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    QStringList keys;
    const Index& idx = index(section);
    auto keyOfLine = [this](qsizetype line) {
        bool ok = false;
        return keyOf(bytes(line), &ok);
    };
    keys.reserve(idx.count);
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QByteArrayView line = bytes(i);
            const QByteArrayView key = keyOf(line, &ok);
            if (ok && (!idx.duplicates || idx.lookup(key, keyOfLine) == i))
                keys.append(QString::fromUtf8(line.first(line.indexOf('='))));
        }
    }
    return keys;
}

QStringList IniFile::lines() const {
    QStringList result;
    result.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        result.append(QString::fromUtf8(bytes(i)));
    return result;
}

void IniFile::save() const {
    static const QByteArray endBytes[] = {QByteArray(), QByteArrayLiteral("\n"), QByteArrayLiteral("\r\n"),
                                          QByteArrayLiteral("\r")};
    auto endOf = [](LineEnd end) -> const QByteArray& { return endBytes[static_cast<int>(end)]; };

    writeAtomically(m_path, [&](auto&& write) {
        if (m_hasBom)
            write(QByteArrayView(kBom, 3));
        // Lines still as read go out as the file's own bytes, in runs as long as they last.
        qsizetype i = 0;
        while (i < m_lines.size()) {
            const Line& line = m_lines.at(i);
            if (line.changed || line.end != line.rawEnd) {
                write(bytes(i));
                write(endOf(line.end));
                ++i;
                continue;
            }
            const qsizetype runStart = line.offset;
            qsizetype runEnd = runStart;
            while (i < m_lines.size()) {
                const Line& next = m_lines.at(i);
                if (next.changed || next.end != next.rawEnd || next.offset != runEnd)
                    break;
                runEnd = next.offset + next.length + endOf(next.rawEnd).size();
                ++i;
            }
            if (!write(QByteArrayView(m_raw).sliced(runStart, runEnd - runStart)))
                return;
        }
    });
}

void IniFile::writeLines(const QString& path, const QStringList& lines) {
    QByteArray lineEnd = QByteArrayLiteral("\n");
    bool bom = false;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        const QByteArray head = old.read(64 * 1024);
        bom = head.startsWith(kBom);
        const qsizetype cr = head.indexOf('\r');
        const qsizetype lf = head.indexOf('\n');
        if (cr >= 0 && (lf < 0 || cr < lf))
            lineEnd = lf == cr + 1 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    QByteArray bytes = bom ? QByteArray(kBom, 3) : QByteArray();
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += lineEnd;
    }
    writeAtomically(path, [&bytes](auto&& write) { write(bytes); });
}

int IniFile::toIntegerStrict(const QString& text) {
    const auto value = parseInteger(text, false);
    if (!value)
        throw InvalidIntegerError(text);
    return static_cast<int>(*value);
}

int IniFile::toIntegerLenient(const QString& text, int defaultValue) {
    const auto value = parseInteger(text, true);
    return value ? static_cast<int>(*value) : defaultValue;
}
