#include "sync/FolderSync.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/CopyIniLayout.h"
#include "store/DataFile.h"
#include "store/DateTimeText.h"
#include "store/FileReplace.h"
#include "store/IniFile.h"
#include "store/SaveNotice.h"
#include "sync/SyncState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <sys/stat.h>

// copy.ini as last checked or written here: the worker's looks and this thread's saves both
// change it, each right after it read or wrote the file.
struct FolderSync::Seen {
    QMutex mutex;
    QByteArray bytes;
    DataFile::Identity identity;
    bool known = false;
    quint64 generation = 0;

    void set(const DataFile::Contents& now) {
        const QMutexLocker lock(&mutex);
        bytes = now.bytes;
        identity = now.identity;
        known = true;
        ++generation;
    }
};

// What one look found: its result, or why it could not be had.
struct FolderSync::Found {
    SyncPass::Result result;
    QString failure;
    QString folder; // the folder looked at
};

FolderSync::FolderSync(QObject* parent)
    : QObject(parent)
    , m_seen(std::make_shared<Seen>()) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(250);
    connect(&m_settle, &QTimer::timeout, this, [this] { startLook(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { onFolderChanged(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { onFolderChanged(); });
    m_saveListener =
        SaveNotice::add([this](const QString& path, const DataFile::Identity& madeOn) { onSaved(path, madeOn); });
    m_thread.setObjectName(QStringLiteral("FolderSync"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
}

FolderSync::~FolderSync() {
    SaveNotice::remove(m_saveListener);
    // What is queued there is done (the notes of this machine's last saves among it; a save is
    // never cut off); nothing of it is told any more.
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(
            m_worker, [] {}, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker; // its thread has ended (or never ran)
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

void FolderSync::onWorker(std::function<void()> work) {
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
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
        m_loss.reset();
        // Changed since the caller read it: the first look tells.
        const DataFile::Contents now = DataFile::read(copyIni());
        m_atStart = now.bytes;
        const QMutexLocker lock(&m_seen->mutex);
        m_seen->bytes = now.bytes;
        m_seen->identity = now.identity;
        m_seen->known = asLoaded.isEmpty() || asLoaded == stamp(copyIni());
        ++m_seen->generation;
        m_starting = true;
    }
    startLook();
}

void FolderSync::onFolderChanged() {
    m_settle.start();
}

std::function<FolderSync::Found()> FolderSync::lookJob() {
    // A file replaced by rename is a new file: watch it again.
    if (QFile::exists(copyIni()) && !m_watcher.files().contains(copyIni()))
        m_watcher.addPath(copyIni());
    SyncPass::Input prepared;
    prepared.folder = m_folder;
    prepared.starting = std::exchange(m_starting, false);
    if (prepared.starting)
        prepared.atStart = std::exchange(m_atStart, {});
    return [prepared, seen = m_seen]() -> Found {
        // The file and what was seen last, read with no save of this process in between.
        SyncPass::Input input = prepared;
        quint64 generation = 0;
        DataFile::Contents file;
        {
            const SaveNotice::Hold hold;
            file = DataFile::read(input.folder + CopyIni::FileName);
            const QMutexLocker lock(&seen->mutex);
            input.previous = seen->bytes;
            input.previousKnown = seen->known;
            generation = seen->generation;
        }
        try {
            Found found{SyncPass::run(input, file), {}, input.folder};
            // What it found is what was seen last, unless a save here came in between.
            const QMutexLocker lock(&seen->mutex);
            if (seen->generation == generation) {
                seen->bytes = found.result.now;
                seen->identity = found.result.nowIdentity;
                seen->known = true;
                ++seen->generation;
            }
            return found;
        } catch (const std::exception& error) {
            return {{},
                    QStringLiteral("Could not merge the changes in %1: %2").arg(input.folder, errorMessage(error)),
                    input.folder};
        }
    };
}

void FolderSync::startLook() {
    if (m_folder.isEmpty())
        return;
    if (m_looks > 0) {
        m_again = true;
        return;
    }
    ++m_looks;
    onWorker([this, job = lookJob()] {
        const Found found = job();
        QMetaObject::invokeMethod(
            this,
            [this, found] {
                --m_looks;
                deliver(found);
                if (std::exchange(m_again, false))
                    m_settle.start();
            },
            Qt::QueuedConnection);
    });
}

QStringList FolderSync::check() {
    if (m_folder.isEmpty())
        return {};
    QStringList told;
    m_told = &told;
    // What is queued there comes first, and what it found is told first (which may start
    // another look: a load sets the folder again).
    while (m_thread.isRunning()) {
        QMetaObject::invokeMethod(
            m_worker, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (m_looks == 0)
            break;
    }
    const std::function<Found()> job = lookJob();
    Found found;
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [&found, &job] { found = job(); }, Qt::BlockingQueuedConnection);
    m_told = nullptr;
    told += deliver(found);
    return told;
}

QStringList FolderSync::deliver(const Found& found) {
    // A look at the folder before this one (the data moved meanwhile) tells nothing any more.
    if (found.folder != m_folder)
        return {};
    QStringList lines = found.failure.isEmpty() ? found.result.lines : QStringList{found.failure};
    if (m_told != nullptr)
        *m_told += lines;
    if (found.failure.isEmpty() && !found.result.changed && lines.isEmpty())
        return lines;
    if (found.result.loss)
        m_loss = found.result.loss;
    Q_EMIT changedOutside(lines);
    if (found.result.loss)
        Q_EMIT lostOutside(found.result.loss->describe());
    return lines;
}

void FolderSync::onSaved(const QString& path, const DataFile::Identity& madeOn) {
    // The worker's own saves are its to note.
    if (QThread::currentThread() != thread())
        return;
    if (m_folder.isEmpty() || QFileInfo(path).absoluteFilePath() != QFileInfo(copyIni()).absoluteFilePath())
        return;
    const DataFile::Contents saved = DataFile::read(path);
    const QByteArray bytes = saved.bytes;
    QByteArray before;
    bool known = false;
    bool madeOnSeen = false;
    {
        const QMutexLocker lock(&m_seen->mutex);
        before = m_seen->bytes;
        known = m_seen->known;
        madeOnSeen = madeOn.sameFile(m_seen->identity);
    }
    // First, so the watch knows its own save even when the state folder cannot be written.
    m_seen->set(saved);
    // Made on a file that is not the one seen last: another program changed it meanwhile.
    const bool check = known && !madeOnSeen;
    onWorker([this, folder = m_folder, bytes, before, known, check] {
        // Never let a failure here reach anyone: the save went through.
        try {
            SyncState state(folder);
            // A save on top of a file that lost its items from outside must not drop them unsaid.
            if (check) {
                if (std::optional<SyncPass::Loss> loss = SyncPass::lossBetween(before, bytes, true)) {
                    state.keepVersion(before);
                    QMetaObject::invokeMethod(
                        this,
                        [this, loss = *loss] {
                            m_loss = loss;
                            Q_EMIT changedOutside({loss.describe()});
                            Q_EMIT lostOutside(loss.describe());
                        },
                        Qt::QueuedConnection);
                }
            }
            if (!state.hasBase())
                state.setBase(bytes);
            state.noteWritten(bytes, known ? before : QByteArray());
        } catch (const std::exception&) {
        }
    });
}

QString FolderSync::restoreLost() {
    if (!m_loss)
        return {};
    const SyncPass::Loss loss = *std::exchange(m_loss, std::nullopt);
    const DataFile::Contents now = DataFile::read(copyIni());
    if (now.kind == DataFile::Kind::Missing) {
        const SaveNotice::Hold hold;
        FileReplace::replaceWhole(copyIni(), loss.before, 0600);
        SaveNotice::saved(copyIni(), now.identity);
    } else {
        IniFile(copyIni()).apply(SyncPass::restoring(loss.before, now.bytes));
    }
    QString line = QStringLiteral("Restored the %1 items copy.ini had lost.").arg(loss.missing);
    Q_EMIT changedOutside({line});
    return line;
}

void FolderSync::keepAsItIs() {
    if (!std::exchange(m_loss, std::nullopt))
        return;
    onWorker([folder = m_folder] {
        try {
            const DataFile::Contents now = DataFile::read(folder + CopyIni::FileName);
            if (now.kind == DataFile::Kind::Regular && !now.bytes.isEmpty())
                SyncState(folder).setBase(now.bytes);
        } catch (const std::exception&) {
        }
    });
}

QString FolderSync::restoreEarlierVersion() {
    if (m_folder.isEmpty())
        return {};
    const QList<SyncState::Version> versions = SyncState(m_folder).versions();
    if (versions.isEmpty()) {
        Platform::dialogs().showMessage(QStringLiteral("No earlier version of copy.ini has been kept yet."));
        return {};
    }
    QStringList offered;
    for (const SyncState::Version& version : versions) {
        const IniDocument document(DataFile::read(version.path).bytes, m_folder);
        const qsizetype items = document.sectionKeys(CopyIni::ShortcutItemsSection).size() +
                                document.sectionKeys(CopyIni::ReminderSection).size();
        offered << QStringLiteral("%1 (%2 items)").arg(DateTimeText::defaultForm(version.kept)).arg(items);
    }
    const std::optional<int> chosen = Platform::dialogs().chooseItem(QStringLiteral("Restore an Earlier Version"),
                                                                     QStringLiteral("copy.ini as it was:"), offered, 0);
    if (!chosen)
        return {};
    const DataFile::Contents version = DataFile::read(versions.at(*chosen).path);
    if (version.kind != DataFile::Kind::Regular)
        throw SnipdockError(DataFile::refusal(version.kind, versions.at(*chosen).path));
    // What is there now can be gone back to as well.
    const DataFile::Contents now = DataFile::read(copyIni());
    if (now.kind == DataFile::Kind::Regular) {
        if (!m_thread.isRunning())
            m_thread.start();
        QMetaObject::invokeMethod(
            m_worker,
            [folder = m_folder, bytes = now.bytes] {
                try {
                    SyncState(folder).keepVersion(bytes);
                } catch (const std::exception&) {
                }
            },
            Qt::BlockingQueuedConnection);
    }
    IniFile::writeLines(copyIni(), IniDocument(version.bytes, m_folder).lines());
    m_loss.reset();
    return QStringLiteral("Restored copy.ini as it was at %1.")
        .arg(DateTimeText::defaultForm(versions.at(*chosen).kept));
}
