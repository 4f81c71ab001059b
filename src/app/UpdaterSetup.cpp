/*
 * Turns a deployment's settings into the updater's own and supplies the creation event that the
 * updater takes over. configureUpdater fills one settings record for each kind of source, picks
 * the kind to use, then hands over all four records and the general options. For a database source
 * it also registers a named Qt connection, which the updater is given by name only.
 */
#include "app/UpdaterSetup.h"

#include "updater/AutoUpdater.h"

#include <QDir>
#include <QSqlDatabase>
#include <QUrl>
#include <QWidget>

// Keeps a reference, so the window must outlive this object.
MainWindowCreation::MainWindowCreation(QWidget& window)
    : m_window(window) {
    // The window's own creation handler goes in first, so the updater keeps it and calls it.
    // It has nothing of its own to do.
    OnCreate = [](QObject*) {};
}

QWidget* MainWindowCreation::FormWidget() {
    return &m_window;
}

void configureUpdater(AutoUpdater& updater, const UpdateDeployment& deployment) {
    WebSourceSettings web;
    FtpSourceSettings ftp;
    FileSourceSettings file;
    SqlSourceSettings sql;
    // Without a host the web addresses and the FTP server stay at their defaults. The chosen
    // source is not looked at here, so an FTP deployment with a host gets its web record filled
    // too.
    if (!deployment.host.isEmpty()) {
        QUrl base;
        base.setScheme(deployment.scheme);
        base.setHost(deployment.host);
        // A port of 0 is left out and the scheme's usual one applies; 8443 would appear in both
        // addresses, since only the path is replaced between them.
        if (deployment.httpPort > 0)
            base.setPort(deployment.httpPort);
        base.setPath(QStringLiteral("/downloads/SnipdockUpdate.txt"));
        web.HttpFile = base.toString();
        base.setPath(QStringLiteral("/downloads/SnipdockTo.exe"));
        web.HttpUpdateFile = base.toString();
        ftp.Server = deployment.host;
    }
    ftp.Port = deployment.ftpPort;
    ftp.Username = deployment.ftpAccount;
    ftp.Dir = deployment.ftpFolder;
    ftp.FTPFile = deployment.ftpVersionFile;
    ftp.TargetFile = deployment.ftpVersionFile;
    ftp.UseTls = deployment.ftpTls;

    switch (deployment.source) {
    case UpdateDeployment::Source::Web:
        updater.UpdateType = UpdateSourceType::UseWeb;
        break;
    case UpdateDeployment::Source::Ftp:
        updater.UpdateType = UpdateSourceType::UseFTP;
        break;
    case UpdateDeployment::Source::Folder:
        updater.UpdateType = UpdateSourceType::UseFile;
        // filePath only joins the names and does not look whether the files exist.
        if (!deployment.folder.isEmpty()) {
            const QDir folder(deployment.folder);
            file.CheckFile = folder.filePath(QStringLiteral("SnipdockUpdate.txt"));
            file.UpdatedFile = folder.filePath(QStringLiteral("SnipdockTo.exe"));
        }
        break;
    case UpdateDeployment::Source::Database:
        updater.UpdateType = UpdateSourceType::UseSql;
        sql.TableToUse = deployment.table;
        sql.DownloadField = deployment.buildColumn;
        sql.FileNameField = deployment.fileNameColumn;
        sql.VersionField = deployment.versionColumn;
        sql.UploadDateField = deployment.uploadDateColumn;
        sql.SignatureField = deployment.signatureColumn;
        // A deployment with a problem registers no connection and leaves ConnectiontoUse unset;
        // the text itself goes over in DeploymentProblem below.
        if (deployment.problem.isEmpty()) {
            const QString name = UpdateDatabaseConnectionName();
            // On a repeated call the name is taken, so the old connection is dropped first; no
            // query or handle may still be using it.
            if (QSqlDatabase::contains(name))
                QSqlDatabase::removeDatabase(name);
            // This only registers the connection. Connect options count when it is opened, so they
            // are set before that.
            QSqlDatabase db = QSqlDatabase::addDatabase(deployment.driver, name);
            db.setDatabaseName(deployment.database);
            if (!deployment.host.isEmpty())
                db.setHostName(deployment.host);
            if (deployment.dbPort > 0)
                db.setPort(deployment.dbPort);
            db.setUserName(deployment.dbUser);
            // No password: the driver finds it in its own place (~/.pgpass for PostgreSQL).
            if (deployment.driver == QLatin1String("QPSQL"))
                db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            else if (deployment.driver == QLatin1String("QSQLITE"))
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            sql.ConnectiontoUse = name;
        }
        break;
    }
    updater.setWebProperties(web);
    updater.setFTPProperties(ftp);
    updater.setFileProperties(file);
    updater.setSqlProperties(sql);
    updater.DontAskToUpdate = deployment.dontAskToUpdate;
    updater.CheckIntervals = 5;
    updater.DoCreateMutex = true;
    updater.SignaturePublicKey = deployment.publicKey;
    updater.UpdateTimeoutSeconds = deployment.timeoutSeconds;
    updater.TrustedCaFile = deployment.caFile;
    updater.DeploymentProblem = deployment.problem;
}
