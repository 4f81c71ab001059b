#include "sync/FolderSync.h"

#include "platform/Errors.h"
#include "store/CopyIniLayout.h"
#include "store/IniFile.h"
#include "store/SaveNotice.h"
#include "sync/ConflictCopies.h"
#include "sync/ItemMerge.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString kSettingsIni = QStringLiteral("Settings.ini");

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

FolderSync::FolderSync(QObject* parent)
    : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(250);
    connect(&m_settle, &QTimer::timeout, this, [this] { check(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { onFolderChanged(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { onFolderChanged(); });
    m_saveListener = SaveNotice::add([this](const QString& path) { onSaved(path); });
}

FolderSync::~FolderSync() {
    SaveNotice::remove(m_saveListener);
}

QString FolderSync::copyIni() const {
    return m_folder + CopyIni::FileName;
}

QByteArray FolderSync::stamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(static_cast<qulonglong>(info.st_ino)) + '/' + QByteArray::number(info.st_size) + '/' +
           QByteArray::number(info.st_mtim.tv_sec) + '.' + QByteArray::number(info.st_mtim.tv_nsec) + '/' +
           QByteArray::number(info.st_ctim.tv_sec) + '.' + QByteArray::number(info.st_ctim.tv_nsec);
}

void FolderSync::setFolder(const QString& folder, const QByteArray& asLoaded) {
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    if (wanted != m_folder) {
        if (!m_watcher.directories().isEmpty())
            m_watcher.removePaths(m_watcher.directories());
        if (!m_watcher.files().isEmpty())
            m_watcher.removePaths(m_watcher.files());
        m_folder = wanted;
        m_watcher.addPath(m_folder);
        const QByteArray bytes = readFile(copyIni());
        // Changed since the caller read it: the next check tells.
        m_lastSeen = !asLoaded.isEmpty() && asLoaded != stamp(copyIni()) ? QByteArray() : SyncState::digest(bytes);
        try {
            // Changed from outside while the program was not running: that is the shared state now.
            SyncState state(m_folder);
            if (!bytes.isEmpty() && !state.wroteFile(bytes) &&
                ConflictCopies::find(m_folder, CopyIni::FileName).isEmpty())
                state.setBase(bytes);
        } catch (const std::exception&) {
            // No state folder: merges take an empty base, which keeps both versions of a change.
        }
    }
    check();
}

void FolderSync::onFolderChanged() {
    m_settle.start();
}

void FolderSync::onSaved(const QString& path) {
    if (m_folder.isEmpty() || QFileInfo(path).absoluteFilePath() != QFileInfo(copyIni()).absoluteFilePath())
        return;
    // Never let a failure here reach the writer: its save went through.
    try {
        const QByteArray bytes = readFile(path);
        // First, so the watch knows its own save even when the state folder cannot be written.
        m_lastSeen = SyncState::digest(bytes);
        SyncState state(m_folder);
        if (!state.hasBase())
            state.setBase(bytes);
        state.noteWritten(bytes);
    } catch (const std::exception&) {
    }
}

QStringList FolderSync::check() {
    if (m_folder.isEmpty())
        return {};
    // A file replaced by rename is a new file: watch it again.
    if (QFile::exists(copyIni()) && !m_watcher.files().contains(copyIni()))
        m_watcher.addPath(copyIni());
    QStringList lines;
    try {
        lines = mergeConflicts();
        const QByteArray bytes = readFile(copyIni());
        const QByteArray seen = SyncState::digest(bytes);
        // Only the file as last written or seen here is no news: one back as this machine wrote it
        // earlier was changed since by someone else.
        if (seen == m_lastSeen && lines.isEmpty())
            return lines;
        m_lastSeen = seen;
        SyncState state(m_folder);
        // From outside, and no conflict copy waiting: the other side and this one share it now.
        if (!bytes.isEmpty() && ConflictCopies::find(m_folder, CopyIni::FileName).isEmpty())
            state.setBase(bytes);
    } catch (const std::exception& error) {
        lines << QStringLiteral("Could not merge the changes in %1: %2").arg(m_folder, errorMessage(error));
    }
    Q_EMIT changedOutside(lines);
    return lines;
}

QStringList FolderSync::mergeConflicts() {
    QStringList lines;
    SyncState state(m_folder);
    for (const QString& copy : ConflictCopies::find(m_folder, kSettingsIni))
        state.setAside(copy);
    const QStringList copies = ConflictCopies::find(m_folder, CopyIni::FileName);
    if (copies.isEmpty())
        return lines;
    if (!state.hasBase() && QFile::exists(copyIni()))
        state.setBase(readFile(copyIni()));
    for (const QString& copy : copies) {
        // No copy.ini beside the copy (removed, or not synced yet): nothing of it was deleted here.
        const IniSnapshot base = QFile::exists(copyIni()) ? state.base() : IniSnapshot();
        const IniSnapshot other = IniSnapshot::read(copy);
        IniFile file(copyIni());
        const ItemMerge::Summary summary =
            ItemMerge::mergeInto(file, base, other, state.wroteFile(readFile(copy)),
                                 [&state](const QString& section, const QString& key, const QString& value) {
                                     return state.wroteValue(section, key, value);
                                 });
        // Only once its items are in copy.ini does the copy go.
        if (state.setAside(copy).isEmpty())
            throw WriteError(copy);
        const QByteArray merged = readFile(copyIni());
        state.setBase(merged);
        state.noteWritten(merged);
        lines << ItemMerge::describe(summary, QFileInfo(copy).fileName());
    }
    return lines;
}
