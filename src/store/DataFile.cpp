/*
 * Identifies what a path or descriptor refers to and reads regular files whole, up to a size
 * limit. The path versions hand over to the folder-relative ones, and stat results all pass
 * through fromStat. A refused read carries a Kind and no bytes, and refusal() words that Kind for
 * the user.
 */
#include "store/DataFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataFile {

namespace {

Kind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISLNK(mode))
        return Kind::Link;
    if (S_ISDIR(mode))
        return Kind::Folder;
    return Kind::Special;
}

Identity fromStat(const struct stat& info) {
    Identity id;
    id.kind = kindOf(info.st_mode);
    id.device = static_cast<quint64>(info.st_dev);
    id.inode = static_cast<quint64>(info.st_ino);
    id.size = static_cast<qint64>(info.st_size);
    // The cast comes before the multiplication to keep it in 64 bits: 2 s and 5 ns give
    // 2000000005.
    id.modified = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    id.changed = static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    // Drops the file type bits, already held in kind: 0100644 becomes 0644.
    id.mode = static_cast<unsigned>(info.st_mode & 07777);
    return id;
}

// ENOTDIR means a parent in the path is not a folder, so nothing can exist there. Other errors,
// such as EACCES, must not pass for a missing file.
Kind failure(int error) {
    return error == ENOENT || error == ENOTDIR ? Kind::Missing : Kind::Unreadable;
}

} // namespace

Identity identityAt(int folder, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        Identity id;
        id.kind = failure(errno);
        return id;
    }
    return fromStat(info);
}

Identity identity(const QString& path) {
    return identityAt(AT_FDCWD, QFile::encodeName(path));
}

Identity identity(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        Identity id;
        id.kind = Kind::Unreadable;
        return id;
    }
    return fromStat(info);
}

Contents read(const QString& path, qint64 limit) {
    return readAt(AT_FDCWD, QFile::encodeName(path), limit);
}

Contents readAt(int folder, const QByteArray& name, qint64 limit) {
    Contents contents;
    const auto refuse = [&contents](Kind kind, const Identity& id) {
        contents.kind = kind;
        contents.identity = id;
        // A file that is too large keeps its real kind in the identity; otherwise both kinds
        // agree, which also fills in the blank identity passed after a failed open.
        contents.identity.kind = kind == Kind::TooLarge ? id.kind : kind;
        return contents;
    };
    // Looked at before it is opened: opening a device can do things of its own.
    const Identity entry = identityAt(folder, name);
    if (entry.kind != Kind::Regular)
        return refuse(entry.kind, entry);
    if (entry.size > limit)
        return refuse(Kind::TooLarge, entry);
    // It may have been replaced since: the open never follows a link and never waits, and what
    // was opened is looked at again before a byte is read.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Identity id;
        // With O_NOFOLLOW, a link as the last part of the name fails with ELOOP.
        return refuse(errno == ELOOP ? Kind::Link : failure(errno), id);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const Identity opened = identity(fd);
    if (opened.kind != Kind::Regular)
        return refuse(opened.kind, opened);
    if (opened.size > limit)
        return refuse(Kind::TooLarge, opened);
    // The size is only a first guess: a full buffer does not prove the end of the file, only a
    // read of 0 bytes does.
    QByteArray bytes(static_cast<qsizetype>(opened.size), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        // A file that grows meanwhile is read up to one byte past the limit, to see that it did.
        if (got == bytes.size()) {
            if (got > limit)
                return refuse(Kind::TooLarge, opened);
            // With a limit of 100 and 100 bytes read, the buffer grows to 101: a read of 0 then
            // accepts the file, one more byte refuses it.
            bytes.resize(std::min<qsizetype>(got + qsizetype(64) * 1024, limit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(Kind::Unreadable, opened);
        if (n == 0)
            break;
        got += n;
    }
    // Cuts off the part never filled, also when the file shrank after fstat.
    bytes.truncate(got);
    contents.kind = Kind::Regular;
    contents.bytes = std::move(bytes);
    // Taken before the reading, so it describes the file as opened, not changes made meanwhile.
    contents.identity = opened;
    return contents;
}

QString refusal(Kind kind, const QString& path, bool writing) {
    QString what =
        writing ? QStringLiteral("Unable to write to %1").arg(path) : QStringLiteral("Unable to read %1").arg(path);
    switch (kind) {
    case Kind::Link:
        return what + QStringLiteral(": it is a symbolic link. Snipdock reads and writes only a regular file there "
                                     "and has left the link as it is.");
    case Kind::Folder:
        return what + QStringLiteral(": it is a folder, not a file.");
    case Kind::Special:
        return what + QStringLiteral(": it is not a regular file (a device, pipe or socket).");
    case Kind::TooLarge:
        return what + QStringLiteral(": it is larger than %1 MiB.").arg(MaxBytes / (qint64(1024) * 1024));
    case Kind::Missing:
    case Kind::Regular:
    case Kind::Unreadable:
        break;
    }
    return what;
}

} // namespace DataFile
