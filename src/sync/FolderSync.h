#pragma once

#include "sync/SyncPass.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QThread>

#include <functional>
#include <memory>
#include <optional>

// Keeps one data folder in step with a file-sync engine: watches the folder (engines replace files
// by rename, so the folder is watched, not only the file), merges every conflict copy of copy.ini
// into it item by item and sets the copies aside in the state folder (SyncPass, SyncState), and
// tells when copy.ini changed from outside. A conflict copy of Settings.ini is set aside: this
// machine's settings stay.
//
// The looks, and everything that writes the state folder, run on a worker thread of its own, one
// at a time and in order, so a large copy never holds up the window; what they found is told on
// this object's thread.
class FolderSync : public QObject {
    Q_OBJECT

public:
    explicit FolderSync(QObject* parent = nullptr);
    ~FolderSync() override;

    // Starts watching the folder (with or without a trailing "/") and has a look at it. `asLoaded`
    // is stamp() of copy.ini when the caller read it: a change since then counts as from outside.
    void setFolder(const QString& folder, const QByteArray& asLoaded = {});
    // Cheap identity of a file's state on disk (inode, size, times); empty for a missing file.
    static QByteArray stamp(const QString& path);
    QString folder() const { return m_folder; }

    // Has a look now, on this thread (after a look under way has ended), and tells what it found.
    // Returns one line per merged conflict copy (or entry set aside, or failure).
    QStringList check();
    // Whether a look is under way (or waiting) on the worker thread.
    bool busy() const { return m_looks > 0; }

    // How long the folder must be quiet before a look (a sync engine writes, then renames).
    void setSettleTime(int milliseconds) { m_settle.setInterval(milliseconds); }

    // After lostOutside: puts back every item copy.ini had before and lacks now (the whole file
    // when it was removed), as a save; returns the line that says so.
    QString restoreLost();
    // After lostOutside: the user keeps copy.ini as it is; it is the shared state from now on.
    void keepAsItIs();

    // Asks which of the versions kept in the history to go back to, and writes it back as a save
    // (nothing is merged; the version it replaces is kept in the history too). Returns the line
    // that says so, or an empty text when there is none or the user cancelled.
    QString restoreEarlierVersion();

Q_SIGNALS:
    // copy.ini changed from outside, or conflict copies were merged into it (one line each).
    void changedOutside(const QStringList& merges);
    // copy.ini was removed, emptied or cut short from outside; the line says so.
    // Nothing of it is taken as the shared state until restoreLost() or keepAsItIs().
    void lostOutside(const QString& line);

private:
    struct Seen;
    struct Found;
    void onFolderChanged();
    void onSaved(const QString& path, const DataFile::Identity& madeOn);
    QString copyIni() const;
    void startLook();
    // Runs work on the worker thread after what is queued there.
    void onWorker(std::function<void()> work);
    // The job of one look, for the worker thread.
    std::function<Found()> lookJob();
    // What a look found, told on this thread; returns its lines.
    QStringList deliver(const Found& found);

    QString m_folder; // with a trailing "/"
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::shared_ptr<Seen> m_seen; // copy.ini as last checked or written here (shared with the worker)
    bool m_starting = false;      // the next look is the first at this folder
    QByteArray m_atStart;         // copy.ini as it was when the folder was set
    QThread m_thread;
    QObject* m_worker = nullptr;   // lives in m_thread
    int m_looks = 0;               // looks queued or under way there
    bool m_again = false;          // the folder changed while a look was under way
    QStringList* m_told = nullptr; // while check() waits: the lines told meanwhile
    std::optional<SyncPass::Loss> m_loss;
    int m_saveListener = 0;
};
