#pragma once

#include <QByteArray>
#include <QString>

// Reading the files of a data folder, which a sync engine (that is, another machine) may fill with
// anything: a file is read only when it is a regular file of bounded size, never through a
// symbolic link, and never by an open() that could block (a FIFO) or never end (a device).
namespace DataFile {

// No file of Snipdock's comes near this; anything larger is refused unread.
inline constexpr qint64 MaxBytes = qint64(64) * 1024 * 1024;

enum class Kind {
    Missing,
    Regular,
    Link,    // a symbolic link, whatever it points to
    Folder,  // a directory
    Special, // a FIFO, socket or device
    TooLarge,
    Unreadable, // there, but open() or read() failed
};

// What identifies an entry's state on disk: a replace by rename gives a new inode, a write in
// place a new modification and change time. The entry itself, never a link's target.
struct Identity {
    Kind kind = Kind::Missing;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns
    qint64 changed = 0;  // ns
    unsigned mode = 0;   // permission bits
    bool exists() const { return kind != Kind::Missing; }
    // The same file with the same content, whatever renames did to its change time.
    bool sameFile(const Identity& other) const {
        return kind == other.kind && device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified;
    }
    bool operator==(const Identity&) const = default;
};

struct Contents {
    Kind kind = Kind::Missing;
    QByteArray bytes;  // for a regular file
    Identity identity; // of the file read (its descriptor), or of the entry refused
};

// The entry at path without following a link; the file's size decides TooLarge only in read().
Identity identity(const QString& path);
// The same for an open file.
Identity identity(int fd);

// Reads path when it is a regular file of at most `limit` bytes; any other kind is left unread
// (a link is never followed, a FIFO never waited on, a device never read).
Contents read(const QString& path, qint64 limit = MaxBytes);

// The same for an entry `name` of an opened folder.
Identity identityAt(int folder, const QByteArray& name);
Contents readAt(int folder, const QByteArray& name, qint64 limit = MaxBytes);

// Why an entry of this kind was not read, for the user: "… is a symbolic link …".
QString refusal(Kind kind, const QString& path, bool writing = false);

} // namespace DataFile
