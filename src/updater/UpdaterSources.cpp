// The check and fetch steps of AutoUpdater and the four sources they read.
#include "updater/AutoUpdater.h"
#include "updater/Downloads.h"
#include "updater/Install.h"
#include "updater/Signature.h"
#include "updater/UpdaterDialogs.h"
#include "updater/VersionNumber.h"
#include "updater/VersionStamp.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

// Appended to the complete file name of a build: the signature of "snipdock" is looked for as
// "snipdock.minisig".
const QString SignatureSuffix = QStringLiteral(".minisig");
const QString SetupRefused = QStringLiteral("The update transfer could not be made safely: the installed libcurl "
                                            "refused one of its safety options. Nothing was downloaded.");

// A connection of its own for this thread: a QSqlDatabase may only be used by the thread that
// opened it, and the steps run on worker threads.
class ThreadConnection {
public:
    // Clones the settings of the named connection and opens the copy. The running number gives
    // each clone a name of its own (snipdock-updater-0, then -1), because Qt replaces an existing
    // connection when a name is used twice.
    explicit ThreadConnection(const QString& name) {
        if (name.isEmpty() || !QSqlDatabase::contains(name))
            throw SnipdockError(QStringLiteral("The database connection \"%1\" does not exist.").arg(name));
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("snipdock-updater-%1").arg(counter.fetch_add(1));
        m_db = QSqlDatabase::cloneDatabase(name, m_name);
        if (!m_db.open()) {
            const QString message = m_db.lastError().text();
            // The destructor does not run when a constructor throws, so the clone is unregistered
            // here. The error text was copied first, since release drops the handle it came from.
            release();
            throw SnipdockError(message);
        }
    }
    ~ThreadConnection() { release(); }
    ThreadConnection(const ThreadConnection&) = delete;
    ThreadConnection& operator=(const ThreadConnection&) = delete;

    QSqlDatabase& db() { return m_db; }

    // SQLite and PostgreSQL (and their kin) speak LIMIT; the others "top 1".
    bool usesLimit() const {
        const QString driver = m_db.driverName();
        return driver == QLatin1String("QSQLITE") || driver == QLatin1String("QPSQL") ||
               driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB");
    }

    // A table or column name from the settings: a plain identifier, quoted for the driver.
    QString identifier(const QString& name, QSqlDriver::IdentifierType type) const {
        // SQL placeholders stand for values only, so these names go into the query text itself and
        // are limited to 1 to 128 letters, digits and underscores, not starting with a digit.
        // "builds" passes; "public.builds" is refused for its dot.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
        if (!plain.match(name).hasMatch())
            throw SnipdockError(QStringLiteral("\"%1\" is not a valid table or column name.").arg(name));
        return m_db.driver()->escapeIdentifier(name, type);
    }

private:
    void release() {
        if (m_name.isEmpty())
            return;
        m_db.close();
        // Qt wants no handle left on a connection when it is removed, so m_db is emptied before
        // removeDatabase. Queries on this connection must be gone by then too.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        // The empty name marks the connection as released, which makes a second call do nothing.
        m_name.clear();
    }

    QString m_name;
    QSqlDatabase m_db;
};

QString tooLargeText(qint64 maxBytes) {
    return QStringLiteral("The new version is larger than %1 bytes; it was not installed.").arg(maxBytes);
}

QByteArray readWholeFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SnipdockError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    if (file.size() > maxBytes)
        throw SnipdockError(tooLargeText(maxBytes));
    // Asks for one byte more than allowed, so a file that grew after the size check, or reports no
    // true size, is still noticed: with a limit of 10, an eleventh byte means too large.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        throw SnipdockError(tooLargeText(maxBytes));
    if (file.error() != QFileDevice::NoError)
        throw SnipdockError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return bytes;
}

} // namespace

// Callers append a file name directly to this, so the path has to end with a slash.
QString AutoUpdater::GetTempDir() const {
    return GetTempDirPath();
}

// The deadline is a point in time, not a duration, so all transfers of a run share it: of 300
// seconds, a check that used 40 leaves 260. The cancel flag goes along as a pointer, so a click
// during a transfer is visible to it, and this object must outlive the transfer.
TransferLimits AutoUpdater::transferLimits() const {
    TransferLimits limits;
    limits.maxBytes = MaxBuildBytes;
    limits.deadline = m_deadline;
    limits.cancel = &m_cancel;
    limits.caFile = TrustedCaFile;
    return limits;
}

void AutoUpdater::CancelRun() {
    // Only raises the flag; the worker ends by itself when it next looks. RunUpdate lowers it
    // again before the next check starts.
    m_cancel.store(true);
}

bool AutoUpdater::DownloadUrlToFile(const QString& url, const QString& path) {
    // The result is kept because callers get only true or false; CheckForUpdate and FetchUpdate
    // read the reason for a failure from m_lastTransfer afterwards.
    m_lastTransfer = DownloadUrl(url, path, transferLimits());
    return m_lastTransfer == TransferResult::Ok;
}

// Failures that are no plain "not there" are said; those are quiet, as a check without network.
void AutoUpdater::reportTransfer(TransferResult result, const QString& what) const {
    switch (result) {
    case TransferResult::SetupRefused:
        UpdaterDialogs::showError(SetupRefused);
        return;
    case TransferResult::TooLarge:
        UpdaterDialogs::showError(
            QStringLiteral("%1 is larger than %2 bytes; it was not downloaded.").arg(what).arg(MaxBuildBytes));
        return;
    // A timeout during the web check stays quiet here, while FetchUpdate has its own message for
    // one during the download of the build.
    case TransferResult::Ok:
    case TransferResult::Failed:
    case TransferResult::TimedOut:
    case TransferResult::Cancelled:
        return;
    }
}

bool AutoUpdater::WebDownloadCheckFile() {
    if (UpdateType != UpdateSourceType::UseWeb)
        return false;
    const QString temp = GetTempDir();
    m_file.CheckFile = temp + ExtractUrlFileName(m_web.HttpFile);
    // Nothing has been downloaded to this path yet; WebDownloadUpdateFile fills it once the offer
    // has been accepted.
    m_file.UpdatedFile = temp + ExecutableName();
    return DownloadUrlToFile(m_web.HttpFile, m_file.CheckFile);
}

bool AutoUpdater::WebDownloadUpdateFile() {
    if (UpdateType != UpdateSourceType::UseWeb)
        return false;
    const QString target = GetTempDir() + ExecutableName();
    m_file.UpdatedFile = target;
    // A signature left from an earlier run must not stand in for a missing one.
    QFile::remove(target + SignatureSuffix);
    // The build comes first; if it fails, its signature is not requested and m_lastTransfer still
    // tells FetchUpdate why.
    if (!DownloadUrlToFile(m_web.HttpUpdateFile, target))
        return false;
    // This is Ok at this point. It is put back only if the signature transfer ends as Failed, so
    // the build goes on to be refused for its missing signature. A timeout or a cancel of the
    // signature transfer stays in m_lastTransfer and makes this method return false.
    const TransferResult build = m_lastTransfer;
    // A missing signature is refused by the check that follows.
    if (!DownloadUrlToFile(m_web.HttpUpdateFile + SignatureSuffix, target + SignatureSuffix) &&
        m_lastTransfer == TransferResult::Failed)
        m_lastTransfer = build;
    return m_lastTransfer == TransferResult::Ok;
}

bool AutoUpdater::FtpDownloadFile(const QString& server, const QString& user, const QString& password, qint32 port,
                                  const QString& dir, const QString& remoteName, const QString& localName) {
    // The local file stays inside the private directory.
    if (localName.isEmpty() || localName.contains(QLatin1Char('/')) || localName == QLatin1String(".") ||
        localName == QLatin1String(".."))
        return false;
    FtpRequest request;
    request.server = server;
    // Keeps the low 16 bits, the width of a port number: 21 stays 21, and 65557 would also become
    // 21.
    request.port = quint16(quint32(port) & 0xffff);
    request.user = user;
    request.password = password;
    request.dir = dir;
    request.remoteName = remoteName;
    request.localPath = GetTempDir() + localName;
    // Server, account and paths come from the caller, but TLS is taken from the FTP settings for
    // every transfer.
    request.tls = m_ftp.UseTls;
    request.limits = transferLimits();
    switch (FtpDownload(request)) {
    case FtpResult::Ok:
        return true;
    case FtpResult::NoSession:
        UpdaterDialogs::showMessage(QStringLiteral("Unable to get access to WinInet.Dll"));
        return false;
    case FtpResult::HostUnavailable:
        UpdaterDialogs::showMessage(QStringLiteral("Host \"%1\" is not available").arg(server));
        return false;
    case FtpResult::NoDirectory:
        UpdaterDialogs::showMessage(QStringLiteral("Cannot set directory to %1.").arg(dir));
        return false;
    case FtpResult::NoFile:
        UpdaterDialogs::showMessage(QStringLiteral("Cannot find file ") + remoteName);
        return false;
    case FtpResult::PlainTextRefused:
        UpdaterDialogs::showMessage(
            QStringLiteral("Snipdock does not send the FTP password of \"%1\" unencrypted. Use an FTPS server "
                           "(FtpTls=true in snipdock-update.ini), or log in anonymously.")
                .arg(user));
        return false;
    case FtpResult::SetupRefused:
        reportTransfer(TransferResult::SetupRefused, remoteName);
        return false;
    case FtpResult::TooLarge:
        reportTransfer(TransferResult::TooLarge, remoteName);
        return false;
    // These end without a box; the caller learns only that there is no file.
    case FtpResult::OpenFailed:
    case FtpResult::LocalFailed:
    case FtpResult::ReadFailed:
    case FtpResult::TimedOut:
    case FtpResult::Cancelled:
        return false;
    }
    return false;
}

// Takes the version from the version file's line or, when that cannot be read, from the version
// record of the build at UpdatedFile. The text is not checked here: decide drops one that holds no
// version.
AutoUpdater::Offer AutoUpdater::offerFromVersionFile() const {
    Offer offer;
    QString line;
    if (ReadVersionFileLine(m_file.CheckFile, &line))
        offer.text = line;
    else
        offer.text = GetFileVersionText(m_file.UpdatedFile);
    return offer;
}

// Offers the row with the latest upload date for this executable's file name, which need not be
// the one with the highest version; decide compares the version afterwards. The ID column has a
// fixed name, the others come from the settings.
AutoUpdater::Offer AutoUpdater::offerFromDatabase() const {
    Offer offer;
    ThreadConnection connection(m_sql.ConnectiontoUse);
    const QString table = connection.identifier(m_sql.TableToUse, QSqlDriver::TableName);
    const QString date = connection.identifier(m_sql.UploadDateField, QSqlDriver::FieldName);
    const QString version = connection.identifier(m_sql.VersionField, QSqlDriver::FieldName);
    const QString fileName = connection.identifier(m_sql.FileNameField, QSqlDriver::FieldName);
    const bool limit = connection.usesLimit();
    // Three lines, as the published query reads; SQLite and PostgreSQL take LIMIT instead of top.
    const QString text = (limit ? QStringLiteral("Select ID, ") : QStringLiteral("Select top 1 ID, ")) +
                         QLatin1Char('\n') + date + QStringLiteral(", ") + version + QStringLiteral(", ") + fileName +
                         QLatin1Char('\n') + QStringLiteral(" from ") + table + QStringLiteral(" where ") + fileName +
                         QStringLiteral(" = :FLN order by ") + date + QStringLiteral(" desc") +
                         (limit ? QStringLiteral(" LIMIT 1") : QString());
    // With SQLite and the default names the text reads: Select ID, "uploaded", "version",
    // "filename" from "builds" where "filename" = :FLN order by "uploaded" desc LIMIT 1. The query
    // is declared after the connection so that it is destroyed before the connection is removed.
    QSqlQuery query(connection.db());
    if (!query.prepare(text))
        throw SnipdockError(query.lastError().text());
    query.bindValue(QStringLiteral(":FLN"), ExecutableName());
    if (!query.exec())
        throw SnipdockError(query.lastError().text());
    if (query.next()) {
        const QVariant id = query.value(0);
        // A null ID, or one that is no number, becomes 0, and only a positive ID counts as an
        // offer.
        offer.rowId = id.isNull() ? 0 : id.toInt();
        if (offer.rowId > 0) {
            // Columns count from 0 in the order selected: ID, date, version, file name.
            offer.text = query.value(2).toString();
            return offer;
        }
    }
    offer.none = true;
    return offer;
}

// Turns an offer into m_checkOutcome and DoUpdate. RunUpdate writes the time stamp after
// NothingNewer, Declined or Cancelled, so those wait for the interval, whereas an outcome left at
// Failed is tried again at the next start.
void AutoUpdater::decide(const Offer& offer, const QString& currentText) {
    if (offer.none) {
        m_checkOutcome = CheckOutcome::NothingNewer;
        return;
    }
    // A version file that cannot be read or holds no version: try again at the next start.
    if (!ParseVersion(offer.text))
        return;
    if (!ParseVersion(currentText)) {
        // No build can be shown to be newer than one without a version.
        qWarning("Snipdock: the running program has no version record; no update is offered");
        m_checkOutcome = CheckOutcome::NothingNewer;
        return;
    }
    if (!IsNewerVersion(offer.text, currentText)) {
        m_checkOutcome = CheckOutcome::NothingNewer;
        return;
    }
    // Both values are for the fetch step: readDatabaseBuild selects this row, and the build must
    // later carry exactly this version text.
    UpdateRowId = offer.rowId;
    m_offeredVersion = offer.text;
    if (DontAskToUpdate) {
        DoUpdate = true;
    } else {
        const QString question = QStringLiteral("A new version exists. Do you want to update from ") + currentText +
                                 QStringLiteral(" to ") + offer.text + QStringLiteral(" ?");
        // The worker blocks here until the question is answered; WaitUntilDone keeps the
        // user-interface thread processing events, without which the box could not appear.
        const Dialogs::Answer answer = UpdaterDialogs::ask(
            question, Dialogs::Answers(Dialogs::Answer::Yes | Dialogs::Answer::No), Dialogs::Answer::Yes);
        if (answer == Dialogs::Answer::Yes)
            DoUpdate = true;
        else if (answer == Dialogs::Answer::No)
            DoUpdate = false;
    }
    // An answer that is neither Yes nor No leaves DoUpdate as RunUpdate set it, false, and so
    // counts as Declined.
    m_checkOutcome = DoUpdate ? CheckOutcome::Accepted : CheckOutcome::Declined;
}

void AutoUpdater::CheckForUpdate() {
    // Holds until decide or a cancel sets something else, so an exception or an unreadable version
    // leaves the check marked as failed.
    m_checkOutcome = CheckOutcome::Failed;
    try {
        const QString currentText = GetFileVersionText(ExecutablePath);
        Offer offer;

        // FTP fetches the version file, the build and its signature during the check already;
        // FetchUpdate then only reads the local copies.
        if (UpdateType == UpdateSourceType::UseFTP) {
            const QString temp = GetTempDir();
            const QString exe = ExecutableName();
            if (FtpDownloadFile(m_ftp.Server, m_ftp.Username, m_ftp.Password, m_ftp.Port, m_ftp.Dir, m_ftp.FTPFile,
                                m_ftp.TargetFile))
                m_file.CheckFile = temp + ExtractUrlFileName(m_ftp.TargetFile);
            // Removed before the build is fetched, so that an older signature cannot be paired
            // with the new build.
            QFile::remove(temp + exe + SignatureSuffix);
            if (!RunCancelled() &&
                FtpDownloadFile(m_ftp.Server, m_ftp.Username, m_ftp.Password, m_ftp.Port, m_ftp.Dir, exe, exe)) {
                m_file.UpdatedFile = temp + exe;
                // The result is not looked at: without this file the build reaches
                // VerifyBuildSignature with an empty signature.
                FtpDownloadFile(m_ftp.Server, m_ftp.Username, m_ftp.Password, m_ftp.Port, m_ftp.Dir,
                                exe + SignatureSuffix, exe + SignatureSuffix);
            }
        }

        // The web download runs as part of this condition. When it fails, control falls to the
        // last branch, where m_lastTransfer still holds the reason.
        if (UpdateType == UpdateSourceType::UseFile || UpdateType == UpdateSourceType::UseFTP ||
            (UpdateType == UpdateSourceType::UseWeb && WebDownloadCheckFile()))
            offer = offerFromVersionFile();
        else if (UpdateType == UpdateSourceType::UseSql)
            offer = offerFromDatabase();
        else if (UpdateType == UpdateSourceType::UseWeb)
            reportTransfer(m_lastTransfer, ExtractUrlFileName(m_web.HttpFile));

        // Looked at before decide, so that no question is asked after a Cancel even if an offer
        // was found.
        if (RunCancelled()) {
            m_checkOutcome = CheckOutcome::Cancelled;
            return;
        }
        // The lock stays held while decide waits for the user's answer; code on the user-interface
        // thread that took it while the box is open would deadlock.
        QMutexLocker lock(&UpdateLock());
        decide(offer, currentText);
    } catch (const std::exception& error) {
        UpdaterDialogs::showFailure(error);
    }
}

// Leaves signature untouched when there is no signature file; FetchUpdate passes it in empty, and
// judging it is left to VerifyBuildSignature.
QByteArray AutoUpdater::readFileBuild(const QString& path, QByteArray* signature) const {
    QByteArray bytes = readWholeFile(path, MaxBuildBytes);
    QFile signatureFile(path + SignatureSuffix);
    if (signatureFile.open(QIODevice::ReadOnly))
        *signature = signatureFile.read(qint64{64} * 1024);
    return bytes;
}

// Reads the row that decide recorded rather than the newest one, so a build published while the
// question was open is not taken in its place.
QByteArray AutoUpdater::readDatabaseBuild(QByteArray* signature) const {
    ThreadConnection connection(m_sql.ConnectiontoUse);
    const QString table = connection.identifier(m_sql.TableToUse, QSqlDriver::TableName);
    const QString download = connection.identifier(m_sql.DownloadField, QSqlDriver::FieldName);
    QString columns = download;
    if (!m_sql.SignatureField.isEmpty())
        columns += QStringLiteral(", ") + connection.identifier(m_sql.SignatureField, QSqlDriver::FieldName);
    const bool limit = connection.usesLimit();
    const QString text = (limit ? QStringLiteral("Select ") : QStringLiteral("Select top 1 ")) + columns +
                         QStringLiteral(" from ") + table + QStringLiteral(" Where ID = ") +
                         QString::number(UpdateRowId) + (limit ? QStringLiteral(" LIMIT 1") : QString());
    QSqlQuery query(connection.db());
    if (!query.exec(text))
        throw SnipdockError(query.lastError().text());
    // The row can have been deleted between check and fetch, which use separate connections.
    if (!query.next())
        throw SnipdockError(QStringLiteral("The offered version (row %1) is no longer in the table.").arg(UpdateRowId));
    QByteArray bytes = query.value(0).toByteArray();
    if (bytes.size() > MaxBuildBytes)
        throw SnipdockError(tooLargeText(MaxBuildBytes));
    if (!m_sql.SignatureField.isEmpty())
        *signature = query.value(1).toByteArray();
    return bytes;
}

// The version record inside the verified bytes decides, not what the version file said.
void AutoUpdater::checkBuildVersion(const QByteArray& bytes) const {
    const QString built = GetVersionTextOf(bytes);
    if (built.isEmpty())
        throw SignatureError(QStringLiteral("The new build has no version record; it was not installed."));
    // The texts are compared as they stand, not as numbers: an offered "1.2" and a build marked
    // "1.2.0" do not match.
    if (built != m_offeredVersion)
        throw SignatureError(
            QStringLiteral("The new build is version %1, not the offered version %2; it was not installed.")
                .arg(built, m_offeredVersion));
    // The comparison in decide rested on the announced version; this one uses the build's own
    // record against the executable as it is on disk now.
    const QString running = GetFileVersionText(ExecutablePath);
    if (!IsNewerVersion(built, running))
        throw SignatureError(
            QStringLiteral("The new build (version %1) is not newer than the running version %2; it was not "
                           "installed.")
                .arg(built, running.isEmpty() ? QStringLiteral("(unknown)") : running));
}

// Whatever the source, the build ends up in memory as bytes, and those same bytes are verified and
// then installed, so a later change to the downloaded file has no effect. The checks run in order:
// signature, trusted comment, version record.
bool AutoUpdater::FetchUpdate(const QString& target) {
    try {
        QByteArray bytes;
        QByteArray signature;
        QString publishedName;
        if (UpdateType == UpdateSourceType::UseFile || UpdateType == UpdateSourceType::UseFTP ||
            (UpdateType == UpdateSourceType::UseWeb && WebDownloadUpdateFile())) {
            bytes = readFileBuild(m_file.UpdatedFile, &signature);
            // The name the build was published under, which its signature names.
            publishedName = UpdateType == UpdateSourceType::UseWeb ? ExtractUrlFileName(m_web.HttpUpdateFile)
                                                                   : QFileInfo(m_file.UpdatedFile).fileName();
        } else if (UpdateType == UpdateSourceType::UseSql) {
            bytes = readDatabaseBuild(&signature);
            publishedName = ExecutableName();
        } else {
            // For the web source this is reached when WebDownloadUpdateFile returned false. A
            // cancel or a plain failure ends without a box; the other reasons are worded here.
            switch (m_lastTransfer) {
            case TransferResult::SetupRefused:
                throw SnipdockError(SetupRefused);
            case TransferResult::TimedOut:
                throw SnipdockError(QStringLiteral("The new version did not arrive within %1 seconds; nothing was "
                                                   "installed.")
                                        .arg(UpdateTimeoutSeconds));
            case TransferResult::TooLarge:
                throw SnipdockError(tooLargeText(MaxBuildBytes));
            case TransferResult::Ok:
            case TransferResult::Failed:
            case TransferResult::Cancelled:
                break;
            }
            return false;
        }
        if (RunCancelled())
            return false;
        // Nothing reaches the target unless it is the maker's build of the offered version,
        // unaltered, and newer than the one running.
        const QByteArray trustedComment = VerifyBuildSignature(bytes, signature, SignaturePublicKey);
        // RunUpdate clears the version at the start of a run and decide sets it for a newer build,
        // so a fetch without a preceding offer stops here.
        if (m_offeredVersion.isEmpty())
            throw SignatureError(QStringLiteral("No version has been offered; nothing was installed."));
        CheckTrustedComment(trustedComment, publishedName, m_offeredVersion);
        checkBuildVersion(bytes);
        // The last look at the cancel flag: once InstallBuild has been called, a Cancel no longer
        // stops this step.
        if (RunCancelled())
            return false;
        InstallBuild(target, bytes, BackupPathFor(target));
        return true;
    } catch (const std::exception& error) {
        // Refused builds and failed reads or installs all end here as one box and a false result,
        // after which RunUpdate writes the stamp and the running program carries on.
        UpdaterDialogs::showFailure(error);
        return false;
    }
}
