// A stand-in for the desktop's portal, for the tests of paste after picking through the
// RemoteDesktop portal: org.freedesktop.portal.RemoteDesktop on the session bus as the desktop
// portals' documentation describes it (version 2, or as --version says), with its Request and
// Session objects; a permission kept (persist_mode 2) until revoked, and single-use restore tokens.
//
// The person is scripted. SetAnswer(s answer, u delayMs) on org.snipdock.StandIn says what they
// answer when a Start has to ask them, after how long: "approve", "deny" (Response 1),
// "cancel" (Response 2) or "no-keyboard" (approves, but leaves the keyboard out). Revoke()
// withdraws every kept permission and ends every session; CloseSessions() only ends them.
//
// Every call is added to the record file as one JSON object a line. With --type the keys are
// typed into the compositor through the tests' keyboard (TestKeyboard.h), as the desktop would.
//
// remote_desktop_portal --record FILE [--version N] [--devices MASK] [--type]

#include "TestKeyboard.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString ControlInterface = QStringLiteral("org.snipdock.StandIn");
constexpr uint Keyboard = 1;

// Plays the portal for every path at and below Path. A session goes through CreateSession,
// SelectDevices and Start in that order, held in its Session entry, and only then may it send
// keys. When accepted, each of these three is answered twice: requestOf replies to the call with a
// request path, then respond sends the outcome as a Response signal on that path. Start's answer
// comes from a timer, so its session may close while it waits.
class StandIn : public QDBusVirtualObject {
public:
    QString recordPath;
    // Below 2, SelectDevices drops persist_mode and restore_token, so every Start asks the person.
    uint version = 2;
    uint devices = 7; // keyboard, pointer, touchscreen
    // Null without --type: key calls are then recorded and answered but typed nowhere.
    std::unique_ptr<TestKeyboard> keyboard;

    // The watcher starts with no names; createSession adds each caller's, so that vanished clears
    // up after a client that exits without closing.
    explicit StandIn(QDBusConnection bus)
        : m_bus(std::move(bus))
        , m_watcher(QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration) {
        QObject::connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, &m_watcher,
                         [this](const QString& name) { vanished(name); });
    }

    QString introspect(const QString& path) const override {
        if (path != Path)
            return {};
        return QStringLiteral(
            "<interface name=\"org.freedesktop.portal.RemoteDesktop\">"
            "<method name=\"CreateSession\"><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/>"
            "</method><method name=\"SelectDevices\"><arg type=\"o\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
            "<method name=\"Start\"><arg type=\"o\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
            "<method name=\"NotifyKeyboardKeysym\"><arg type=\"o\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
            "</method><method name=\"NotifyKeyboardKeycode\"><arg type=\"o\" direction=\"in\"/>"
            "<arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
            "</method><property name=\"AvailableDeviceTypes\" type=\"u\" access=\"read\"/>"
            "<property name=\"version\" type=\"u\" access=\"read\"/></interface>");
    }

    // Returns true once a message has been answered and false to leave it to Qt, which replies
    // with an error. Properties and the control interface are told apart by interface alone; the
    // portal's own methods also need the exact Path, since session and request paths lie below it
    // and reach this method too.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == PropertiesInterface)
            return properties(message);
        if (interface == ControlInterface)
            return control(message);
        if (interface == SessionInterface && member == QLatin1String("Close")) {
            record({{"call", "Close"}});
            // The message's path is the session's handle. Removing one that is already gone does
            // nothing and still gets a reply, and no Closed signal follows a close the client
            // asked for.
            m_sessions.remove(message.path());
            m_bus.send(message.createReply());
            return true;
        }
        if (interface == RequestInterface && member == QLatin1String("Close")) {
            record({{"call", "Request.Close"}});
            // Start's timer then finds the request missing and sends no Response.
            m_pending.remove(message.path());
            m_bus.send(message.createReply());
            return true;
        }
        if (interface != Interface || message.path() != Path)
            return false;
        if (member == QLatin1String("CreateSession"))
            return createSession(message);
        if (member == QLatin1String("SelectDevices"))
            return selectDevices(message);
        if (member == QLatin1String("Start"))
            return start(message);
        if (member == QLatin1String("NotifyKeyboardKeysym") || member == QLatin1String("NotifyKeyboardKeycode"))
            return key(message);
        return false;
    }

private:
    // One session, keyed by its object path in m_sessions. selected and started only go from false
    // to true, which keeps SelectDevices and Start to one accepted call each.
    struct Session {
        QString owner;
        uint types = 0;
        uint persistMode = 0;
        QString restoreToken;
        bool selected = false;
        bool started = false;
        // What Start granted, at most the types asked for; zero until then.
        uint devices = 0;
    };

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    QHash<QString, Session> m_sessions;
    QSet<QString> m_granted; // the restore tokens of kept permissions
    // Stays in force for every later Start until SetAnswer changes it. Any word but deny, cancel
    // and no-keyboard approves.
    QString m_answer = QStringLiteral("approve");
    uint m_delayMs = 0;
    QSet<QString> m_pending; // requests still waiting for the person

    // Opens and closes the file for each entry, and callers record before they reply, so a test
    // that has its reply can already read the line.
    void record(const QJsonObject& entry) {
        QFile file(recordPath);
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }

    static QString senderPart(const QDBusMessage& message) {
        // The unique name :1.42 becomes 1_42, as an object path may hold neither colon nor dot.
        return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    }

    // Records and answers a call that breaks the rules. The true it returns means handled, so a
    // handler can return it straight on to handleMessage.
    bool refuse(const QDBusMessage& message, const QString& why) {
        record({{"call", message.member()}, {"refused", why}});
        m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotAllowed"), why));
        return true;
    }

    // The request object's path, answered with the call; its Response follows.
    QString requestOf(const QDBusMessage& message, const QVariantMap& options) {
        // With handle_token t1 from :1.42 this gives
        // /org/freedesktop/portal/desktop/request/1_42/t1. The client can work the path out
        // beforehand and listen for the Response before it calls.
        QString request = QStringLiteral("%1/request/%2/%3")
                              .arg(Path, senderPart(message), options.value(QStringLiteral("handle_token")).toString());
        m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        return request;
    }

    // Sent on the request's path, after requestOf has replied with it; 0 is success, and the other
    // codes come with empty results.
    void respond(const QString& request, uint response, const QVariantMap& results) {
        QDBusMessage signal = QDBusMessage::createSignal(request, RequestInterface, QStringLiteral("Response"));
        signal << response << results;
        m_bus.send(signal);
    }

    // A session of the caller's own, else nothing.
    Session* sessionOf(const QDBusMessage& message) {
        const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
        const auto found = m_sessions.find(path);
        // The pointer leads into m_sessions and holds only until that hash changes, so nothing
        // keeps it past the handler; start's timer looks the session up again.
        return found != m_sessions.end() && found->owner == message.service() ? &*found : nullptr;
    }

    bool properties(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.value(0).toString() != Interface) {
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                                QStringLiteral("no such interface")));
            return true;
        }
        const QVariantMap all{{QStringLiteral("version"), version}, {QStringLiteral("AvailableDeviceTypes"), devices}};
        // Get wraps its value in a QDBusVariant, since its reply is typed as a variant; GetAll
        // sends the map as it is.
        if (message.member() == QLatin1String("GetAll"))
            m_bus.send(message.createReply(all));
        else if (message.member() == QLatin1String("Get") && all.contains(arguments.value(1).toString()))
            m_bus.send(
                message.createReply(QVariant::fromValue(QDBusVariant(all.value(arguments.value(1).toString())))));
        else
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                QStringLiteral("no such property")));
        return true;
    }

    bool control(const QDBusMessage& message) {
        const QString member = message.member();
        if (member == QLatin1String("SetAnswer")) {
            m_answer = message.arguments().value(0).toString();
            m_delayMs = message.arguments().value(1).toUInt();
        } else if (member == QLatin1String("Revoke")) {
            m_granted.clear();
            closeAll();
        } else if (member == QLatin1String("CloseSessions")) {
            closeAll();
        } else {
            return false;
        }
        m_bus.send(message.createReply());
        return true;
    }

    void closeAll() {
        // The hash is cleared after the loop, so that the iterator stays valid while the signals
        // go out. A Start still waiting finds its session gone and sends no Response.
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            record({{"event", "Closed"}});
            QDBusMessage closed = QDBusMessage::createSignal(it.key(), SessionInterface, QStringLiteral("Closed"));
            closed << QVariantMap();
            m_bus.send(closed);
        }
        m_sessions.clear();
    }

    void vanished(const QString& name) {
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = it->owner == name ? m_sessions.erase(it) : std::next(it);
        m_watcher.removeWatchedService(name);
    }

    bool createSession(const QDBusMessage& message) {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
        const QString token = options.value(QStringLiteral("session_handle_token")).toString();
        if (token.isEmpty() || options.value(QStringLiteral("handle_token")).toString().isEmpty())
            return refuse(message, QStringLiteral("no handle_token or session_handle_token"));
        const QString session = QStringLiteral("%1/session/%2/%3").arg(Path, senderPart(message), token);
        // Reusing a token would overwrite a live session, perhaps one already started, with a
        // fresh one.
        if (m_sessions.contains(session))
            return refuse(message, QStringLiteral("that session exists"));
        record({{"call", "CreateSession"}});
        Session made;
        made.owner = message.service();
        m_sessions.insert(session, made);
        m_watcher.addWatchedService(message.service());
        // requestOf runs as an argument, before respond itself, so the reply with the request path
        // leaves ahead of the Response.
        respond(requestOf(message, options), 0,
                {{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(session))}});
        return true;
    }

    bool selectDevices(const QDBusMessage& message) {
        Session* session = sessionOf(message);
        if (session == nullptr || session->selected || session->started)
            return refuse(message, QStringLiteral("no session to select devices for"));
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        QJsonObject entry{{"call", "SelectDevices"}};
        // Only options the client really passed are recorded, so a test can tell an absent
        // persist_mode from a zero.
        for (const char* name : {"types", "persist_mode", "restore_token"})
            if (options.contains(QLatin1String(name)))
                entry.insert(QLatin1String(name), QJsonValue::fromVariant(options.value(QLatin1String(name))));
        record(entry);
        // Without types the client asks for everything on offer.
        session->types = options.value(QStringLiteral("types"), devices).toUInt();
        if (version >= 2) {
            session->persistMode = options.value(QStringLiteral("persist_mode")).toUInt();
            session->restoreToken = options.value(QStringLiteral("restore_token")).toString();
        }
        session->selected = true;
        respond(requestOf(message, options), 0, {});
        return true;
    }

    bool start(const QDBusMessage& message) {
        Session* session = sessionOf(message);
        if (session == nullptr || !session->selected || session->started)
            return refuse(message, QStringLiteral("no session to start"));
        const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(2));
        // A token is good once: restoring with it uses it up.
        const bool restored = m_granted.remove(session->restoreToken);
        const QString answer = restored ? QStringLiteral("approve") : m_answer;
        record({{"call", "Start"}, {"asked", !restored}, {"answer", answer}});
        const QString request = requestOf(message, options);
        m_pending.insert(request);
        // Even at zero delay the lambda runs later, from the event loop. It holds copies of the
        // paths and the answer, so a SetAnswer in the meantime affects only later calls.
        QTimer::singleShot(restored ? 0 : int(m_delayMs), &m_watcher, [this, request, path, answer] {
            if (!m_pending.remove(request))
                return; // the request was closed meanwhile
            const auto found = m_sessions.find(path);
            if (found == m_sessions.end())
                return;
            if (answer == QLatin1String("deny") || answer == QLatin1String("cancel")) {
                // A session turned down cannot be started again; the client has to create a new
                // one.
                m_sessions.erase(found);
                return respond(request, answer == QLatin1String("deny") ? 1 : 2, {});
            }
            found->started = true;
            // With types 3, devices 7 and no-keyboard this is 3 & 7 & ~1 = 2: the Start succeeds
            // with the pointer alone, and key refuses every call. With approve it is 3.
            found->devices = found->types & devices & (answer == QLatin1String("no-keyboard") ? ~Keyboard : ~0u);
            QVariantMap results{{QStringLiteral("devices"), found->devices}};
            // Mode 2 alone keeps a permission. A restored session that asked for mode 2 again gets
            // a new token here in place of the spent one.
            if (found->persistMode == 2) {
                const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
                m_granted.insert(token);
                results.insert(QStringLiteral("restore_token"), token);
            }
            respond(request, 0, results);
        });
        return true;
    }

    bool key(const QDBusMessage& message) {
        Session* session = sessionOf(message);
        if (session == nullptr || !session->started || (session->devices & Keyboard) == 0)
            return refuse(message, QStringLiteral("the session was not granted the keyboard"));
        // The two calls differ only in what the number means: a keysym, which needs a lookup in
        // the keymap, or an evdev code. For state, 1 is a press and any other value a release.
        const bool bySym = message.member() == QLatin1String("NotifyKeyboardKeysym");
        const int code = message.arguments().value(2).toInt();
        const uint state = message.arguments().value(3).toUInt();
        record({{"call", message.member()}, {bySym ? "keysym" : "keycode", code}, {"state", int(state)}});
        if (keyboard != nullptr) {
            if (bySym)
                keyboard->keysym(xkb_keysym_t(code), state == 1);
            else
                keyboard->keycode(uint32_t(code), state == 1);
        }
        m_bus.send(message.createReply());
        return true;
    }
};

} // namespace

// Exits with 2 for wrong arguments or no session bus and with 1 when the keyboard or the bus name
// cannot be had.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandIn standIn(bus);
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // An option that needs a value but comes last fails this test and ends up as an unknown
        // argument.
        if (argument == QLatin1String("--record") && i + 1 < arguments.size()) {
            standIn.recordPath = arguments.at(++i);
        } else if (argument == QLatin1String("--version") && i + 1 < arguments.size()) {
            standIn.version = arguments.at(++i).toUInt();
        } else if (argument == QLatin1String("--devices") && i + 1 < arguments.size()) {
            standIn.devices = arguments.at(++i).toUInt();
        } else if (argument == QLatin1String("--type")) {
            std::string problem;
            standIn.keyboard = TestKeyboard::connect("remote_desktop_portal", problem);
            if (standIn.keyboard == nullptr) {
                std::fprintf(stderr, "remote_desktop_portal: %s\n", problem.c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "remote_desktop_portal: unknown argument %s\n", qPrintable(argument));
            return 2;
        }
    }
    if (standIn.recordPath.isEmpty() || !bus.isConnected())
        return 2;
    // The object goes up before the name is taken, so whoever waits for the name finds it
    // answering. SubPath hands it the session and request paths below Path as well.
    if (!bus.registerVirtualObject(Path, &standIn, QDBusConnection::SubPath) || !bus.registerService(Service)) {
        std::fprintf(stderr, "remote_desktop_portal: cannot take %s\n", qPrintable(Service));
        return 1;
    }
    return QCoreApplication::exec();
}
