#include "wayland/RemoteDesktopPortal.h"

#include "wayland/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <memory>

namespace {

const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The keysyms of Ctrl+V: the desktop finds their keys in the user's own layout.
constexpr int ControlKeysym = 0xffe3; // Control_L
constexpr int VKeysym = 0x76;         // v
constexpr int LeftKeysym = 0xff51;    // Left
constexpr uint Released = 0;
constexpr uint Pressed = 1;
// Keeps the permission until the person withdraws it.
constexpr uint PersistUntilRevoked = 2;
constexpr int DefaultIdleCloseMs = 60 * 1000;

} // namespace

RemoteDesktopPortal::RemoteDesktopPortal(QObject* parent)
    : QObject(parent) {
    m_idleClose.setSingleShot(true);
    m_idleClose.setInterval(DefaultIdleCloseMs);
    connect(&m_idleClose, &QTimer::timeout, this, [this] {
        // Only a session the kept token restores: any other would have to be asked for again.
        if (m_state == State::Ready && !m_token.isEmpty())
            close();
    });
}

RemoteDesktopPortal::~RemoteDesktopPortal() {
    endSession();
}

void RemoteDesktopPortal::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void RemoteDesktopPortal::probe() {
    setState(State::Probing);
    QDBusMessage get =
        QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::Path,
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << Interface;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *done;
        const QVariantMap properties = reply.isError() ? QVariantMap() : reply.value();
        m_version = properties.value(QStringLiteral("version")).toUInt();
        const uint devices = properties.value(QStringLiteral("AvailableDeviceTypes")).toUInt();
        setState((devices & KeyboardDevice) != 0 ? State::Closed : State::Unavailable);
        if (m_openWhenProbed && m_state == State::Closed)
            open();
        m_openWhenProbed = false;
    });
}

void RemoteDesktopPortal::open() {
    if (m_state == State::Probing) {
        m_openWhenProbed = true;
        return;
    }
    if (m_state != State::Closed)
        return;
    m_problem.clear();
    setState(State::Starting);
    request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), PortalRequest::newToken()}},
            &RemoteDesktopPortal::selectDevices);
}

void RemoteDesktopPortal::request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                                  void (RemoteDesktopPortal::*next)(const QVariantMap&)) {
    m_pending = PortalRequest::send(Interface, method, std::move(arguments), std::move(options), this);
    connect(m_pending, &PortalRequest::answered, this, [this, next](uint response, const QVariantMap& results) {
        m_pending = nullptr;
        if (response != PortalRequest::Granted)
            return refuse(response);
        (this->*next)(results);
    });
    connect(m_pending, &PortalRequest::failed, this, [this, method](const QString& message) {
        m_pending = nullptr;
        fail(QStringLiteral("%1: %2").arg(method, message));
    });
}

void RemoteDesktopPortal::selectDevices(const QVariantMap& results) {
    m_session = PortalRequest::pathOf(results.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty())
        return fail(QStringLiteral("the portal made no session"));
    QDBusConnection::sessionBus().connect(PortalRequest::Service, m_session, SessionInterface, QStringLiteral("Closed"),
                                          this, SLOT(onSessionClosed()));
    QVariantMap options{{QStringLiteral("types"), KeyboardDevice}};
    if (m_version >= 2) {
        options.insert(QStringLiteral("persist_mode"), PersistUntilRevoked);
        if (!m_token.isEmpty()) {
            options.insert(QStringLiteral("restore_token"), m_token);
            // Single use: whatever comes of it, the next session needs the token this one gives.
            keepToken({});
        }
    }
    request(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(m_session))}, options,
            &RemoteDesktopPortal::start);
}

void RemoteDesktopPortal::start(const QVariantMap&) {
    // No parent window: the picker has gone by now.
    request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {},
            &RemoteDesktopPortal::started);
}

void RemoteDesktopPortal::started(const QVariantMap& results) {
    // The person may grant other devices than were asked for.
    if ((results.value(QStringLiteral("devices")).toUInt() & KeyboardDevice) == 0)
        return refuse(PortalRequest::Cancelled);
    const QString token = results.value(QStringLiteral("restore_token")).toString();
    if (!token.isEmpty())
        keepToken(token);
    setState(State::Ready);
    m_idleClose.start();
}

void RemoteDesktopPortal::keepToken(const QString& token) {
    if (m_token == token)
        return;
    m_token = token;
    Q_EMIT restoreTokenChanged(token);
}

void RemoteDesktopPortal::fail(const QString& problem) {
    qWarning("Snipdock: the desktop portal's remote desktop failed: %s", qPrintable(problem));
    endSession();
    m_problem = problem;
    setState(State::Closed);
}

void RemoteDesktopPortal::refuse(uint response) {
    qInfo("Snipdock: the desktop portal did not grant the keyboard (answer %u)", response);
    endSession();
    m_refusedByPerson = response == PortalRequest::Cancelled;
    setState(State::Refused);
}

void RemoteDesktopPortal::allowAsking() {
    if (m_state == State::Refused)
        setState(State::Closed);
}

void RemoteDesktopPortal::forgetSession() {
    if (m_pending != nullptr) {
        m_pending->abandon();
        m_pending = nullptr;
    }
    if (!m_session.isEmpty())
        QDBusConnection::sessionBus().disconnect(PortalRequest::Service, m_session, SessionInterface,
                                                 QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
    m_session.clear();
    m_idleClose.stop();
}

void RemoteDesktopPortal::endSession() {
    // Closing the session (or the request that is making it) also ends a question still put to
    // the person.
    if (m_pending != nullptr)
        m_pending->close();
    if (!m_session.isEmpty()) {
        QDBusMessage closing = QDBusMessage::createMethodCall(PortalRequest::Service, m_session, SessionInterface,
                                                              QStringLiteral("Close"));
        QDBusConnection::sessionBus().call(closing, QDBus::NoBlock);
    }
    forgetSession();
}

void RemoteDesktopPortal::close() {
    endSession();
    if (m_state == State::Ready || m_state == State::Starting)
        setState(State::Closed);
}

void RemoteDesktopPortal::onSessionClosed() {
    // The desktop ended the session (the person withdrew the permission, or the portal restarted).
    forgetSession();
    if (m_state == State::Ready || m_state == State::Starting)
        setState(State::Closed);
}

void RemoteDesktopPortal::typePaste(std::function<void(const QString& problem)> done) {
    sendKeys({{ControlKeysym, Pressed}, {VKeysym, Pressed}, {VKeysym, Released}, {ControlKeysym, Released}},
             std::move(done));
}

void RemoteDesktopPortal::pressLeft(int times, std::function<void(const QString& problem)> done) {
    QList<QPair<int, uint>> sequence;
    for (int i = 0; i < times; ++i)
        sequence << qMakePair(LeftKeysym, Pressed) << qMakePair(LeftKeysym, Released);
    sendKeys(sequence, std::move(done));
}

void RemoteDesktopPortal::sendKeys(const QList<QPair<int, uint>>& sequence,
                                   std::function<void(const QString& problem)> done) {
    if (sequence.isEmpty() || m_state != State::Ready) {
        QMetaObject::invokeMethod(
            this, [done] { done(QStringLiteral("no session with the keyboard is open")); }, Qt::QueuedConnection);
        return;
    }
    struct Keys {
        int answered = 0;
        QString problem;
        std::function<void(const QString&)> done;
    };
    const auto keys = std::make_shared<Keys>();
    keys->done = std::move(done);
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const auto& [keysym, keyState] : sequence) {
        QDBusMessage key = QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::Path, Interface,
                                                          QStringLiteral("NotifyKeyboardKeysym"));
        key << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << keysym << keyState;
        // One connection keeps the calls in order; their answers are only counted.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(key, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [keys, total = sequence.size()](QDBusPendingCallWatcher* answer) {
                    answer->deleteLater();
                    if (answer->isError() && keys->problem.isEmpty())
                        keys->problem = answer->error().message();
                    if (++keys->answered == total)
                        keys->done(keys->problem);
                });
    }
    m_idleClose.start();
}
