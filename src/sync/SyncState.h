#pragma once

#include "sync/IniSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What this machine remembers about one data folder, in the user's state folder (never in the
// synced folder itself): $XDG_STATE_HOME/snipdock/<folder id>/, or SNIPDOCK_STATE_DIR instead of
// $XDG_STATE_HOME/snipdock. Every file in it is the user's alone (0600, folders 0700).
//   base.ini      the last state of copy.ini that both sides shared: the last one merged, or
//                 received from outside
//   bases/        the last shared states (base.ini among them), each with the digests of its
//                 items: a conflict copy made from an older one is merged against that one
//   written.json  what this machine wrote to copy.ini since then: each file's digest, and the
//                 values it gave items
//   history/      copy.ini as it was before each merge and each change from outside was taken
//                 in, the last 20 versions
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

    // The shared state a version of copy.ini was most likely made from: of the last shared states,
    // the one whose items differ least from it (the newer one of two as close). nullopt when
    // none is known.
    std::optional<IniSnapshot> baseOf(const IniSnapshot& version) const;

    // This machine wrote copy.ini with this text, changing it from `before` (the values of the items
    // that differ are kept; with an empty `before`, only that the file is this machine's). What is
    // kept grows with the changes since the shared state, not with the file.
    void noteWritten(const QByteArray& copyIniBytes, const QByteArray& before);
    bool wroteFile(const QByteArray& copyIniBytes) const;
    bool wroteValue(const QString& section, const QString& key, const QString& value) const;

    // Keeps copy.ini as it is now (or was a moment ago) among the last versions; a text equal to
    // the newest one kept is not kept twice.
    static constexpr int KeptVersions = 20;
    void keepVersion(const QByteArray& copyIniBytes);
    struct Version {
        QString path;
        QDateTime kept;
    };
    // Newest first.
    QList<Version> versions() const;

    // Moves an entry of the data folder (whatever it is: a link is moved, never followed) into the
    // backup folder under a free name, made the user's alone; returns its new path, or an empty
    // text when it could not be moved.
    QString setAside(const QString& path) const;

    static QByteArray digest(const QByteArray& bytes);

private:
    QString m_directory;
};
