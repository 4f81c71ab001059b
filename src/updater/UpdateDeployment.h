#pragma once

#include <QString>

class TAutoUpdater;

// Where a deployment points the updater. Nothing is built in: the values come from the build
// options (SNIPDOCK_UPDATE_*) and, over those, from the settings file beside the executable.
// No password is ever part of it: the FTP password comes from the user's ~/.netrc.
struct UpdateDeployment {
    QString host;     // host name or address of the update server; empty: no update checks
    int httpPort = 0; // 0: the scheme's default
    int ftpPort = 21;
    QString ftpAccount;
    QString publicKey;            // minisign public key (base64 line) that new builds are signed with
    bool dontAskToUpdate = false; // install a newer signed build without asking
};

// "snipdock-update.ini"
QString UpdateDeploymentFileName();

// The build's defaults overlaid with the [Update] section of the file at path (when it
// exists). A host that is not a plain host name or address counts as none.
UpdateDeployment ReadUpdateDeployment(const QString& path);

// The deployment of the running program: the settings file beside the executable.
UpdateDeployment ReadInstalledUpdateDeployment();

// Gives updater the settings of the main window's AutoUpdater1 for this deployment: the web
// source on http://<host>/downloads/, FTP settings for the same host, five hours between
// checks, one instance only, the signing key and whether to ask before installing.
void ConfigureAutoUpdater1(TAutoUpdater& updater, const UpdateDeployment& deployment);
