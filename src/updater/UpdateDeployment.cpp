#include "updater/UpdateDeployment.h"

#include "updater/TAutoUpdater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <arpa/inet.h>

namespace {

bool isLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A DNS name: 1 to 253 characters, labels of 1 to 63 letters, digits and inner hyphens.
bool isDnsName(const QString& host) {
    if (host.isEmpty() || host.size() > 253)
        return false;
    qsizetype labelStart = 0;
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host.at(i) != u'.') {
            if (!isLetterOrDigit(host.at(i)) && host.at(i) != u'-')
                return false;
            continue;
        }
        const qsizetype length = i - labelStart;
        if (length < 1 || length > 63 || !isLetterOrDigit(host.at(labelStart)) || !isLetterOrDigit(host.at(i - 1)))
            return false;
        labelStart = i + 1;
    }
    return true;
}

bool isHostName(const QString& host) {
    // An IPv6 address; IPv4 ones pass as names.
    const QByteArray bytes = host.toLatin1();
    unsigned char address[16];
    if (!bytes.contains('\0') && inet_pton(AF_INET6, bytes.constData(), address) == 1)
        return true;
    return isDnsName(host);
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
