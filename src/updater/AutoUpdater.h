#pragma once

#include "updater/CreationEventOwner.h"
#include "updater/Downloads.h"
#include "updater/UpdaterSettings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>

class QMutex;
class SingleInstanceGuard;

// The non-visual updater a window owns: the settings of one update channel, the check and
// fetch steps, and the take-over of its owner's creation event. A child of the owner's
// widget, so the owner destroys it.
class AutoUpdater : public QObject {
    Q_OBJECT
public:
    // Takes over owner's creation event: the handler in place is kept in SavedOnCreate and
    // OwnerFormCreate is installed instead.
    explicit AutoUpdater(CreationEventOwner& owner);
    ~AutoUpdater() override;

    // Settings (simple ones are plain fields).
    UpdateSourceType UpdateType = UpdateSourceType::UseSql;
    bool DontAskToUpdate = false;
    qint32 CheckIntervals = 0;
    bool DoCreateMutex = false;
    // Whether a second start asks the running instance to come forward (a hidden start does not).
    bool RaiseRunningInstance = true;
    CreationHandler OnAfterRun;
    // The minisign public key (base64 line) new builds must be signed with; empty: nothing
    // is ever installed.
    QString SignaturePublicKey;
    // Why the deployment settings cannot be used (one sentence); shown and logged at every start
    // instead of a check.
    QString DeploymentProblem;
    // Seconds that the check and the download of one run may take together.
    int UpdateTimeoutSeconds = 300;
    // The largest new build, or version file, that is accepted.
    qint64 MaxBuildBytes = 256LL * 1024 * 1024;
    // A PEM file of certificates trusted for the web and FTPS server instead of the system's.
    QString TrustedCaFile;

    // The four groups are owned for the component's whole life; the setters copy.
    SqlSourceSettings& SqlProperties() { return m_sql; }
    FileSourceSettings& FileProperties() { return m_file; }
    WebSourceSettings& WebProperties() { return m_web; }
    FtpSourceSettings& FTPProperties() { return m_ftp; }
    const SqlSourceSettings& SqlProperties() const { return m_sql; }
    const FileSourceSettings& FileProperties() const { return m_file; }
    const WebSourceSettings& WebProperties() const { return m_web; }
    const FtpSourceSettings& FTPProperties() const { return m_ftp; }
    void setSqlProperties(const SettingsGroup& value) { m_sql.Assign(value); }
    void setFileProperties(const SettingsGroup& value) { m_file.Assign(value); }
    void setWebProperties(const SettingsGroup& value) { m_web.Assign(value); }
    void setFTPProperties(const SettingsGroup& value) { m_ftp.Assign(value); }

    // Working fields, written by the check step and read by the waiting thread afterwards.
    bool DoUpdate = false;
    qint32 UpdateRowId = 0;

    CreationEventOwner* OwnerForm = nullptr;
    CreationHandler SavedOnCreate;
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
    // The progress window's Cancel: the transfer under way breaks off and nothing is installed.
    void CancelRun();
    bool RunCancelled() const { return m_cancel.load(); }
    // The version the last check offered (the text of the version file or column).
    QString OfferedVersion() const { return m_offeredVersion; }
    // False for a build whose directory this user may not change (a package install): such a
    // build is updated by its package manager and never replaces itself.
    bool CanReplaceExecutable() const;

    // The check step: sets DoUpdate (after asking, unless DontAskToUpdate) and UpdateRowId.
    // Only a version that ranks above the running one is offered.
    void CheckForUpdate();
    // The fetch step: fetches the offered build, checks its signature, the file and version its
    // signature names and the version record inside it (the offered version, newer than the
    // running one), and only then puts it in place of target (the file at target is kept at
    // its backup name). True when the new build is at target; target is never missing.
    bool FetchUpdate(const QString& target);

    // Download helpers of the sources.
    QString GetTempDir() const;
    bool DownloadUrlToFile(const QString& url, const QString& path);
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
    // How the last check ended; the time stamp is written after a No and after finding nothing.
    enum class CheckOutcome { Failed, NothingNewer, Declined, Accepted, Cancelled };

    bool takeSingleInstanceGuard();
    void endProgram();
    void raiseOwner();
    QDateTime LastUpdateTime() const;

    struct Offer {
        QString text;
        qint32 rowId = 0;
        bool none = false; // the source says there is nothing for this program
    };
    Offer offerFromVersionFile() const;
    Offer offerFromDatabase() const;
    QByteArray readDatabaseBuild(QByteArray* signature) const;
    QByteArray readFileBuild(const QString& path, QByteArray* signature) const;
    void checkBuildVersion(const QByteArray& bytes) const;
    void decide(const Offer& offer, const QString& currentText);
    TransferLimits transferLimits() const;
    void reportTransfer(TransferResult result, const QString& what) const;

    bool m_ownerShown = false;
    std::atomic<bool> m_cancel{false};
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    QString m_offeredVersion;
    CheckOutcome m_checkOutcome = CheckOutcome::Failed;
    TransferResult m_lastTransfer = TransferResult::Ok;
    SqlSourceSettings m_sql;
    FileSourceSettings m_file;
    WebSourceSettings m_web;
    FtpSourceSettings m_ftp;
};
