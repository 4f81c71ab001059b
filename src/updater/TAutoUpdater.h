#pragma once

#include "updater/TOwnerForm.h"
#include "updater/UpdaterSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QMutex;
class SingleInstanceGuard;

// The non-visual updater a window owns: the settings of one update channel, the check and
// fetch steps, and the take-over of its owner's creation event. A child of the owner's
// widget, so the owner destroys it.
class TAutoUpdater : public QObject {
    Q_OBJECT
public:
    // Takes over owner's creation event: the handler in place is kept in SavedOnCreate and
    // OwnerFormCreate is installed instead.
    explicit TAutoUpdater(TOwnerForm& owner);
    ~TAutoUpdater() override;

    // Settings (simple ones are plain fields).
    tUpdateType UpdateType = tUpdateType::UseSql;
    bool DontAskToUpdate = false;
    qint32 CheckIntervals = 0;
    bool DoCreateMutex = false;
    TOrigFormEvent OnAfterRun;
    // The minisign public key (base64 line) new builds must be signed with; empty: nothing
    // is ever installed.
    QString SignaturePublicKey;

    // The four groups are owned for the component's whole life; the setters copy.
    TSqlProps& SqlProperties() { return m_sql; }
    tFileProps& FileProperties() { return m_file; }
    tWebProps& WebProperties() { return m_web; }
    tFTPProps& FTPProperties() { return m_ftp; }
    const TSqlProps& SqlProperties() const { return m_sql; }
    const tFileProps& FileProperties() const { return m_file; }
    const tWebProps& WebProperties() const { return m_web; }
    const tFTPProps& FTPProperties() const { return m_ftp; }
    void setSqlProperties(const TPersistent& value) { m_sql.Assign(value); }
    void setFileProperties(const TPersistent& value) { m_file.Assign(value); }
    void setWebProperties(const TPersistent& value) { m_web.Assign(value); }
    void setFTPProperties(const TPersistent& value) { m_ftp.Assign(value); }

    // Working fields, written by the check step and read by the waiting thread afterwards.
    bool DoUpdate = false;
    qint32 UpdateRowId = 0;

    TOwnerForm* OwnerForm = nullptr;
    TOrigFormEvent SavedOnCreate;
    // The single-instance guard while this component holds it.
    SingleInstanceGuard* MutexHandle = nullptr;

    // The running executable (X); its file name is E. Tests point it at a stamped copy.
    QString ExecutablePath;

    // True when the configured source names somewhere to look (a host, a path, a table);
    // without one the update run is skipped and no progress window is shown.
    bool HasUpdateSource() const;
    // True when a well-formed signing key is configured; without one nothing is installed.
    bool HasTrustAnchor() const;

    // Installed on the owner as its creation handler.
    void OwnerFormCreate(QObject* sender);
    // The scheduled run; true when this process is to end because the program restarts.
    virtual bool RunUpdate();
    // Writes the update time stamp (the current date-time) into UpdateStampPath().
    void WriteUpdateStamp();
    // Deletes the downloaded version file, build and signature.
    void DeleteTempFiles();

    // T + E without its extension + "_update.txt".
    QString UpdateStampPath() const;
    // X with its extension replaced by ".BAK", or ".BAK" added when it has none.
    QString BackupPath() const;
    // False for a build whose directory this user may not change (a package install): such a
    // build is updated by its package manager and never replaces itself.
    bool CanReplaceExecutable() const;

    // The check step: sets DoUpdate (after asking, unless DontAskToUpdate) and UpdateRowId.
    void CheckForUpdate();
    // The fetch step: writes the offered, signature-checked executable to target.
    bool FetchUpdate(const QString& target);

    // Download helpers of the sources.
    QString GetTempDir() const;
    bool DownloadUrlToFile(const QString& url, const QString& path) const;
    bool WebDownloadCheckFile();
    bool WebDownloadUpdateFile();
    bool FtpDownloadFile(const QString& server, const QString& user, const QString& password, qint32 port,
                         const QString& dir, const QString& remoteName, const QString& localName);

    // Held by the check step while it decides.
    static QMutex& UpdateLock();

    QString ExecutableName() const;

Q_SIGNALS:
    // The progress window of a run has been shown (the check begins).
    void ProgressShown();
    // The check accepted a new build; the install begins.
    void InstallStarted();
    // Another start of the program asked this one to come forward.
    void RaiseRequested();

private:
    bool takeSingleInstanceGuard();
    void endProgram();
    void raiseOwner();
    QDateTime LastUpdateTime() const;

    struct Offer {
        QString text;
        qint32 number = -1;
        qint32 rowId = 0;
    };
    Offer offerFromVersionFile() const;
    Offer offerFromDatabase() const;
    QByteArray readDatabaseBuild(QByteArray* signature) const;
    QByteArray readFileBuild(const QString& path, QByteArray* signature) const;
    static void writeBuild(const QString& target, const QByteArray& bytes);

    bool m_ownerShown = false;
    TSqlProps m_sql;
    tFileProps m_file;
    tWebProps m_web;
    tFTPProps m_ftp;
};
