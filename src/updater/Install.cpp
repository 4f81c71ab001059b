/*
 * Swaps a program file for a new build by way of a staging file in the same folder, named with a
 * leading dot and ".new". InstallBuild checks the target, clears and fills the staging file, links
 * the backup name and renames last, so target itself is untouched until that final step. Each step
 * that fails once the staging file exists unlinks it before throwing. The error texts come from
 * errno, so they have to be built before another system call can overwrite it.
 */
#include "updater/Install.h"

#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno at the moment of the call; callers that still have an unlink to do save this text
// first.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file descriptor closed on every path.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Gives up the descriptor before closing it, so the destructor cannot close the same number
    // again. The result matters because some file systems report a failed write only here.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// write may take only part of the data: with 10 bytes and a first result of 4, the loop goes on at
// offset 4 with 6 left. A signal is retried, a result of 0 counts as failure so the loop cannot
// spin, and empty input succeeds at once.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Removes the entry at path, whatever kind it is, without following it; an empty folder goes
// too, a folder with something in it is left and reported.
void removeEntry(const QByteArray& path, const QString& shownPath) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw SnipdockError(QStringLiteral("Cannot look at %1: %2").arg(shownPath, systemError()));
    }
    const int removed = S_ISDIR(info.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData());
    if (removed != 0)
        throw SnipdockError(
            QStringLiteral("Cannot remove %1 to make room for the backup: %2").arg(shownPath, systemError()));
}

} // namespace

// Only the last extension is replaced: "/opt/a.b.exe" gives "/opt/a.b.BAK", while "/opt/tool"
// gives "/opt/tool.BAK".
QString BackupPathFor(const QString& executable) {
    const QFileInfo exe(executable);
    if (exe.suffix().isEmpty())
        return executable + QStringLiteral(".BAK");
    return exe.path() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".BAK");
}

void InstallBuild(const QString& target, const QByteArray& bytes, const QString& backup) {
    const QFileInfo info(target);
    const QString staging = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".new");
    const QByteArray targetPath = QFile::encodeName(target);
    const QByteArray stagingPath = QFile::encodeName(staging);
    const QString notInstalled = QStringLiteral("; nothing was installed.");

    // The new program gets the mode of the one it replaces (without set-id bits), else 0755.
    mode_t mode = 0755;
    bool targetExists = false;
    struct stat current {};
    // lstat looks at the entry itself, so a symbolic link fails the plain file test. A missing
    // target is no error: the build is then installed with mode 0755 and without a backup.
    if (::lstat(targetPath.constData(), &current) == 0) {
        if (!S_ISREG(current.st_mode))
            throw SnipdockError(QStringLiteral("%1 is not a plain file").arg(target) + notInstalled);
        // The mask keeps the nine permission bits; 04755 becomes 0755.
        mode = current.st_mode & 0777;
        targetExists = true;
    } else if (errno != ENOENT) {
        throw SnipdockError(QStringLiteral("Cannot look at %1: %2").arg(target, systemError()) + notInstalled);
    }

    // A new file of our own beside the target: a leftover of a killed run is removed, never opened.
    removeEntry(stagingPath, staging);
    // O_EXCL makes the open fail if something has taken the name since the removal. Mode 0700
    // holds only while writing; fchmod sets the final mode, which the umask does not reduce.
    Descriptor fd(::open(stagingPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (fd.get() < 0)
        throw SnipdockError(QStringLiteral("Cannot create %1: %2").arg(staging, systemError()) + notInstalled);
    // The chain stops at the first failure. fsync has to come before the rename, or a crash could
    // leave the target name on a file whose data never reached the disk.
    const bool written = writeAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
    const QString writeProblem = systemError();
    // close stands first so that it runs even when writing failed.
    if (!fd.close() || !written) {
        ::unlink(stagingPath.constData());
        throw SnipdockError(QStringLiteral("Cannot write %1: %2").arg(staging, writeProblem) + notInstalled);
    }

    // linkat fails on an existing name, which is why the old backup has to go first.
    if (targetExists && !backup.isEmpty()) {
        const QByteArray backupPath = QFile::encodeName(backup);
        try {
            removeEntry(backupPath, backup);
        } catch (const SnipdockError& error) {
            ::unlink(stagingPath.constData());
            throw SnipdockError(error.message() + notInstalled);
        }
        // A second name for the running program, not a copy: there is no moment without it.
        if (::linkat(AT_FDCWD, targetPath.constData(), AT_FDCWD, backupPath.constData(), 0) != 0) {
            const QString problem = systemError();
            ::unlink(stagingPath.constData());
            throw SnipdockError(QStringLiteral("Cannot keep the running version as %1: %2").arg(backup, problem) +
                                notInstalled);
        }
    }

    // The rename moves only the target name; the backup name still leads to the old file.
    if (::rename(stagingPath.constData(), targetPath.constData()) != 0) {
        const QString problem = systemError();
        ::unlink(stagingPath.constData());
        throw SnipdockError(QStringLiteral("Cannot put the new version in place of %1: %2").arg(target, problem) +
                            notInstalled);
    }
    // The rename itself on disk.
    Descriptor dir(::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new build is already in place here, so a folder that cannot be opened or synced is not
    // reported as a failed install.
    if (dir.get() >= 0)
        ::fsync(dir.get());
}
