#include "store/IniFile.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"
#include "store/IniText.h"
#include "store/SaveNotice.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <sys/stat.h>

using namespace IniText;

// The first line of each key of one section, by the key's folded hash: a small entry per key,
// which keeps building the index and looking keys up cheap (list_sections and read_reminders in
// store_bench). Of two different keys with the same hash the first is indexed; the other is
// found by a scan.
struct IniFile::KeyIndex {
    QHash<size_t, qsizetype> firstLine;
    bool duplicates = false; // some key has more than one line, or two keys share a hash
};

IniFile::IniFile(QString path)
    : m_path(std::move(path)) {
    QFile file(m_path);
    if (!file.exists()) {
        m_disk = DiskState{};
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(m_path));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(m_path));
    m_existed = true;
    m_disk = diskState(file.handle());
    parse(std::move(data));
}

IniFile::~IniFile() = default;

void IniFile::parse(QByteArray data) {
    if (data.startsWith(kBom)) {
        m_hasBom = true;
        data.remove(0, 3);
    }
    if (!QByteArrayView(data).isValidUtf8()) {
        // A file of the original program in its 8-bit code page: each line that is not UTF-8 is
        // read in the legacy code page, and the file is kept as UTF-8 from here on.
        data = utf8Lines(data, LegacyCodePage::current(QFileInfo(m_path).absolutePath()));
    }
    m_raw = std::move(data);
    m_lines.reserve(m_raw.size() / 32 + 16); // a guess at the number of lines, to grow the list once or twice
    splitLines(m_raw, [this](QByteArrayView line) { m_lines.append(line); });
    for (const QByteArrayView line : std::as_const(m_lines)) {
        const qsizetype textSize = withoutLineEnd(line).size();
        if (textSize < line.size()) {
            m_newLineEnd = line.sliced(textSize).toByteArray();
            break;
        }
    }
}

inline QByteArrayView IniFile::text(qsizetype line) const {
    return withoutLineEnd(m_lines.at(line));
}

QByteArrayView IniFile::keep(QByteArray bytes) {
    m_written.append(std::move(bytes));
    return m_written.constLast();
}

const QList<IniFile::Block>& IniFile::blocks() const {
    if (!m_blocks) {
        QList<Block> blocks;
        QString name;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (isSectionHeader(text(i), &name)) {
                if (!blocks.isEmpty())
                    blocks.last().end = i;
                blocks.append({name, i, m_lines.size()});
            }
        }
        m_blocks = std::move(blocks);
    }
    return *m_blocks;
}

template <typename OnKey> void IniFile::forEachKeyLine(const QString& section, OnKey&& onKey) const {
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            const std::optional<QByteArrayView> key = keyOf(text(i));
            if (key && !onKey(i, *key))
                return;
        }
    }
}

const IniFile::KeyIndex& IniFile::index(const QString& section) const {
    // Readers ask for the same section many times in a row.
    if (m_lastIndex && (section.isSharedWith(m_lastSection) || sameName(section, m_lastSection)))
        return *m_lastIndex;
    const QString folded = section.trimmed().toCaseFolded();
    auto found = m_indexes.find(folded);
    if (found == m_indexes.end()) {
        KeyIndex index;
        qsizetype lines = 0;
        for (const Block& block : blocks()) {
            if (sameName(block.name, section))
                lines += block.end - block.header - 1;
        }
        index.firstLine.reserve(lines); // growing would hash every key again
        forEachKeyLine(section, [&](qsizetype line, QByteArrayView key) {
            // One hash per key: a new key gets its slot with 0 in it. A key line is never the
            // file's first line, a header comes before it.
            qsizetype& first = index.firstLine[foldedHash(key)];
            if (first == 0)
                first = line;
            else
                index.duplicates = true; // the first one stays; another key under this hash may repeat too
            return true;
        });
        found = m_indexes.insert(folded, std::move(index));
    }
    m_lastSection = section;
    m_lastIndex = &*found;
    return *found;
}

qsizetype IniFile::scanForKey(const QString& section, QByteArrayView key) const {
    qsizetype found = -1;
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView lineKey) {
        if (keysEqual(lineKey, key))
            found = line;
        return found < 0;
    });
    return found;
}

qsizetype IniFile::lookUp(const QString& section, const KeyIndex& index, QByteArrayView key) const {
    const auto found = index.firstLine.constFind(foldedHash(key));
    if (found == index.firstLine.cend())
        return -1;
    if (keysEqual(*keyOf(text(*found)), key))
        return *found;
    return scanForKey(section, key); // another key has the same hash
}

qsizetype IniFile::findKey(const QString& section, const QString& key) const {
    // Encoded on the stack: a reader looks up every key of a section (read_reminders in store_bench).
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QVarLengthArray<char, 256> utf8(toUtf8.requiredSpace(key.size()));
    const QByteArrayView wanted = trimmedBytes(QByteArrayView(utf8.data(), toUtf8.appendToBuffer(utf8.data(), key)));
    // A section's first lookup scans it, and its second builds the index: a single write to a
    // large file would otherwise cost more than saving it (write_one_key in store_bench).
    if (!m_lastIndex && !m_indexes.contains(section.trimmed().toCaseFolded()) && !sameName(m_scannedSection, section)) {
        m_scannedSection = section.trimmed();
        return scanForKey(section, wanted);
    }
    return lookUp(section, index(section), wanted);
}

void IniFile::linesMoved() {
    m_blocks.reset();
    m_indexes.clear();
    m_lastIndex = nullptr;
    m_scannedSection.clear();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    return decoded(valueOf(text(line)));
}

std::optional<QByteArrayView> IniFile::readUtf8(const QString& section, const QString& key) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return std::nullopt;
    return valueOf(text(line));
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    const auto value = parseInteger(decoded(valueOf(text(line))), true);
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
    put(section, key, value, true);
}

void IniFile::put(const QString& section, const QString& key, const QString& value, bool record) {
    const quint64 generation = m_generation;
    if (record)
        m_pending.append({false, section, key, value});
    const QString safeKey = oneLine(key);
    const QByteArray safeValue = oneLine(value).toUtf8();
    const qsizetype existing = findKey(section, safeKey);
    if (existing >= 0) {
        // Only this line changes, and the keys stay where they are.
        const QByteArrayView before = m_lines.at(existing);
        const QByteArrayView old = text(existing);
        QByteArray line = old.first(old.indexOf('=') + 1).toByteArray() + safeValue;
        line += before.sliced(old.size()); // its line end
        m_lines[existing] = keep(std::move(line));
        try {
            saveUnlessBatched();
        } catch (...) {
            if (m_generation == generation)
                m_lines[existing] = before;
            if (record)
                forgetLastWrite(generation);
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
            if (!trimmedBytes(text(i)).isEmpty()) {
                insertAt = i + 1;
                break;
            }
        }
    }
    QList<QByteArray> added;
    if (insertAt < 0) {
        insertAt = m_lines.size();
        added << (u'[' + oneLine(section) + u']').toUtf8();
    }
    added << safeKey.toUtf8() + '=' + safeValue;
    const QList<QByteArrayView> before = m_lines;
    // The line before the new ones must end with a line end.
    if (insertAt > 0 && text(insertAt - 1).size() == m_lines.at(insertAt - 1).size())
        m_lines[insertAt - 1] = keep(m_lines.at(insertAt - 1).toByteArray() + m_newLineEnd);
    for (qsizetype i = 0; i < added.size(); ++i)
        m_lines.insert(insertAt + i, keep(added.at(i) + m_newLineEnd));
    linesMoved();
    saveOrPutBack(before, record, generation);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& date) {
    writeString(section, key, DateTimeText::shortDate(date));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    remove(section, key, true);
}

void IniFile::remove(const QString& section, const QString& key, bool record) {
    QList<qsizetype> doomed;
    const QByteArray utf8 = key.toUtf8();
    const QByteArrayView wanted = trimmedBytes(utf8);
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView lineKey) {
        if (keysEqual(lineKey, wanted))
            doomed.append(line);
        return true;
    });
    if (doomed.isEmpty()) {
        // Not here as read; another writer may have added it since.
        if (!record || (m_disk && diskState(m_path) == *m_disk))
            return;
        reloadAndReplay();
        remove(section, key, true);
        return;
    }
    const quint64 generation = m_generation;
    if (record)
        m_pending.append({true, section, key, {}});
    const QList<QByteArrayView> before = m_lines;
    for (qsizetype i = doomed.size() - 1; i >= 0; --i)
        m_lines.removeAt(doomed.at(i));
    linesMoved();
    saveOrPutBack(before, record, generation);
}

template <typename OnEntry> void IniFile::forEachEntry(const QString& section, OnEntry&& onEntry) const {
    const KeyIndex& idx = index(section);
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView key) {
        if (!idx.duplicates || lookUp(section, idx, key) == line)
            onEntry(text(line));
        return true;
    });
}

QStringList IniFile::sectionLines(const QString& section) const {
    QStringList result;
    result.reserve(index(section).firstLine.size());
    forEachEntry(section, [&result](QByteArrayView line) { result.append(decoded(line)); });
    return result;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    QStringList keys;
    keys.reserve(index(section).firstLine.size());
    forEachEntry(section, [&keys](QByteArrayView line) { keys.append(decoded(line.first(line.indexOf('=')))); });
    return keys;
}

QStringList IniFile::lines() const {
    QStringList result;
    result.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        result.append(decoded(text(i)));
    return result;
}

void IniFile::saveOrPutBack(const QList<QByteArrayView>& before, bool record, quint64 generationBefore) {
    const quint64 generation = m_generation;
    try {
        saveUnlessBatched();
    } catch (...) {
        // Read again meanwhile: the lines before belong to the old text; the next save reads afresh.
        m_lines = before;
        linesMoved();
        if (m_generation != generation)
            m_disk.reset();
        if (record)
            forgetLastWrite(generationBefore);
        throw;
    }
}

void IniFile::forgetLastWrite(quint64 generationBefore) {
    if (!m_pending.isEmpty())
        m_pending.removeLast();
    if (m_generation != generationBefore)
        m_disk.reset();
}

namespace {

IniFile::DiskState fromStat(int result, const struct stat& info) {
    if (result != 0)
        return {};
    return {true,
            static_cast<quint64>(info.st_dev),
            static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

} // namespace

IniFile::DiskState IniFile::diskState(const QString& path) {
    struct stat info {};
    const int result = ::stat(QFile::encodeName(path).constData(), &info);
    return fromStat(result, info);
}

IniFile::DiskState IniFile::diskState(int fd) {
    struct stat info {};
    return fromStat(fd < 0 ? -1 : ::fstat(fd, &info), info);
}

void IniFile::reloadAndReplay() {
    QFile file(m_path);
    QByteArray data;
    DiskState state;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw WriteError(m_path);
        data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw WriteError(m_path);
        state = diskState(file.handle());
    }
    // Views into the old text may still be held (by a batch that began before); keep it alive.
    m_written.append(std::move(m_raw));
    m_raw = QByteArray();
    m_lines.clear();
    m_hasBom = false;
    m_newLineEnd = QByteArrayLiteral("\n");
    m_existed = state.exists;
    parse(std::move(data));
    linesMoved();
    m_disk = state;
    ++m_generation;
    // Applied as within a batch: only the lines change.
    const bool unsaved = m_unsaved;
    ++m_openBatches;
    for (const PendingWrite& write : std::as_const(m_pending)) {
        if (write.remove)
            remove(write.section, write.key, false);
        else
            put(write.section, write.key, write.value, false);
    }
    --m_openBatches;
    m_unsaved = unsaved;
}

void IniFile::saveUnlessBatched() {
    if (m_openBatches > 0)
        m_unsaved = true;
    else
        save();
}

void IniFile::save() {
    // Another writer may replace the file between our read and our rename; then its text is read
    // again and our writes go on top of it. Retries are few: each needs another writer's save.
    constexpr int kAttempts = 50;
    for (int attempt = 0;; ++attempt) {
        if (!m_disk || !(diskState(m_path) == *m_disk)) {
            if (attempt >= kAttempts)
                throw WriteError(m_path);
            reloadAndReplay();
        }
        if (saveIfUnchanged()) {
            m_disk = diskState(m_path);
            m_pending.clear();
            SaveNotice::saved(m_path);
            return;
        }
        m_disk.reset();
    }
}

bool IniFile::saveIfUnchanged() const {
    const DiskState expected = *m_disk;
    const auto stillCurrent = [this, &expected] { return diskState(m_path) == expected; };
    return writeAtomically(
        m_path,
        [this](auto&& write) {
            if (m_hasBom)
                write(QByteArrayView(kBom, 3));
            // Lines that follow each other in memory (the lines as read) go out in one piece.
            QByteArrayView run;
            for (const QByteArrayView line : m_lines) {
                if (!run.isEmpty() && run.data() + run.size() == line.data()) {
                    run = QByteArrayView(run.data(), run.size() + line.size());
                    continue;
                }
                if (!run.isEmpty() && !write(run))
                    return;
                run = line;
            }
            if (!run.isEmpty())
                write(run);
        },
        stillCurrent);
}

IniFile::Batch::Batch(IniFile& file)
    : m_file(file)
    , m_lines(file.m_lines)
    , m_pendingBefore(file.m_pending.size())
    , m_generation(file.m_generation)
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
    m_file.linesMoved();
    if (m_file.m_pending.size() > m_pendingBefore)
        m_file.m_pending.resize(m_pendingBefore);
    // Read again meanwhile: the lines put back belong to the old text; the next save reads afresh.
    if (m_file.m_generation != m_generation)
        m_file.m_disk.reset();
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
    SaveNotice::saved(path);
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
