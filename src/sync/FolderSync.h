#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Keeps one data folder in step with a file-sync engine: watches the folder (engines replace files
// by rename, so the folder is watched, not only the file), merges every conflict copy of copy.ini
// into it item by item (ItemMerge) and sets the copy aside in the state folder (SyncState), and
// tells when copy.ini changed from outside. A conflict copy of Settings.ini is set aside: this
// machine's settings stay.
class FolderSync : public QObject {
    Q_OBJECT

public:
    explicit FolderSync(QObject* parent = nullptr);
    ~FolderSync() override;

    // Starts watching the folder (with or without a trailing "/") and checks it at once. `asLoaded`
    // is stamp() of copy.ini when the caller read it: a change since then counts as from outside.
    void setFolder(const QString& folder, const QByteArray& asLoaded = {});
    // Cheap identity of a file's state on disk (inode, size, times); empty for a missing file.
    static QByteArray stamp(const QString& path);
    QString folder() const { return m_folder; }

    // Merges what is there to merge and notes what changed; the watch runs this a moment after a
    // change settles. Returns one line per merged conflict copy (or failure).
    QStringList check();

    // How long the folder must be quiet before a check (a sync engine writes, then renames).
    void setSettleTime(int milliseconds) { m_settle.setInterval(milliseconds); }

Q_SIGNALS:
    // copy.ini changed from outside, or conflict copies were merged into it (one line each).
    void changedOutside(const QStringList& merges);

private:
    void onFolderChanged();
    void onSaved(const QString& path);
    QString copyIni() const;
    QStringList mergeConflicts();

    QString m_folder; // with a trailing "/"
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QByteArray m_lastSeen; // digest of copy.ini as last checked or written here
    int m_saveListener = 0;
};
