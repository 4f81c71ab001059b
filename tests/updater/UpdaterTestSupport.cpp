/*
 * Gives the updater tests real surroundings: loopback servers, a throwaway certificate and signing
 * key, stamped executables and a private directory tree for started programs. Each server factory
 * builds a LoopbackServer and hands it to startServer, which returns it only once the port has
 * been read from its output. A key or certificate must be generated successfully before its files
 * or signatures are used. Fallible set-up steps report through a bool or a null pointer, mostly
 * with a reason in error, so a test can tell a missing tool from a failed check. Temporary
 * directories and server processes go away with the objects that own them.
 */
#include "UpdaterTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>

// Returns only after body has ended, so body may capture the caller's locals by reference.
void runOnWorker(const std::function<void()>& body) {
    std::unique_ptr<QThread> worker(QThread::create(body));
    worker->start();
    // Blocking in wait() here would deadlock a body that itself waits for a call queued to this
    // thread. The short sleep keeps the loop from spinning when no events are pending.
    while (!worker->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // The thread must have ended completely before the unique_ptr destroys it, because destroying
    // a running QThread aborts the program.
    worker->wait();
}

// certificate() and key() only compose paths; the files behind them exist once this has returned
// true.
bool TestCertificate::generate(QString* error) {
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary directory");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The address is also given as subjectAltName because TLS clients match an IP address against
    // that entry. With -nodes the key has no passphrase, so a server can load it without a prompt.
    process.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key(),
                   QStringLiteral("-out"), certificate()});
    if (!process.waitForStarted(5000) || !process.waitForFinished(30000) || process.exitCode() != 0) {
        *error = QStringLiteral("the openssl tool is not available: ") + QString::fromUtf8(process.readAll());
        return false;
    }
    return true;
}

// Blocks until about 20 ms pass without new output, then returns the text gathered over all calls.
// What startServer read while looking for the port is not part of it.
QString LoopbackServer::output() {
    while (m_process.waitForReadyRead(20))
        m_output += QString::fromUtf8(m_process.readAll());
    // waitForReadyRead reports only newly arriving data, so bytes that were already buffered are
    // picked up here.
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

// Asks the server to end first and kills it only after 3 seconds. A process that never started is
// in the NotRunning state and is skipped.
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
    // With both streams merged, the port line is found on either one, and a Python error message
    // ends up in the reason given to the caller.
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
        // A timeout alone does not end the loop: a slow server gets further rounds of 500 ms until
        // 15 seconds are over. Only a process that has exited ends it early.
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
    // server is still owned here, so giving up destroys it, and its destructor stops a process
    // that runs but never named a port.
    return nullptr;
}

} // namespace

std::unique_ptr<LoopbackServer> LoopbackServer::http(const QString& dir, QString* error) {
    auto server = std::make_unique<LoopbackServer>();
    // Both addresses are taken before server is moved from. Moving the unique_ptr leaves the
    // object where it is, so they stay valid inside startServer.
    QProcess& process = server->m_process;
    quint16* port = &server->m_port;
    // Port 0 lets the system choose a free port, which http.server then prints: "port 43121"
    // yields 43121. Without -u Python would hold that line back in its buffer, since its output is
    // a pipe.
    return startServer(std::move(server), process,
                       {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                        QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), dir,
                        QStringLiteral("0")},
                       QRegularExpression(QStringLiteral("port (\\d+)")), port, error);
}

std::unique_ptr<LoopbackServer> LoopbackServer::web(const QString& dir, const WebServerOptions& options,
                                                    QString* error) {
    auto server = std::make_unique<LoopbackServer>();
    QProcess& process = server->m_process;
    quint16* port = &server->m_port;
    QStringList arguments{QStringLiteral("-u"), QStringLiteral(SNIPDOCK_TEST_DATA "/updater/web_server.py"), dir};
    if (options.tls)
        arguments << QStringLiteral("--tls") << options.tls->certificate() << options.tls->key();
    if (!options.trickle.isEmpty())
        arguments << QStringLiteral("--trickle") << options.trickle;
    // Each pair becomes one option with two values, so "/old" and "/new" are passed as --redirect
    // /old /new.
    for (const auto& redirect : options.redirects)
        arguments << QStringLiteral("--redirect") << redirect.first << redirect.second;
    return startServer(std::move(server), process, arguments, QRegularExpression(QStringLiteral("PORT (\\d+)")), port,
                       error);
}

std::unique_ptr<LoopbackServer> LoopbackServer::ftp(const QString& root, const QString& user, const QString& password,
                                                    QString* error, const TestCertificate* tls, bool anonymous) {
    auto server = std::make_unique<LoopbackServer>();
    QProcess& process = server->m_process;
    quint16* port = &server->m_port;
    const QString script = QStringLiteral(SNIPDOCK_TEST_DATA "/updater/ftp_server.py");
    QStringList arguments{QStringLiteral("-u"), script, root, user, password};
    if (tls)
        arguments << QStringLiteral("--tls") << tls->certificate() << tls->key();
    if (anonymous)
        arguments << QStringLiteral("--anonymous");
    return startServer(std::move(server), process, arguments, QRegularExpression(QStringLiteral("PORT (\\d+)")), port,
                       error);
}

// The port is not reserved after the return, so use it promptly.
quint16 closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    // Read before close(), after which serverPort() would return 0.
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
    // -W makes a key without a password, so that sign() can run unattended.
    process.start(QStringLiteral("minisign"), {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"),
                                               m_dir.filePath(QStringLiteral("key.pub")), QStringLiteral("-s"),
                                               m_dir.filePath(QStringLiteral("key.sec"))});
    if (!process.waitForStarted(5000) || !process.waitForFinished(15000) || process.exitCode() != 0) {
        *error = QStringLiteral("the minisign tool is not available");
        return false;
    }
    // The first line of the file is a comment and the second is the key. A missing file reads as
    // empty and splits into a single empty entry, which the size check catches.
    const QList<QByteArray> lines = readFile(m_dir.filePath(QStringLiteral("key.pub"))).split('\n');
    if (lines.size() < 2) {
        *error = QStringLiteral("minisign wrote no public key");
        return false;
    }
    m_publicKey = QString::fromLatin1(lines.at(1).trimmed());
    return true;
}

QByteArray MinisignKey::sign(const QString& path, bool legacy, const QString& trustedComment) const {
    const QString signature = m_dir.filePath(QStringLiteral("out.minisig"));
    // Every call writes the same file. Removing the old one first makes a failed run return empty
    // bytes instead of the previous signature.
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
    if (!trustedComment.isEmpty())
        arguments << QStringLiteral("-t") << trustedComment;
    QProcess process;
    process.start(QStringLiteral("minisign"), arguments);
    process.waitForFinished(15000);
    return readFile(signature);
}

QByteArray MinisignKey::buildSignature(const QString& path, const QString& publishedName,
                                       const QString& version) const {
    // For "app" and "1.2.0" the comment is "file:app version:1.2.0". minisign signs the trusted
    // comment too, so neither part can be altered without breaking the signature. The two-argument
    // arg() replaces both places in one pass, so a "%2" within the name stays as it is.
    return sign(path, false, QStringLiteral("file:%1 version:%2").arg(publishedName, version));
}

void MinisignKey::signBuild(const QString& path, const QString& publishedName, const QString& version) const {
    writeFile(path + QStringLiteral(".minisig"), buildSignature(path, publishedName, version));
}

bool makeStampedExecutable(const QString& path, const QString& version) {
    return makeStampedCopy(QCoreApplication::applicationFilePath(), path, version);
}

bool makeStampedCopy(const QString& source, const QString& path, const QString& version) {
    // QFile::copy refuses to overwrite an existing file.
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return false;
    // The copy takes over the permissions of source, which may be read-only; the stamping tool has
    // to write to it and the test has to run it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // execute() returns a negative value when the tool cannot start or crashes, so comparing with
    // 0 covers those cases too.
    return QProcess::execute(QStringLiteral(SNIPDOCK_RESTAMP), {path, version}) == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty one both give empty bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

const QStringList& proxyVariables() {
    static const QStringList names = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                      "ftp_proxy",  "FTP_PROXY",  "all_proxy",   "ALL_PROXY"};
    return names;
}

QProcessEnvironment environmentWithoutProxies() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : proxyVariables())
        env.remove(name);
    return env;
}

void unsetProxies() {
    for (const QString& name : proxyVariables())
        qunsetenv(name.toLatin1().constData());
}

Sandbox::Sandbox() {
    // The guard directory is left to the program, which makes it private.
    for (const char* dir : {"app", "home", "www/downloads"})
        QDir().mkpath(m_root.filePath(QLatin1String(dir)));
}

QProcessEnvironment Sandbox::environment(int stayMs, const QString& answer) const {
    QProcessEnvironment env = environmentWithoutProxies();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    // Set besides HOME because an inherited XDG_CACHE_HOME would take precedence over it. The
    // value has to agree with updateDir().
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/.cache")));
    env.insert(QStringLiteral("SNIPDOCK_INSTANCE_DIR"), path(QStringLiteral("instance")));
    env.insert(QStringLiteral("SNIPDOCK_TEST_LOG"), path(QStringLiteral("log.txt")));
    env.insert(QStringLiteral("SNIPDOCK_TEST_STAY_MS"), QString::number(stayMs));
    env.insert(QStringLiteral("SNIPDOCK_TEST_ANSWER"), answer);
    return env;
}

std::unique_ptr<QProcess> Sandbox::start(const QString& program, int stayMs, const QString& answer) const {
    return start(program, environment(stayMs, answer));
}

// The caller owns the process, and destroying it while the program runs kills the program. A
// failed start still returns an object, so check its state. Error output goes to the test's own,
// while standard output stays readable from the process.
std::unique_ptr<QProcess> Sandbox::start(const QString& program, const QProcessEnvironment& env) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {});
    process->waitForStarted(10000);
    return process;
}

// Gives an empty list while no log exists. Skipping empty parts drops the entry after the final
// line feed, so "a\nb\n" gives two lines.
QStringList Sandbox::log() const {
    return QString::fromUtf8(readFile(path(QStringLiteral("log.txt")))).split('\n', Qt::SkipEmptyParts);
}

QStringList Sandbox::logOf(const QString& kind) const {
    // The space ends the word: "start" matches "start 1" but not "started 1". kind becomes part of
    // the pattern, so special characters in it act as a regular expression.
    return log().filter(QRegularExpression(QStringLiteral("^") + kind + ' '));
}
