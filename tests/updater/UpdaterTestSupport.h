#pragma once

#include "updater/TOwnerForm.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

// A window with a creation event, as the main window is.
class TestForm : public QWidget, public TOwnerForm {
public:
    QWidget* FormWidget() override { return this; }
};

// Runs body on a worker thread while this (user-interface) thread keeps processing events,
// the way the update run waits for its workers.
void runOnWorker(const std::function<void()>& body);

// A loopback server started with /usr/bin/python3; stopped when destroyed.
class LoopbackServer {
public:
    ~LoopbackServer();
    // http.server serving dir on 127.0.0.1, any free port.
    static std::unique_ptr<LoopbackServer> http(const QString& dir, QString* error);
    // The pyftpdlib server of tests/data/updater/ftp_server.py: user with password, home root.
    static std::unique_ptr<LoopbackServer> ftp(const QString& root, const QString& user, const QString& password,
                                               QString* error);
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedLoopbackPort();

// A minisign key pair made for the test run, and signatures by it.
class MinisignKey {
public:
    // False (with the reason) when the minisign tool is not there.
    bool generate(QString* error);
    QString publicKey() const { return m_publicKey; }
    // The text of the .minisig file for path, prehashed or in the legacy form.
    QByteArray sign(const QString& path, bool legacy = false) const;
    // Signs path and writes path + ".minisig".
    void signBeside(const QString& path, bool legacy = false) const;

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
