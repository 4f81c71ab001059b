/*
 * Gets one global key from the desktop portal over the session bus. bind() keeps the trigger and
 * the description, then goes through CreateSession and BindShortcuts, each sent by request() and
 * answered in onResponse(); with a session in hand it starts at the second step. The outcome is
 * told by stateChanged, not by a return value. Presses arrive as a separate bus signal and are
 * passed on as activated(). One request is awaited at a time, and a newer one takes its place.
 */
#include "app/PortalShortcut.h"

#include "wayland/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QKeySequence>

namespace {

const QString PortalService = PortalRequest::Service;
const QString PortalPath = PortalRequest::Path;
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One shortcut as the portal takes it: an id and its options (a(sa{sv})).
struct Shortcut {
    QString id;
    QVariantMap options;
};

} // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {

// The fields go out in the order of the signature, the id before the options, and the reading
// operator below has to keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

// QtDBus can marshal a type of the program's own only after it is registered, the struct and its
// list alike. The static local makes this run once, however many objects are created.
void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
        return true;
    }();
    (void)done;
}

} // namespace

PortalShortcut::PortalShortcut(QObject* parent)
    : QObject(parent) {
    registerTypes();
}

bool PortalShortcut::offered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(PortalService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ShortcutsInterface << QStringLiteral("version");
    // This can block the calling thread for up to 2 seconds. The version itself is not used: a
    // normal reply shows that the interface is there, and an error or a timeout counts as not
    // offered.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Ctrl+Alt+V gives "CTRL+ALT+v" and Ctrl+F5 gives "CTRL+F5", as only names of one character are
// lowered. Text that is empty or holds several keys gives an empty string, and bindNow() then
// states no preferred trigger.
QString PortalShortcut::triggerOf(const QString& portableKey) {
    const QKeySequence key(portableKey, QKeySequence::PortableText);
    if (key.count() != 1)
        return {};
    const QKeyCombination combination = key[0];
    QStringList parts;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    if (mods & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (mods & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (mods & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (mods & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    const QString name = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    parts << (name.size() == 1 ? name.toLower() : name);
    return parts.join(QLatin1Char('+'));
}

void PortalShortcut::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void PortalShortcut::request(const QString& method, QList<QVariant> arguments, QVariantMap options) {
    // Only the latest request's answer counts.
    if (m_pending != nullptr)
        m_pending->abandon();
    m_pending = PortalRequest::send(ShortcutsInterface, method, std::move(arguments), std::move(options), this);
    connect(m_pending, &PortalRequest::answered, this, [this, method](uint response, const QVariantMap& results) {
        // Cleared before onResponse(), because the answer to CreateSession sends BindShortcuts
        // from there and sets m_pending again; clearing it afterwards would lose track of that
        // request.
        m_pending = nullptr;
        onResponse(method, response, results);
    });
    connect(m_pending, &PortalRequest::failed, this, [this, method](const QString& message) {
        m_pending = nullptr;
        qWarning("Snipdock: the desktop portal refused %s: %s", qPrintable(method), qPrintable(message));
        setState(State::Failed);
    });
}

void PortalShortcut::bind(const QString& preferredTrigger, const QString& description) {
    m_trigger = preferredTrigger;
    m_description = description;
    setState(State::Starting);
    // The session outlives a single binding: a later key, or another try after a refused one, is
    // bound in the same session.
    if (!m_session.isEmpty()) {
        bindNow();
        return;
    }
    // Listening starts before the session is asked for, so no press is missed once the shortcut is
    // bound.
    QDBusConnection::sessionBus().connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"),
                                          this, SLOT(onActivated(QDBusMessage)));
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), PortalRequest::newToken());
    request(QStringLiteral("CreateSession"), {}, options);
}

void PortalShortcut::bindNow() {
    Shortcut shortcut;
    shortcut.id = ShortcutId;
    shortcut.options.insert(QStringLiteral("description"), m_description);
    if (!m_trigger.isEmpty())
        shortcut.options.insert(QStringLiteral("preferred_trigger"), m_trigger);
    request(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(QList<Shortcut>{shortcut}), QString()},
        {});
}

void PortalShortcut::onResponse(const QString& method, uint response, const QVariantMap& results) {
    if (response != 0) {
        // 1: the user said no; 2: anything else.
        qWarning("Snipdock: the desktop portal did not grant %s (answer %u)", qPrintable(method), response);
        setState(State::Failed);
        return;
    }
    if (method == QLatin1String("CreateSession")) {
        // The path is kept for bindNow() and for recognising this session's presses in
        // onActivated(). Without one there is nothing to bind in, so an empty path counts as a
        // failure.
        m_session = PortalRequest::pathOf(results.value(QStringLiteral("session_handle")));
        if (m_session.isEmpty()) {
            setState(State::Failed);
            return;
        }
        bindNow();
    } else if (method == QLatin1String("BindShortcuts")) {
        setState(State::Bound);
    }
}

void PortalShortcut::onActivated(const QDBusMessage& message) {
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    // Both the session and the id have to match, so a press that belongs to another session or
    // shortcut is dropped.
    const QString session = PortalRequest::pathOf(arguments.at(0));
    if (session == m_session && arguments.at(1).toString() == ShortcutId)
        Q_EMIT activated();
}
