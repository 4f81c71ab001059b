/*
 * Gets a system-wide key from the desktop portal over the session bus. The first bind asks for a
 * session, and the Response to that stores the session handle and sends the shortcut; a second
 * Response moves the state to Bound. Calls go out without waiting, so results show up as state
 * changes and not as return values. Only one request is followed at a time, through m_pending and
 * m_requestPath. Key presses then arrive as Activated signals and leave as activated().
 */
#include "app/PortalShortcut.h"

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

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One shortcut as the portal takes it: an id and its options (a(sa{sv})).
struct Shortcut {
    QString id;
    QVariantMap options;
};

} // namespace

// Has to stand at global scope, which is why the unnamed namespace is closed before it and opened
// again after.
Q_DECLARE_METATYPE(Shortcut)

namespace {

// The order inside the structure is the wire format: id, then options, giving (sa{sv}). The
// reading operator below must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

// Shortcuts are only sent from here, but qDBusRegisterMetaType needs both operators to compile.
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

void registerTypes() {
    // The static's initialiser runs once however many objects are made. Both types must be
    // registered before bindNow puts a list of shortcuts into a message.
    static const bool done = [] {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
        return true;
    }();
    (void)done;
}

// The part of a request object's path the portal derives from this connection's unique name.
QString senderPart() {
    // For example, the unique name ":1.42" becomes "1_42".
    QString name = QDBusConnection::sessionBus().baseService();
    if (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

} // namespace

PortalShortcut::PortalShortcut(QObject* parent)
    : QObject(parent) {
    registerTypes();
}

bool PortalShortcut::offered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Looks only for a portal that is already running; the check does not start one.
    if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(PortalService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // Reading the interface's version is a cheap test: a portal without GlobalShortcuts answers
    // with an error, which counts as not offered. The call blocks, for two seconds at most.
    get << ShortcutsInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// "Ctrl+Alt+V" gives "CTRL+ALT+v". An empty text or a sequence of several chords gives an empty
// string, and bindNow then names no preferred trigger.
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
    // key() carries no modifiers, so this is the bare key. Only one-character names are lowered;
    // "F5" keeps its capital.
    const QString name = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    parts << (name.size() == 1 ? name.toLower() : name);
    return parts.join(QLatin1Char('+'));
}

void PortalShortcut::setState(State state) {
    if (m_state == state)
        return;
    // Stored before the signal, so a slot that asks state() sees the new value. Setting the same
    // state again is silent.
    m_state = state;
    Q_EMIT stateChanged(state);
}

bool PortalShortcut::request(const QString& method, QList<QVariant> arguments, QVariantMap options) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A fresh number per request gives each its own object path, starting with "snipdock1".
    const QString token = QStringLiteral("snipdock%1").arg(++m_token);
    options.insert(QStringLiteral("handle_token"), token);
    // Listen before asking: the answer may come before the call returns.
    if (!m_requestPath.isEmpty())
        bus.disconnect(PortalService, m_requestPath, RequestInterface, QStringLiteral("Response"), this,
                       SLOT(onResponse(uint, QVariantMap)));
    // Must match the path the portal builds itself: with the name ":1.42" and the first token it
    // ends in request/1_42/snipdock1.
    m_requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(senderPart(), token);
    bus.connect(PortalService, m_requestPath, RequestInterface, QStringLiteral("Response"), this,
                SLOT(onResponse(uint, QVariantMap)));
    m_pending = method;
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    // Both portal methods used here take the options as their last argument.
    arguments.append(options);
    call.setArguments(arguments);
    // Not waited for: the portal may take its time, and the window must not freeze meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    // Covers only the failure of the call itself, including no reply within ten seconds. What the
    // user decided comes separately, to onResponse.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (!done->isError())
            return;
        qWarning("Snipdock: the desktop portal refused %s: %s", qPrintable(method),
                 qPrintable(done->error().message()));
        setState(State::Failed);
    });
    // Says no more than that the call was sent; a refusal arrives later as State::Failed.
    return true;
}

void PortalShortcut::bind(const QString& preferredTrigger, const QString& description) {
    // Kept in members because bindNow may run only when the session's Response comes in, after
    // this call has returned.
    m_trigger = preferredTrigger;
    m_description = description;
    setState(State::Starting);
    if (!m_session.isEmpty()) {
        bindNow();
        return;
    }
    QDBusConnection::sessionBus().connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"),
                                          this, SLOT(onActivated(QDBusMessage)));
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("snipdock"));
    request(QStringLiteral("CreateSession"), {}, options);
}

// Needs m_session to be set: it is called from bind when a session exists and from onResponse once
// one has been stored.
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

void PortalShortcut::onResponse(uint response, const QVariantMap& results) {
    const QString method = m_pending;
    // Cleared before the branches below: bindNow sets m_pending for its own request, and clearing
    // afterwards would wipe that out.
    m_pending.clear();
    if (response != 0) {
        // 1: the user said no; 2: anything else.
        qWarning("Snipdock: the desktop portal did not grant %s (answer %u)", qPrintable(method), response);
        setState(State::Failed);
        return;
    }
    if (method == QLatin1String("CreateSession")) {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The handle is accepted as an object path or as a plain string; an empty result of either
        // counts as failure.
        m_session = handle.canConvert<QDBusObjectPath>() && handle.userType() == qMetaTypeId<QDBusObjectPath>()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
        if (m_session.isEmpty()) {
            setState(State::Failed);
            return;
        }
        bindNow();
    } else if (method == QLatin1String("BindShortcuts")) {
        // The results are not read, so the key the desktop actually assigned is not known here.
        setState(State::Bound);
    }
}

void PortalShortcut::onActivated(const QDBusMessage& message) {
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    // Unwrapped the same way as in onResponse, so that both sides of the comparison are plain path
    // strings.
    const QString session = arguments.at(0).userType() == qMetaTypeId<QDBusObjectPath>()
                                ? arguments.at(0).value<QDBusObjectPath>().path()
                                : arguments.at(0).toString();
    if (session == m_session && arguments.at(1).toString() == ShortcutId)
        Q_EMIT activated();
}
