/*
 * Writes new contents under a random temporary name and then renames that file into place. The
 * constructor opens the folder and creates the temporary file, write() gathers pieces, and
 * commit() flushes, syncs, checks the target and renames. The folder stays open as a descriptor,
 * and commit() reaches both names through it. An object serves one commit: m_done records that the
 * temporary name is no longer the destructor's to remove.
 */
#include "store/FileReplace.h"

#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static is built on first use, so the hook can be set at any time; an empty one
// is skipped by commit().
std::function<void(const QString&)>& beforeSwap() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// The file system (or an old kernel) has no such rename: the plain one it is.
bool notSupported(int error) {
    // EINVAL is the answer to a flag the file system does not know, ENOSYS to a missing system
    // call.
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Missing and Unreadable are not among these: commit() treats them separately.
bool isRefused(DataFile::Kind kind) {
    return kind == DataFile::Kind::Link || kind == DataFile::Kind::Folder || kind == DataFile::Kind::Special;
}

} // namespace

void FileReplace::setBeforeSwapHook(std::function<void(const QString& path)> hook) {
    beforeSwap() = std::move(hook);
}

void FileReplace::replaceWhole(const QString& path, QByteArrayView bytes, std::optional<unsigned> mode) {
    // Each try needs another writer's change in between; a few suffice.
    for (int attempt = 0; attempt < 50; ++attempt) {
        FileReplace file(path);
        if (mode)
            file.setMode(*mode);
        // The result can be ignored, since a failed write clears m_ok and commit() throws on that.
        file.write(bytes);
        // The identity is taken afresh on each try. Displaced ends the loop too, because the bytes
        // are in place by then.
        if (file.commit(DataFile::identity(path)) != Outcome::Changed)
            return;
    }
    throw WriteError(path);
}

FileReplace::FileReplace(QString path)
    : m_path(std::move(path)) {
    const QFileInfo info(m_path);
    m_name = info.fileName();
    m_folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0 || m_name.isEmpty())
        throw WriteError(m_path);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray suffix(6, '\0');
        // sizeof counts the closing NUL: 63 - 1 = 62, and bounded() excludes its limit, so the
        // index runs from 0 to 61.
        for (char& c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        m_temp = QFile::encodeName(m_name) + '.' + suffix;
        // O_EXCL makes a taken name fail with EEXIST, which leads to another suffix; any other
        // error ends the search.
        m_fd = ::openat(m_folder, m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    // The destructor does not run when a constructor throws, so the folder is closed here.
    if (m_fd < 0) {
        ::close(m_folder);
        throw WriteError(m_path);
    }
}

FileReplace::~FileReplace() {
    // Without a finished commit(), the temporary file is still there and is removed.
    if (!m_done)
        discard();
    if (m_fd >= 0)
        ::close(m_fd);
    ::close(m_folder);
}

void FileReplace::discard() {
    m_done = true;
    ::unlinkat(m_folder, m_temp.constData(), 0);
}

bool FileReplace::write(QByteArrayView piece) {
    constexpr qsizetype kBuffer = qsizetype(256) * 1024;
    // With 200 KiB gathered, a piece of 100 KiB would make 300, over the limit of 256: the 200 are
    // written first and the piece starts the buffer anew.
    if (m_buffer.size() + piece.size() > kBuffer && !flushBuffer())
        return false;
    // The buffer is empty by now, as even one gathered byte plus such a piece exceeds the limit,
    // so writing directly keeps the order.
    if (piece.size() >= kBuffer)
        return writeNow(piece);
    if (m_buffer.capacity() < kBuffer)
        m_buffer.reserve(kBuffer);
    m_buffer += piece;
    return m_ok;
}

bool FileReplace::flushBuffer() {
    const bool ok = writeNow(m_buffer);
    m_buffer.resize(0); // keeps its room
    return ok;
}

bool FileReplace::writeNow(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    // write() may take only part: of 10 bytes it may accept 4, and the loop goes on with the other
    // 6. Once m_ok is false, later calls write nothing.
    while (m_ok && left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    return m_ok;
}

FileReplace::Outcome FileReplace::commit(const DataFile::Identity& expected) {
    const auto fail = [this] {
        discard();
        throw WriteError(m_path);
    };
    flushBuffer();
    const QByteArray name = QFile::encodeName(m_name);
    // A file that exists keeps its mode; everything on disk before it takes the name.
    const std::optional<unsigned> mode = m_mode              ? m_mode
                                         : expected.exists() ? std::optional(expected.mode)
                                                             : std::nullopt;
    // This also catches failures of earlier writes and of the flush above. With no mode set and no
    // file expected, the 0600 from creation stays.
    if (!m_ok || (mode && ::fchmod(m_fd, *mode) != 0) || ::fdatasync(m_fd) != 0)
        fail();
    // Closed before it takes the name, as any writer that is done (a watch sees one write of the
    // file); a descriptor for reading tells what the new file is afterwards.
    const int reader = ::openat(m_folder, m_temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool closed = ::close(m_fd) == 0;
    // Replaced before either result is checked, so the destructor cannot close the old descriptor
    // a second time.
    m_fd = reader;
    if (reader < 0 || !closed)
        fail();
    // The check, as late as can be.
    const DataFile::Identity now = DataFile::identityAt(m_folder, name);
    if (isRefused(now.kind)) {
        discard();
        throw SnipdockError(DataFile::refusal(now.kind, m_path, true));
    }
    if (now.kind == DataFile::Kind::Unreadable)
        fail();
    // Two missing files count as equal, whatever else their identities hold.
    if (!(now == expected) && (now.exists() || expected.exists())) {
        discard();
        return Outcome::Changed;
    }
    if (beforeSwap())
        beforeSwap()(m_path);

    if (!expected.exists()) {
        // RENAME_NOREPLACE fails with EEXIST if a file has appeared since the check, so that file
        // is not overwritten.
        if (::renameat2(m_folder, m_temp.constData(), m_folder, name.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) {
                discard();
                return Outcome::Changed;
            }
            // A plain rename overwrites, so the name is looked up once more just before it. errno
            // is tested first, because the calls after it may change it.
            if (!notSupported(errno) || DataFile::identityAt(m_folder, name).exists() ||
                ::renameat(m_folder, m_temp.constData(), m_folder, name.constData()) != 0)
                fail();
        }
        m_done = true;
        // Taken from the descriptor, not the name, so it describes this file even if another
        // writer has replaced it already.
        m_written = DataFile::identity(m_fd);
        return Outcome::Replaced;
    }

    // An exchange needs a file at both names, hence ENOENT when the target has vanished.
    if (::renameat2(m_folder, m_temp.constData(), m_folder, name.constData(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT) {
            discard(); // gone since the check
            return Outcome::Changed;
        }
        // The plain rename does not hand back the old file, so this path reports Replaced and
        // cannot report Displaced.
        if (!notSupported(errno) || ::renameat(m_folder, m_temp.constData(), m_folder, name.constData()) != 0)
            fail();
        m_done = true;
        m_written = DataFile::identity(m_fd);
        return Outcome::Replaced;
    }
    // The temporary name now holds what the file's name held a moment ago.
    m_done = true;
    m_written = DataFile::identity(m_fd);
    // m_done is already set, so the destructor leaves alone what now lies under the temporary
    // name.
    const DataFile::Identity replaced = DataFile::identityAt(m_folder, m_temp);
    if (replaced.sameFile(expected)) {
        ::unlinkat(m_folder, m_temp.constData(), 0);
        return Outcome::Replaced;
    }
    if (isRefused(replaced.kind)) {
        // Something that is no file slipped in: it goes back where it was, untouched.
        ::renameat2(m_folder, m_temp.constData(), m_folder, name.constData(), RENAME_EXCHANGE);
        discard();
        throw SnipdockError(DataFile::refusal(replaced.kind, m_path, true));
    }
    // Read before the unlink below, which takes away the name it is reached by.
    DataFile::Contents theirs = DataFile::readAt(m_folder, m_temp);
    if (theirs.kind == DataFile::Kind::Regular)
        m_displaced = std::move(theirs.bytes);
    ::unlinkat(m_folder, m_temp.constData(), 0);
    return Outcome::Displaced;
}
