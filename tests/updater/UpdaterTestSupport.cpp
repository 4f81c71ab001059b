#include "UpdaterTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>

void runOnWorker(const std::function<void()>& body) {
    std::unique_ptr<QThread> worker(QThread::create(body));
    worker->start();
    while (!worker->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    worker->wait();
}

LoopbackServer::~LoopbackServer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

namespace {

// Starts program and waits for the line that names its port.
std::unique_ptr<LoopbackServer> startServer(std::unique_ptr<LoopbackServer> server, QProcess& process,
                                            const QStringList& arguments, const QRegularExpression& portLine,
                                            quint16* port, QString* error) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process.waitForStarted(5000)) {
        *error = QStringLiteral("cannot start /usr/bin/python3");
        return nullptr;
    }
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (!process.waitForReadyRead(500) && process.state() == QProcess::NotRunning)
            break;
        output += process.readAll();
        const auto match = portLine.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            *port = quint16(match.captured(1).toUInt());
            return server;
        }
    }
    *error = QStringLiteral("server did not start: ") + QString::fromUtf8(output);
    return nullptr;
}

} // namespace

std::unique_ptr<LoopbackServer> LoopbackServer::http(const QString& dir, QString* error) {
    auto server = std::make_unique<LoopbackServer>();
    QProcess& process = server->m_process;
    quint16* port = &server->m_port;
    return startServer(std::move(server), process,
                       {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                        QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dir,
                        QStringLiteral("0")},
                       QRegularExpression(QStringLiteral("port (\\d+)")), port, error);
}

std::unique_ptr<LoopbackServer> LoopbackServer::ftp(const QString& root, const QString& user, const QString& password,
                                                    QString* error) {
    auto server = std::make_unique<LoopbackServer>();
    QProcess& process = server->m_process;
    quint16* port = &server->m_port;
    const QString script = QStringLiteral(SNIPDOCK_TEST_DATA "/updater/ftp_server.py");
    return startServer(std::move(server), process, {QStringLiteral("-u"), script, root, user, password},
                       QRegularExpression(QStringLiteral("PORT (\\d+)")), port, error);
}

quint16 closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool MinisignKey::generate(QString* error) {
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary directory");
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral("minisign"), {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"),
                                               m_dir.filePath(QStringLiteral("key.pub")), QStringLiteral("-s"),
                                               m_dir.filePath(QStringLiteral("key.sec"))});
    if (!process.waitForStarted(5000) || !process.waitForFinished(15000) || process.exitCode() != 0) {
        *error = QStringLiteral("the minisign tool is not available");
        return false;
    }
    const QList<QByteArray> lines = readFile(m_dir.filePath(QStringLiteral("key.pub"))).split('\n');
    if (lines.size() < 2) {
        *error = QStringLiteral("minisign wrote no public key");
        return false;
    }
    m_publicKey = QString::fromLatin1(lines.at(1).trimmed());
    return true;
}

QByteArray MinisignKey::sign(const QString& path, bool legacy) const {
    const QString signature = m_dir.filePath(QStringLiteral("out.minisig"));
    QFile::remove(signature);
    QStringList arguments{QStringLiteral("-S"),
                          QStringLiteral("-s"),
                          m_dir.filePath(QStringLiteral("key.sec")),
                          QStringLiteral("-x"),
                          signature,
                          QStringLiteral("-m"),
                          path};
    if (legacy)
        arguments.prepend(QStringLiteral("-l"));
    QProcess process;
    process.start(QStringLiteral("minisign"), arguments);
    process.waitForFinished(15000);
    return readFile(signature);
}

void MinisignKey::signBeside(const QString& path, bool legacy) const {
    writeFile(path + QStringLiteral(".minisig"), sign(path, legacy));
}

bool makeStampedExecutable(const QString& path, const QString& version) {
    return makeStampedCopy(QCoreApplication::applicationFilePath(), path, version);
}

bool makeStampedCopy(const QString& source, const QString& path, const QString& version) {
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QProcess::execute(QStringLiteral(SNIPDOCK_RESTAMP), {path, version}) == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
