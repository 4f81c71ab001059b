#include "store/IniFile.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "store/DateTimeText.h"
#include "store/IniText.h"
#include "store/SaveNotice.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

using namespace IniText;

namespace {

// Writes through a temporary file that replaces the old one only when everything is on disk.
// produce(write) hands the bytes over in pieces; write returns false once anything failed.
// stillCurrent() runs once the new text is on disk, just before it replaces the file: false
// cancels the write (the file stays as it is) and writeAtomically returns false.
template <typename Produce, typename StillCurrent>
bool writeAtomically(const QString& path, Produce&& produce, StillCurrent&& stillCurrent) {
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
    if (!stillCurrent()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw WriteError(path);
    return true;
}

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

IniFile::IniFile(QString path)
    : m_path(std::move(path))
    , m_folder(QFileInfo(m_path).absolutePath()) {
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
    m_disk = diskState(file.handle());
    m_doc.setText(std::move(data), m_folder);
}

IniFile::~IniFile() = default;

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    change({{section, key, value}});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& date) {
    writeString(section, key, DateTimeText::shortDate(date));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    if (!m_doc.hasKey(section, key)) {
        // Not here as read; another writer may have added it since.
        if (m_disk && diskState(m_path) == *m_disk)
            return;
        reloadAndReplay();
        if (!m_doc.hasKey(section, key))
            return;
    }
    change({{section, key, std::nullopt}});
}

void IniFile::apply(const QList<Edit>& edits) {
    if (!edits.isEmpty())
        change(edits);
}

void IniFile::change(const QList<Edit>& edits) {
    const IniDocument::Lines before = m_doc.saveLines();
    const quint64 generation = m_generation;
    const qsizetype pendingBefore = m_pending.size();
    m_pending += edits;
    m_doc.apply(edits);
    if (m_openBatches > 0) {
        m_unsaved = true;
        return;
    }
    try {
        save();
    } catch (...) {
        // Read again meanwhile: the lines put back belong to the old text; the next save reads afresh.
        m_doc.restoreLines(before);
        m_pending.resize(pendingBefore);
        if (m_generation != generation)
            m_disk.reset();
        throw;
    }
}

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
    m_doc.setText(std::move(data), m_folder);
    m_disk = state;
    ++m_generation;
    m_doc.apply(m_pending);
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
        m_path, [this](auto&& write) { m_doc.writeTo(write); }, stillCurrent);
}

IniFile::Batch::Batch(IniFile& file)
    : m_file(file)
    , m_lines(file.m_doc.saveLines())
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
    m_file.m_doc.restoreLines(m_lines);
    m_file.m_unsaved = m_unsavedBefore;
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
    writeAtomically(
        path, [&bytes](auto&& write) { write(bytes); }, [] { return true; });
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
