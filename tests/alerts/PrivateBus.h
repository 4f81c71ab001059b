#pragma once

// A D-Bus daemon of the test's own, on a socket in a temporary folder, started and stopped by the
// test: nothing of the machine's session or system bus is touched.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateBus {
public:
    PrivateBus() {
        m_process.setProgram(QStringLiteral("dbus-daemon"));
        m_process.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1"),
                                QStringLiteral("--address=unix:dir=") + m_dir.path()});
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (m_address.isEmpty() && m_process.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return m_address; }
    // A new connection to the bus under a name of the test's choosing.
    QDBusConnection connect(const QString& name) {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
    QStringList m_connections;
};
