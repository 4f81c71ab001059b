#pragma once

// A notification server of the test's own on a private bus, in a thread of its own (the program
// calls it and waits for the answer): it records every call and lets the test invoke an action
// as a user's click on the notification would.

#include <QDBusConnection>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        uint id = 0;
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = -1;
    };

    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

    // Runs the server on `bus` under the notification service name, in a thread of its own.
    void start(QDBusConnection bus) {
        m_bus = bus;
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
                m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
            },
            Qt::BlockingQueuedConnection);
    }
    ~NotificationServer() override {
        if (m_thread.isRunning()) {
            // Off the bus and back to the thread that destroys it, before its own thread ends.
            QThread* home = QThread::currentThread();
            QMetaObject::invokeMethod(
                this,
                [this, home] {
                    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
                    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
                    moveToThread(home);
                },
                Qt::BlockingQueuedConnection);
            m_thread.quit();
            m_thread.wait();
        }
    }
    bool registered() const { return m_registered; }

    QList<Notification> notifications() const {
        QMutexLocker lock(&m_mutex);
        return m_notifications;
    }
    QList<uint> closedByCall() const {
        QMutexLocker lock(&m_mutex);
        return m_closedByCall;
    }
    // A click on the action `key` of notification `id`; like most servers it then closes it.
    void invoke(uint id, const QString& key) {
        QMetaObject::invokeMethod(this, [this, id, key] {
            {
                QMutexLocker lock(&m_mutex);
                m_open.remove(id);
            }
            emit ActionInvoked(id, key);
            emit NotificationClosed(id, 2);
        });
    }

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        Q_UNUSED(appName);
        Q_UNUSED(appIcon);
        QMutexLocker lock(&m_mutex);
        // Only a notification still shown is replaced; any other gets a new id.
        Notification n{m_open.contains(replacesId) ? replacesId : ++m_lastId,
                       replacesId,
                       summary,
                       body,
                       actions,
                       hints,
                       expireTimeout};
        m_open.insert(n.id);
        m_notifications << n;
        return n.id;
    }
    void CloseNotification(uint id) {
        {
            QMutexLocker lock(&m_mutex);
            m_closedByCall << id;
            m_open.remove(id);
        }
        emit NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() { return capabilities; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("Snipdock tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test server");
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QThread m_thread;
    QDBusConnection m_bus{QString()};
    mutable QMutex m_mutex;
    QList<Notification> m_notifications;
    QList<uint> m_closedByCall;
    QSet<uint> m_open;
    uint m_lastId = 0;
    bool m_registered = false;
};
