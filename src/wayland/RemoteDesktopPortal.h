#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>

class PortalRequest;

// The desktop portal's RemoteDesktop interface, the way to type Ctrl+V into another program where
// the compositor offers no virtual keyboard (GNOME, KDE Plasma): a session with the keyboard
// only, which the desktop grants once the person allows it. A version 2 portal keeps that
// permission (persist_mode 2) and hands back a restore token, single use, with which the next
// session is made without asking; each start gives the next token. A version 1 portal keeps
// nothing, so its session stays open while the program runs.
//
// The portal tells no program which window has the keyboard: choosing when typing is safe is the
// caller's (QuickAccessPaste).
class RemoteDesktopPortal : public QObject {
    Q_OBJECT
public:
    enum class State {
        Probing,     // asking the bus whether a portal offers it
        Unavailable, // no portal offers a keyboard
        Closed,      // offered; no session open
        Starting,    // a session is being made, perhaps asking the person
        Ready,       // a session with the keyboard
        Refused,     // not granted; not asked again until allowAsking()
    };

    static inline const QString Interface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
    static constexpr uint KeyboardDevice = 1;

    explicit RemoteDesktopPortal(QObject* parent = nullptr);
    ~RemoteDesktopPortal() override;

    // Asks the session bus, without waiting, whether its portal offers a keyboard.
    void probe();
    State state() const { return m_state; }
    uint version() const { return m_version; }
    // Why the last session could not be made (a failed call), empty when none failed.
    QString problem() const { return m_problem; }
    // Whether the last refusal was the person's own answer (rather than the portal's).
    bool refusedByPerson() const { return m_refusedByPerson; }

    void setRestoreToken(const QString& token) { m_token = token; }
    QString restoreToken() const { return m_token; }

    // Makes a session unless one is open or being made, with the kept token where there is one.
    void open();
    void close();
    // After a refusal the person may be asked again.
    void allowAsking();
    // Presses and releases Ctrl+V through the open session; done follows once the portal has
    // answered every key, with nothing when it took them all, else why not.
    void typePaste(std::function<void(const QString& problem)> done);
    // Presses and releases Left that many times, answered as typePaste is.
    void pressLeft(int times, std::function<void(const QString& problem)> done);
    // A session that a token can restore is closed this long after its last keys: while a
    // session is open the desktop may show that the keyboard is being controlled.
    void setIdleCloseMs(int ms) { m_idleClose.setInterval(ms); }

Q_SIGNALS:
    void stateChanged(State state);
    // The token to keep for the next session (empty: none to keep; the last one has been used).
    void restoreTokenChanged(const QString& token);

private Q_SLOTS:
    void onSessionClosed();

private:
    void setState(State state);
    void sendKeys(const QList<QPair<int, uint>>& sequence, std::function<void(const QString& problem)> done);
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                 void (RemoteDesktopPortal::*next)(const QVariantMap&));
    void selectDevices(const QVariantMap& results);
    void start(const QVariantMap& results);
    void started(const QVariantMap& results);
    void fail(const QString& problem);
    void refuse(uint response);
    void endSession();
    void forgetSession();
    void keepToken(const QString& token);

    State m_state = State::Probing;
    uint m_version = 0;
    QString m_token;
    QString m_session;
    QString m_problem;
    bool m_refusedByPerson = false;
    bool m_openWhenProbed = false;
    PortalRequest* m_pending = nullptr;
    QTimer m_idleClose;
};
