#pragma once

#include <QString>

// Where a deployment points the updater. Nothing is built in: the values come from the build
// options (SNIPDOCK_UPDATE_*) and, over those, from the settings file beside the executable.
// No password is ever part of it: the FTP password comes from ~/.netrc, the database password
// from the driver's own place (~/.pgpass for PostgreSQL).
struct UpdateDeployment {
    enum class Source { Web, Ftp, Folder, Database };

    // A settings file or a built-in host says where to look; without either there is nothing
    // to check and nothing is said.
    bool configured = false;
    // Why the settings cannot be used, as one sentence for the user; empty when they can.
    QString problem;

    Source source = Source::Web;
    QString host; // web, FTP or database server; empty: none
    QString scheme = QStringLiteral("https");
    int httpPort = 0; // 0: the scheme's default
    int ftpPort = 21;
    QString ftpAccount;
    QString ftpFolder = QStringLiteral("/tidewell/downloads/");
    QString ftpVersionFile = QStringLiteral("SnipdockUpdate.txt");
    bool ftpTls = true;
    QString folder;   // folder source: holds the version file, the build and its signature
    QString driver;   // database source: Qt SQL driver name
    QString database; // database name, or the file for SQLite
    int dbPort = 0;   // 0: the driver's default
    QString dbUser;
    QString table = QStringLiteral("builds");
    QString buildColumn = QStringLiteral("build");
    QString fileNameColumn = QStringLiteral("filename");
    QString versionColumn = QStringLiteral("version");
    QString uploadDateColumn = QStringLiteral("uploaded");
    QString signatureColumn = QStringLiteral("signature");

    QString publicKey;            // minisign public key (base64 line) that new builds are signed with
    bool dontAskToUpdate = false; // install a newer signed build without asking
    int timeoutSeconds = 300;     // for the check and the download together
    QString caFile;               // certificates trusted instead of the system's (web, FTPS)
};

// "snipdock-update.ini"
QString UpdateDeploymentFileName();

// The build's defaults overlaid with the [Update] section of the file at path (when it
// exists), checked: problem says what makes them unusable. A host that is not a plain host
// name or address counts as none.
UpdateDeployment ReadUpdateDeployment(const QString& path);

// The deployment of the running program: the settings file beside the executable.
UpdateDeployment ReadInstalledUpdateDeployment();

// The name of the database connection that a deployment's database source is reached by.
QString UpdateDatabaseConnectionName();
