#pragma once

#include "updater/CreationEventOwner.h"

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

// A window with a creation event, as the main window is.
class TestForm : public QWidget, public CreationEventOwner {
public:
    QWidget* FormWidget() override { return this; }
};

// Runs body on a worker thread while this (user-interface) thread keeps processing events,
// the way the update run waits for its workers.
void runOnWorker(const std::function<void()>& body);

// A self-signed certificate for 127.0.0.1, made with the openssl tool for the test run.
class TestCertificate {
public:
    // False (with the reason) when the openssl tool is not there.
    bool generate(QString* error);
    QString certificate() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString key() const { return m_dir.filePath(QStringLiteral("key.pem")); }

private:
    QTemporaryDir m_dir;
};

// What the web server of tests/data/updater/web_server.py does besides serving files.
struct WebServerOptions {
    const TestCertificate* tls = nullptr;     // https with this certificate
    QString trickle;                          // a file name served at 2 bytes a second
    QList<QPair<QString, QString>> redirects; // path -> URL (302)
};

// A loopback server started with /usr/bin/python3; stopped when destroyed.
class LoopbackServer {
public:
    ~LoopbackServer();
    // http.server serving dir on 127.0.0.1, any free port.
    static std::unique_ptr<LoopbackServer> http(const QString& dir, QString* error);
    // The server of tests/data/updater/web_server.py serving dir: http or https, slow files,
    // redirects; it prints each request.
    static std::unique_ptr<LoopbackServer> web(const QString& dir, const WebServerOptions& options, QString* error);
    // The pyftpdlib server of tests/data/updater/ftp_server.py: user with password, home root;
    // with tls an FTPS server that accepts nothing unencrypted; anonymous logins besides with
    // anonymous.
    static std::unique_ptr<LoopbackServer> ftp(const QString& root, const QString& user, const QString& password,
                                               QString* error, const TestCertificate* tls = nullptr,
                                               bool anonymous = false);
    quint16 port() const { return m_port; }
    // Everything the server printed so far.
    QString output();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_output;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedLoopbackPort();

// A minisign key pair made for the test run, and signatures by it.
class MinisignKey {
public:
    // False (with the reason) when the minisign tool is not there.
    bool generate(QString* error);
    QString publicKey() const { return m_publicKey; }
    // The text of the .minisig file for path, prehashed or in the legacy form, with the given
    // trusted comment (minisign's own when empty).
    QByteArray sign(const QString& path, bool legacy = false, const QString& trustedComment = QString()) const;
    // Signs path as a published build, its trusted comment naming the file name and version it
    // is published as, and writes path + ".minisig".
    void signBuild(const QString& path, const QString& publishedName, const QString& version) const;
    // The signature signBuild writes, as text.
    QByteArray buildSignature(const QString& path, const QString& publishedName, const QString& version) const;

private:
    QTemporaryDir m_dir;
    QString m_publicKey;
};

// Copies the running test executable (which carries the project's version record) to path and
// re-stamps the copy with version using the snipdock_restamp tool.
bool makeStampedExecutable(const QString& path, const QString& version);
// The same for a copy of source, an executable built with snipdock_stamp_version.
bool makeStampedCopy(const QString& source, const QString& path, const QString& version);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// The proxy variables curl reads: a test goes to its loopback servers directly.
const QStringList& proxyVariables();
// A process environment that reaches the loopback servers directly, whatever proxy is set.
QProcessEnvironment environmentWithoutProxies();
// The same for this process.
void unsetProxies();

// One sandbox for a stamped program started as a real process: its directory (app/), its home
// and cache (the update directory), its guard directory and the log every started process writes
// to (see snipdock_instance_app.cpp).
class Sandbox {
public:
    Sandbox();
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    QString exe() const { return path(QStringLiteral("app/snipdock")); }
    QString updateDir() const { return path(QStringLiteral("home/.cache/snipdock/update/")); }
    QString deploymentFile() const { return path(QStringLiteral("app/snipdock-update.ini")); }

    QProcessEnvironment environment(int stayMs, const QString& answer = QString()) const;
    std::unique_ptr<QProcess> start(const QString& program, int stayMs, const QString& answer = QString()) const;
    std::unique_ptr<QProcess> start(const QString& program, const QProcessEnvironment& environment) const;

    QStringList log() const;
    QStringList logOf(const QString& kind) const;

private:
    QTemporaryDir m_root;
};
