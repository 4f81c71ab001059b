#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

class PortalRequest;
class QDBusMessage;

// The desktop portal's GlobalShortcuts interface (a Wayland desktop's way of giving a program a
// key of its own): a session, one shortcut bound in it with the key the user chose as its
// preferred trigger, and the portal's Activated signal. The desktop may ask the user to confirm
// the key or choose another; the portal, not Snipdock, keeps that choice.
class PortalShortcut : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Starting, Bound, Failed };

    explicit PortalShortcut(QObject* parent = nullptr);

    // Whether the session bus has a portal offering GlobalShortcuts.
    static bool offered();
    // Creates the session (once) and binds the shortcut with that preferred trigger, in the
    // portal's own key notation ("CTRL+ALT+v").
    void bind(const QString& preferredTrigger, const QString& description);
    State state() const { return m_state; }
    // The id of the one shortcut Snipdock binds.
    static inline const QString ShortcutId = QStringLiteral("pick");
    // A key sequence in the portal's trigger form: modifiers in capitals, the key in lower case.
    static QString triggerOf(const QString& portableKey);

Q_SIGNALS:
    void activated();
    void stateChanged(State state);

private Q_SLOTS:
    void onActivated(const QDBusMessage& message);

private:
    // Calls a portal method whose answer comes as a Response on a request object.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options);
    void onResponse(const QString& method, uint response, const QVariantMap& results);
    void setState(State state);
    void bindNow();

    State m_state = State::Idle;
    PortalRequest* m_pending = nullptr; // the request whose Response is awaited
    QString m_session;
    QString m_trigger;
    QString m_description;
};
