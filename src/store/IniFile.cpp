#include "store/IniFile.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"
#include "store/IniText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

using namespace IniText;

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
        // At most two thirds full: probes stay short, and a small table stays in the cache.
        size_t size = 16;
        while (size < static_cast<size_t>(keys) * 3 / 2)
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
    m_lines.reserve(data.size() / 32 + 16);
    auto addLine = [this, &data](qsizetype start, qsizetype length, int kind) {
        Line line;
        line.offset = start;
        line.length = length;
        line.end = line.rawEnd = kind == 1   ? LineEnd::Lf
                                 : kind == 2 ? LineEnd::CrLf
                                 : kind == 3 ? LineEnd::Cr
                                             : LineEnd::None;
        // Only a line that starts with "[" (after blanks) can open a section; noted while the
        // line is at hand, so finding the sections later looks at these alone.
        qsizetype first = start;
        while (first < start + length && isBlank(data.at(first)))
            ++first;
        if (first < start + length && data.at(first) == '[')
            m_headerLines.append(m_lines.size());
        m_lines.append(line);
    };
    qsizetype crLfLines = 0;
    auto addLineCountingCrLf = [&](qsizetype start, qsizetype length, int kind) {
        crLfLines += kind == 2;
        addLine(start, length, kind);
    };
    SplitSummary summary = splitAtLineFeeds(data, addLineCountingCrLf);
    if (!summary.ascii && !isUtf8(data)) {
        // A file of the original program in its 8-bit code page: each line that is not UTF-8 is
        // read in the legacy code page, and the file is kept as UTF-8 from here on.
        data = utf8Lines(data, LegacyCodePage::current(QFileInfo(m_path).absolutePath()));
        m_lines.clear();
        m_headerLines.clear();
        crLfLines = 0;
        summary = splitAtLineFeeds(data, addLineCountingCrLf);
    }
    if (crLfLines != summary.cr) {
        // Some CR stands alone and ends a line of its own.
        m_lines.clear();
        m_headerLines.clear();
        splitLinesSlowly(data.constData(), data.size(), addLine);
    }
    m_raw = std::move(data);
    m_headerLinesValid = true;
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

QByteArrayView IniFile::keyAt(qsizetype line) const {
    bool ok = false;
    return keyOf(bytes(line), &ok);
}

template <typename OnKey> void IniFile::forEachKeyLine(const QString& section, OnKey&& onKey) const {
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QByteArrayView key = keyOf(bytes(i), &ok);
            if (ok && !onKey(i, key))
                return;
        }
    }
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
        auto look = [this](qsizetype i) {
            QString name;
            if (isSectionHeader(bytes(i), &name)) {
                if (!m_blocks.isEmpty())
                    m_blocks.last().end = i;
                m_blocks.append({name, i, m_lines.size()});
            }
        };
        if (m_headerLinesValid) {
            for (const qsizetype i : std::as_const(m_headerLines))
                look(i);
        } else {
            for (qsizetype i = 0; i < m_lines.size(); ++i)
                look(i);
        }
        m_blocksValid = true;
    }
    return m_blocks;
}

const IniFile::Index& IniFile::index(const QString& section) const {
    // Readers ask for the same section many times in a row.
    if (m_lastIndex &&
        (section.isSharedWith(m_lastSection) || m_lastSection.compare(section, Qt::CaseInsensitive) == 0))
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
        forEachKeyLine(section, [&](qsizetype line, QByteArrayView key) {
            const size_t hash = caseInsensitiveHash(key);
            Index::Slot& slot = found->find(key, hash, [this](qsizetype i) { return keyAt(i); });
            if (slot.lineAndOne != 0) {
                found->duplicates = true; // the first one stays
                return true;
            }
            slot.hash = static_cast<quint32>(hash >> 32);
            slot.lineAndOne = static_cast<quint32>(line + 1);
            ++found->count;
            return true;
        });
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
        qsizetype found = -1;
        forEachKeyLine(section, [&](qsizetype line, QByteArrayView lineKey) {
            if (keysEqual(lineKey, wanted))
                found = line;
            return found < 0;
        });
        return found;
    }
    return index(section).lookup(wanted, [this](qsizetype line) { return keyAt(line); });
}

void IniFile::changed(bool linesMoved) {
    if (!linesMoved)
        return; // the keys and their lines are as they were
    m_indexes.clear();
    m_lastIndex.reset();
    m_scannedSection.clear();
    m_blocksValid = false;
    m_headerLinesValid = false;
}

template <typename Change> void IniFile::apply(Change&& change) {
    const QList<Line> oldLines = m_lines;
    const QList<Block> oldBlocks = m_blocks;
    const bool oldBlocksValid = m_blocksValid;
    bool linesMoved = false;
    change(linesMoved);
    try {
        saveUnlessBatched();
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
    return decoded(valueOf(bytes(line)));
}

std::optional<QByteArrayView> IniFile::readUtf8(const QString& section, const QString& key) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return std::nullopt;
    return valueOf(bytes(line));
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    const auto value = parseInteger(decoded(valueOf(bytes(line))), true);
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
            saveUnlessBatched();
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
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView lineKey) {
        if (keysEqual(lineKey, wanted))
            doomed.append(line);
        return true;
    });
    if (doomed.isEmpty())
        return;
    apply([&](bool& linesMoved) {
        for (qsizetype i = doomed.size() - 1; i >= 0; --i)
            m_lines.removeAt(doomed.at(i));
        linesMoved = true;
    });
}

template <typename OnEntry> void IniFile::forEachEntry(const QString& section, OnEntry&& onEntry) const {
    const Index& idx = index(section);
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView key) {
        if (!idx.duplicates || idx.lookup(key, [this](qsizetype i) { return keyAt(i); }) == line)
            onEntry(bytes(line));
        return true;
    });
}

QStringList IniFile::sectionLines(const QString& section) const {
    QStringList result;
    result.reserve(index(section).count);
    forEachEntry(section, [&result](QByteArrayView line) { result.append(decoded(line)); });
    return result;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    QStringList keys;
    keys.reserve(index(section).count);
    forEachEntry(section, [&keys](QByteArrayView line) { keys.append(decoded(line.first(line.indexOf('=')))); });
    return keys;
}

QStringList IniFile::lines() const {
    QStringList result;
    result.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        result.append(decoded(bytes(i)));
    return result;
}

void IniFile::saveUnlessBatched() {
    if (m_openBatches > 0)
        m_unsaved = true;
    else
        save();
}

IniFile::Batch::Batch(IniFile& file)
    : m_file(file)
    , m_lines(file.m_lines)
    , m_unsavedBefore(file.m_unsaved) {
    ++m_file.m_openBatches;
}

IniFile::Batch::~Batch() {
    if (m_open)
        restore();
}

void IniFile::Batch::restore() {
    m_open = false;
    --m_file.m_openBatches;
    m_file.m_lines = m_lines;
    m_file.m_unsaved = m_unsavedBefore;
    m_file.changed(true);
}

void IniFile::Batch::commit() {
    if (!m_open)
        return;
    if (m_file.m_openBatches > 1 || !m_file.m_unsaved) {
        // Joined to an outer batch, which saves; or nothing to save.
        m_open = false;
        --m_file.m_openBatches;
        return;
    }
    try {
        m_file.save();
    } catch (...) {
        restore();
        throw;
    }
    m_open = false;
    --m_file.m_openBatches;
    m_file.m_unsaved = false;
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
