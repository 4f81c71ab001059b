#pragma once

#include <QDBusConnection>
#include <QObject>

// Tells when the machine wakes from suspend or hibernation, from logind's PrepareForSleep signal
// on the system bus, so the due check can run at once instead of at its next tick. Without
// logind (or a system bus) it simply never tells.
class ResumeWatcher : public QObject {
    Q_OBJECT
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.login1");
    static inline const QString Path = QStringLiteral("/org/freedesktop/login1");
    static inline const QString Interface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString Signal = QStringLiteral("PrepareForSleep");

    // bus: the system bus in the program; a private bus in tests.
    explicit ResumeWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Whether the signal is subscribed to (false without a bus).
    bool watching() const { return m_watching; }

signals:
    void aboutToSleep();
    void resumed();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_watching = false;
};
