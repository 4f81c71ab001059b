#pragma once

#include "sync/IniSnapshot.h"

#include <QByteArray>
#include <QString>

// What this machine remembers about one data folder, in the user's state folder (never in the
// synced folder itself): $XDG_STATE_HOME/snipdock/<folder id>/, or SNIPDOCK_STATE_DIR instead of
// $XDG_STATE_HOME/snipdock.
//   base.ini      the last state of copy.ini that both sides shared: the last one merged, or
//                 received from outside
//   written.json  what this machine wrote to copy.ini since then: each file's digest, and each
//                 item value
//   conflicts/    the conflict copies once merged, and anything else set aside
class SyncState {
public:
    explicit SyncState(const QString& dataFolder);

    static QString rootDirectory();
    QString directory() const { return m_directory; }
    QString backupDirectory() const;

    bool hasBase() const;
    IniSnapshot base() const;
    // The shared state is now this text of copy.ini; what was written before it is forgotten.
    void setBase(const QByteArray& copyIniBytes);

    // This machine wrote copy.ini with this text.
    void noteWritten(const QByteArray& copyIniBytes);
    bool wroteFile(const QByteArray& copyIniBytes) const;
    bool wroteValue(const QString& section, const QString& key, const QString& value) const;

    // Moves a file into the backup folder (a free name when one of that name is there already);
    // returns its new path, or an empty text when it could not be moved.
    QString setAside(const QString& path) const;

    static QByteArray digest(const QByteArray& bytes);

private:
    QString m_directory;
};
