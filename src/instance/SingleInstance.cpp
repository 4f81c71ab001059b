#include "instance/SingleInstance.h"

#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Creates the folder (and what is missing above it) for this user only. A folder of ours that
// someone opened up is closed again; a link or another user's folder is never used.
bool makePrivateDirectory(const QString& path) {
    PrivateFiles::makePath(path);
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 0077) != 0)
        ::chmod(encoded.constData(), 0700);
    return isPrivateDirectory(path);
}

// The title with every character but ASCII letters, digits, ".", "_" and "-" made a "_".
QString fileKey(const QString& title) {
    QString key;
    key.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'.' || c == u'_' || c == u'-';
        key += plain ? c : QChar(u'_');
        // A character outside the BMP is one character, not two.
        if (c.isHighSurrogate() && i + 1 < title.size() && title.at(i + 1).isLowSurrogate())
            ++i;
    }
    return key.isEmpty() ? QStringLiteral("_") : key;
}

// The socket's address; false when the path is too long for one.
bool socketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return true;
}

// Connects a non-blocking socket, waiting for the connection at most until the deadline.
bool connectWithin(int fd, const sockaddr_un& address, const QDeadlineTimer& deadline) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    return ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) == 1 &&
           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Asks the holder to come forward. It may have taken the lock a moment ago and not be listening
// yet, so a refused connection is tried again for a short while; a holder that is stopped or
// hangs cannot keep this start waiting longer than RaiseTimeoutMs. A plain Unix socket: this runs
// before the window shows, and Qt's network module would cost every start-up its load time.
void askHolderToRaise(const QString& title) {
    sockaddr_un address{};
    if (!socketAddress(SingleInstanceGuard::socketPath(title), address))
        return;
    QDeadlineTimer deadline(SingleInstanceGuard::RaiseTimeoutMs);
    while (!deadline.hasExpired()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
        if (connectWithin(fd, address, deadline)) {
            // One short line into the socket's buffer; never waits for the holder to read it.
            (void)!::send(fd, RaiseRequest.constData(), std::size_t(RaiseRequest.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            return;
        }
        ::close(fd);
        QThread::msleep(100);
    }
}

} // namespace

QString SingleInstanceGuard::directory() {
    QString own = qEnvironmentVariable("SNIPDOCK_INSTANCE_DIR");
    if (!own.isEmpty())
        return own;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDirectory(runtime))
        return runtime;
    // A folder inside the user's home, where no other user can put anything first (a shared
    // folder such as /tmp can be taken by anyone). Named after the machine: a home shared by
    // several machines must not let one machine's instance stop another's.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/snipdock/instance-") + fileKey(QSysInfo::machineHostName());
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
    // The notifiers go before the descriptors they watch.
    qDeleteAll(findChildren<QSocketNotifier*>());
    qDeleteAll(findChildren<QTimer*>());
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it)
        ::close(it.key());
    if (m_serverFd >= 0) {
        ::close(m_serverFd);
        ::unlink(QFile::encodeName(socketPath(m_title)).constData());
    }
    if (m_lock)
        m_lock->unlock();
}

SingleInstanceGuard* SingleInstanceGuard::current() {
    return held().data();
}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(const QString& title, bool raiseHolder) {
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
        if (raiseHolder)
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
    sockaddr_un address{};
    if (!socketAddress(socketPath(m_title), address))
        return false;
    // We hold the lock, so a socket file there is left over from a crashed holder.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Only this user may connect, whatever the directory allows.
    const mode_t oldMask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_serverFd = fd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SingleInstanceGuard::acceptConnections);
    return true;
}

void SingleInstanceGuard::acceptConnections() {
    for (;;) {
        const int client = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // Only so many at once; a start that finds no room simply ends, as with a holder that
        // does not answer.
        if (m_clients.size() >= MaxClients) {
            ::close(client);
            continue;
        }
        Client state;
        state.reader = new QSocketNotifier(client, QSocketNotifier::Read, this);
        connect(state.reader, &QSocketNotifier::activated, this, [this, client] { readClient(client); });
        // A connection that sends nothing, or takes nothing of its reply, is not kept.
        state.deadline = new QTimer(this);
        state.deadline->setSingleShot(true);
        connect(state.deadline, &QTimer::timeout, this, [this, client] {
            if (const auto found = m_clients.constFind(client); found != m_clients.cend() && !found->reply.isEmpty())
                qWarning("Snipdock: dropped a connection on the instance socket that did not take its reply");
            dropClient(client);
        });
        state.deadline->start(ClientTimeoutMs);
        m_clients.insert(client, state);
    }
}

void SingleInstanceGuard::dropClient(int client) {
    const auto found = m_clients.find(client);
    if (found == m_clients.end())
        return;
    for (QObject* part : {static_cast<QObject*>(found->reader), static_cast<QObject*>(found->writer),
                          static_cast<QObject*>(found->deadline)}) {
        if (auto* notifier = qobject_cast<QSocketNotifier*>(part))
            notifier->setEnabled(false);
        if (auto* timer = qobject_cast<QTimer*>(part))
            timer->stop();
        if (part != nullptr)
            part->deleteLater();
    }
    m_clients.erase(found);
    ::close(client);
}

void SingleInstanceGuard::readClient(int client) {
    const auto found = m_clients.find(client);
    if (found == m_clients.end() || !found->reply.isEmpty())
        return;
    QByteArray& request = found->request;
    const qsizetype limit = 4 + qsizetype(MaxRequestBytes);
    char buffer[4096];
    ssize_t got = 0;
    while (request.size() <= limit && (got = ::read(client, buffer, sizeof buffer)) > 0)
        request.append(buffer, qsizetype(got));
    const bool open = got < 0 && (errno == EAGAIN || errno == EINTR);

    // A plain second start sends one raise line.
    if (request.startsWith(RaiseRequest) || (!open && request == RaiseRequest.trimmed())) {
        dropClient(client);
        Q_EMIT raiseRequested();
        return;
    }
    if (open && RaiseRequest.startsWith(request))
        return;
    if (request.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(request.constData());
        if (length == 0 || length > quint32(MaxRequestBytes)) {
            qWarning("Snipdock: refused a request of %u bytes on the instance socket (at most %d)", length,
                     int(MaxRequestBytes));
            dropClient(client);
            return;
        }
        if (request.size() == 4 + qsizetype(length)) {
            const QByteArray body = request.mid(4);
            answer(client, body);
            return;
        }
        if (request.size() > 4 + qsizetype(length)) {
            qWarning("Snipdock: refused a request with trailing bytes on the instance socket");
            dropClient(client);
            return;
        }
    }
    if (open)
        return;
    qWarning("Snipdock: refused a request cut short on the instance socket (%lld bytes)",
             static_cast<long long>(request.size()));
    dropClient(client);
}

QByteArray SingleInstanceGuard::frame(const QByteArray& body) {
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), framed.data());
    return framed + body;
}

namespace {

// Writes all of data to a non-blocking socket, waiting at most until the deadline.
bool writeAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, std::size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd wait{fd, POLLOUT, 0};
        if (deadline.hasExpired() || ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) <= 0)
            return false;
    }
    return true;
}

// Reads one framed message of at most limit bytes, waiting at most until the deadline.
std::optional<QByteArray> readFrame(int fd, qint32 limit, const QDeadlineTimer& deadline) {
    QByteArray data;
    qsizetype wanted = 4;
    char buffer[65536];
    while (data.size() < wanted) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, qsizetype(n));
            if (wanted == 4 && data.size() >= 4) {
                const quint32 length = qFromBigEndian<quint32>(data.constData());
                if (length > quint32(limit))
                    return std::nullopt;
                wanted = 4 + qsizetype(length);
            }
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return std::nullopt;
        pollfd wait{fd, POLLIN, 0};
        if (deadline.hasExpired() || ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) <= 0)
            return std::nullopt;
    }
    if (data.size() != wanted)
        return std::nullopt;
    return data.mid(4);
}

} // namespace

void SingleInstanceGuard::answer(int client, const QByteArray& request) {
    if (!m_handler) {
        qWarning("Snipdock: a request came before the program could serve it");
        dropClient(client);
        return;
    }
    const QByteArray reply = m_handler(request);
    const auto found = m_clients.find(client);
    if (found == m_clients.end())
        return; // the handler's work ended the connection
    // The request is whole: nothing more is read. The reply goes out as the client takes it.
    found->reader->setEnabled(false);
    found->reply = frame(reply);
    found->deadline->start(ClientTimeoutMs);
    writeClient(client);
}

void SingleInstanceGuard::writeClient(int client) {
    const auto found = m_clients.find(client);
    if (found == m_clients.end())
        return;
    Client& state = *found;
    while (state.sent < state.reply.size()) {
        const ssize_t n = ::send(client, state.reply.constData() + state.sent,
                                 std::size_t(state.reply.size() - state.sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            state.sent += n;
            // Progress: the client reads; it has its time again.
            state.deadline->start(ClientTimeoutMs);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (state.writer == nullptr) {
                state.writer = new QSocketNotifier(client, QSocketNotifier::Write, this);
                connect(state.writer, &QSocketNotifier::activated, this, [this, client] { writeClient(client); });
            }
            state.writer->setEnabled(true);
            return;
        }
        qWarning("Snipdock: the reply to a request on the instance socket could not be sent");
        break;
    }
    dropClient(client);
}

SingleInstanceGuard::Exchange SingleInstanceGuard::sendRequest(const QString& title, const QByteArray& request,
                                                               int timeoutMs) {
    Exchange exchange;
    sockaddr_un address{};
    if (!socketAddress(socketPath(title), address))
        return exchange;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return exchange;
    QDeadlineTimer deadline(timeoutMs);
    if (!connectWithin(fd, address, deadline)) {
        ::close(fd);
        return exchange;
    }
    exchange.connected = true;
    if (writeAll(fd, frame(request), deadline))
        exchange.reply = readFrame(fd, MaxReplyBytes, deadline);
    ::close(fd);
    return exchange;
}
