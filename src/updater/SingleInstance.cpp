#include "updater/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QPointer<SingleInstanceGuard>& held() {
    static QPointer<SingleInstanceGuard> guard;
    return guard;
}

const QByteArray RaiseRequest = "raise\n";

// Only a directory of our own, not a link, not open to others, may hold the guard: anyone who
// could write there could keep the program from starting or pose as the running instance.
bool isPrivateDirectory(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

bool makePrivateDirectory(const QString& path) {
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    }
    return isPrivateDirectory(path);
}

QString fileKey(const QString& title) {
    QString key = title;
    key.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return key.isEmpty() ? QStringLiteral("_") : key;
}

// Asks the holder to come forward. It may have taken the lock a moment ago and not be listening
// yet, so a refused connection is tried again for a short while.
void askHolderToRaise(const QString& title) {
    const QString path = SingleInstanceGuard::socketPath(title);
    for (int attempt = 0; attempt < 30; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(500)) {
            socket.write(RaiseRequest);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(500);
            return;
        }
        QThread::msleep(100);
    }
}

} // namespace

QString SingleInstanceGuard::directory() {
    const QString own = qEnvironmentVariable("SNIPDOCK_INSTANCE_DIR");
    if (!own.isEmpty())
        return own;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDirectory(runtime))
        return runtime;
    return QDir::tempPath() + QStringLiteral("/snipdock-") + QString::number(::geteuid());
}

QString SingleInstanceGuard::lockPath(const QString& title) {
    return directory() + QLatin1Char('/') + fileKey(title) + QStringLiteral(".lock");
}

QString SingleInstanceGuard::socketPath(const QString& title) {
    return directory() + QLatin1Char('/') + fileKey(title) + QStringLiteral(".socket");
}

SingleInstanceGuard::SingleInstanceGuard(const QString& title, std::unique_ptr<QLockFile> lock)
    : QObject(QCoreApplication::instance())
    , m_title(title)
    , m_lock(std::move(lock)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

SingleInstanceGuard* SingleInstanceGuard::current() {
    return held().data();
}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(const QString& title) {
    if (SingleInstanceGuard* guard = held().data()) {
        if (guard->m_title == title)
            return Outcome::Acquired;
        release();
    }
    if (!makePrivateDirectory(directory()))
        return Outcome::Unavailable;

    auto lock = std::make_unique<QLockFile>(lockPath(title));
    // Only a live holder counts; age alone never makes a running instance's lock stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return Outcome::Unavailable;
        askHolderToRaise(title);
        return Outcome::OtherInstance;
    }
    auto* guard = new SingleInstanceGuard(title, std::move(lock));
    guard->listen();
    held() = guard;
    return Outcome::Acquired;
}

void SingleInstanceGuard::release() {
    delete held().data();
    held() = nullptr;
}

bool SingleInstanceGuard::listen() {
    const QString path = socketPath(m_title);
    // We hold the lock, so a socket file there is left over from a crashed holder.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
    return true;
}

void SingleInstanceGuard::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (request.startsWith(RaiseRequest.trimmed()))
                Q_EMIT raiseRequested();
            socket->disconnectFromServer();
        });
    }
}
