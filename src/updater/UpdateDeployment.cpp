#include "updater/UpdateDeployment.h"

#include "updater/TAutoUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <arpa/inet.h>

namespace {

bool isHostName(const QString& host) {
    // An IPv6 address; IPv4 ones pass as names.
    const QByteArray bytes = host.toLatin1();
    unsigned char address[16];
    if (!bytes.contains('\0') && inet_pton(AF_INET6, bytes.constData(), address) == 1)
        return true;
    static const QRegularExpression name(QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                                                        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(host).hasMatch();
}

int portOr(const QVariant& value, int fallback) {
    bool ok = false;
    const int port = value.toString().trimmed().toInt(&ok);
    return ok && port >= 0 && port <= 65535 ? port : fallback;
}

} // namespace

QString UpdateDeploymentFileName() {
    return QStringLiteral("snipdock-update.ini");
}

UpdateDeployment ReadUpdateDeployment(const QString& path) {
    UpdateDeployment deployment;
    deployment.host = QStringLiteral(SNIPDOCK_UPDATE_HOST);
    deployment.httpPort = SNIPDOCK_UPDATE_HTTP_PORT;
    deployment.ftpPort = SNIPDOCK_UPDATE_FTP_PORT;
    deployment.ftpAccount = QStringLiteral(SNIPDOCK_UPDATE_FTP_ACCOUNT);
    deployment.publicKey = QStringLiteral(SNIPDOCK_UPDATE_PUBLIC_KEY);

    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Update"));
        if (file.contains(QStringLiteral("Host")))
            deployment.host = file.value(QStringLiteral("Host")).toString().trimmed();
        deployment.httpPort = portOr(file.value(QStringLiteral("HttpPort")), deployment.httpPort);
        deployment.ftpPort = portOr(file.value(QStringLiteral("FtpPort")), deployment.ftpPort);
        if (file.contains(QStringLiteral("FtpAccount")))
            deployment.ftpAccount = file.value(QStringLiteral("FtpAccount")).toString().trimmed();
        if (file.contains(QStringLiteral("PublicKey")))
            deployment.publicKey = file.value(QStringLiteral("PublicKey")).toString().trimmed();
        deployment.dontAskToUpdate = file.value(QStringLiteral("DontAskToUpdate"), false).toBool();
        // A "Password" key is ignored on purpose: passwords belong in ~/.netrc.
        file.endGroup();
    }
    if (!isHostName(deployment.host))
        deployment.host.clear();
    return deployment;
}

UpdateDeployment ReadInstalledUpdateDeployment() {
    return ReadUpdateDeployment(QDir(QCoreApplication::applicationDirPath()).filePath(UpdateDeploymentFileName()));
}

void ConfigureAutoUpdater1(TAutoUpdater& updater, const UpdateDeployment& deployment) {
    updater.UpdateType = tUpdateType::UseWeb;
    tWebProps web;
    tFTPProps ftp;
    if (!deployment.host.isEmpty()) {
        QUrl base;
        base.setScheme(QStringLiteral("http"));
        base.setHost(deployment.host);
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
    ftp.Dir = QStringLiteral("/tidewell/downloads/");
    ftp.FTPFile = QStringLiteral("SnipdockUpdate.txt");
    ftp.TargetFile = QStringLiteral("SnipdockUpdate.txt");
    updater.setWebProperties(web);
    updater.setFTPProperties(ftp);
    updater.DontAskToUpdate = deployment.dontAskToUpdate;
    updater.CheckIntervals = 5;
    updater.DoCreateMutex = true;
    updater.SignaturePublicKey = deployment.publicKey;
}
