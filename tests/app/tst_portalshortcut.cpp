// The desktop portal's global shortcuts, against a stand-in portal on a private session bus (a real
// dbus-daemon started by the test): the session, the shortcut bound with the chosen key as its
// preferred trigger, the Activated signal, a refusal, and which of portal and X grab the program
// takes on which desktop.

#include "../alerts/PrivateBus.h"
#include "WindowTestSupport.h"
#include "app/PortalShortcut.h"
#include "app/QuickAccess.h"
#include "app/QuickPicker.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Filled by main() before the tests run; startPortal() opens its own connection with it, apart
// from the one the program under test uses.
QString busAddress;

// Answers as a portal does: each call returns a request object, whose Response follows.
class FakePortal : public QDBusVirtualObject {
public:
    explicit FakePortal(QDBusConnection connection)
        : m_connection(std::move(connection)) {}

    // The test sets both answers before it calls bind(). 0 grants the request, any other code
    // refuses it.
    uint createAnswer = 0; // the Response code of CreateSession
    uint bindAnswer = 0;
    QString session;
    QString boundSession; // the session BindShortcuts named
    // Calls on the shortcuts interface in order of arrival, property reads left out, so a test can
    // compare the whole list.
    QStringList calls;
    QList<QPair<QString, QVariantMap>> bound;

    // Qt puts this into its answer to Introspect. The methods need no entry, because a virtual
    // object is handed every call to its path, declared or not.
    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\"><property name=\"version\" type=\"u\" access=\"read\"/>"
                              "</interface>")
            .arg(Interface);
    }

    // Returning false makes Qt answer the caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            // Whatever property is asked for, the answer is 1. Get returns a variant, hence the
            // QDBusVariant around the number.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
            return true;
        }
        if (message.interface() != Interface)
            return false;
        calls << member;
        // CreateSession and BindShortcuts differ in their other arguments, but both end with the
        // options map.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        // The request path follows from the caller's bus name and its token, so a caller can
        // listen there before it calls. Sender ":1.42" becomes "1_42", and with the token "t1" the
        // path ends in /request/1_42/t1.
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request =
            QStringLiteral("%1/request/%2/%3").arg(Path, sender, options.value("handle_token").toString());
        QVariantMap results;
        uint answer = 0;
        if (member == QLatin1String("CreateSession")) {
            session =
                QStringLiteral("%1/session/%2/%3").arg(Path, sender, options.value("session_handle_token").toString());
            // The handle goes out even when createAnswer refuses, so a caller has to go by the
            // code and not by the presence of a handle.
            results.insert(QStringLiteral("session_handle"), session);
            answer = createAnswer;
        } else if (member == QLatin1String("BindShortcuts")) {
            boundSession = message.arguments().at(0).value<QDBusObjectPath>().path();
            // An array of (id, options) structures has no ready-made Qt type here, so it arrives
            // still packed and is read element by element, each begin matched by its end.
            const QDBusArgument list = message.arguments().at(1).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString id;
                QVariantMap shortcutOptions;
                list.beginStructure();
                list >> id >> shortcutOptions;
                list.endStructure();
                // Never cleared: a second bind adds to the list, which is how a test tells the
                // first key from the next.
                bound.append({id, shortcutOptions});
            }
            list.endArray();
            answer = bindAnswer;
        } else {
            return false;
        }
        // The reply with the request path goes first and the Response follows 10 ms later from the
        // event loop. Answer and results are captured by value, since this call has returned by
        // then.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QTimer::singleShot(10, [this, request, answer, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << answer << results;
            m_connection.send(response);
        });
        return true;
    }

    // Sends the id unchecked, so a test can also activate a shortcut that was never bound. The
    // session is the one created last.
    void activate(const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        m_connection.send(signal);
    }

private:
    QDBusConnection m_connection;
};

} // namespace

// Each test that needs a portal calls startPortal(), lets PortalShortcut or the whole program talk
// to it over the bus, and then checks what FakePortal recorded. cleanup() takes the portal off the
// bus again, so the next test starts without one.
class PortalShortcutTests : public QObject {
    Q_OBJECT

    // A stand-in portal on a connection of its own, in a thread of its own, as the desktop's
    // portal is another process: a call to it must not wait on this thread.
    QThread m_portalThread;
    std::unique_ptr<FakePortal> m_portal;
    QString m_connectionName;
    // Qt keeps connections by name, so each portal gets a new one: "portal1", then "portal2".
    int m_round = 0;

    FakePortal* startPortal() {
        m_connectionName = QStringLiteral("portal%1").arg(++m_round);
        QDBusConnection connection = QDBusConnection::connectToBus(busAddress, m_connectionName);
        m_portal = std::make_unique<FakePortal>(connection);
        // Moved before it is registered, so no call can reach it while it still belongs to this
        // thread. The bus name comes last: whoever sees the name finds the object already there.
        m_portal->moveToThread(&m_portalThread);
        if (!connection.registerVirtualObject(Path, m_portal.get()) || !connection.registerService(Service))
            qFatal("cannot register the stand-in portal");
        return m_portal.get();
    }

private Q_SLOTS:
    void initTestCase() { m_portalThread.start(); }

    void cleanupTestCase() {
        m_portalThread.quit();
        m_portalThread.wait();
    }

    // Runs after each data row, also a failed one; tests that started no portal leave at once.
    void cleanup() {
        if (!m_portal)
            return;
        QDBusConnection connection(m_connectionName);
        connection.unregisterService(Service);
        connection.unregisterObject(Path);
        QDBusConnection::disconnectFromBus(m_connectionName);
        // Deleted in its own thread, once the connection lets go of it.
        FakePortal* portal = m_portal.release();
        // Blocks until the portal's thread has done the deletion, so that thread's event loop must
        // still be running. release() above keeps the unique_ptr from deleting it here as well.
        QMetaObject::invokeMethod(
            portal, [portal] { delete portal; }, Qt::BlockingQueuedConnection);
    }

    // Modifiers are in capitals, a letter is in lower case even with Shift, and a function key
    // keeps its name. Two keys in a row have no trigger, so the result is empty.
    void triggerForm_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("default") << "Ctrl+Alt+V"
                                 << "CTRL+ALT+v";
        QTest::newRow("shift and a letter") << "Ctrl+Shift+K"
                                            << "CTRL+SHIFT+k";
        QTest::newRow("logo and a function key") << "Meta+F9"
                                                 << "LOGO+F9";
        QTest::newRow("two keys in a row") << "Ctrl+A, B"
                                           << "";
    }

    void triggerForm() {
        QFETCH(QString, key);
        QFETCH(QString, trigger);
        QCOMPARE(PortalShortcut::triggerOf(key), trigger);
    }

    void notOfferedWithoutAPortal() { QVERIFY(!PortalShortcut::offered()); }

    void bindsAndOpensOnActivation() {
        FakePortal* portal = startPortal();
        QVERIFY(PortalShortcut::offered());
        PortalShortcut shortcut;
        QSignalSpy activated(&shortcut, &PortalShortcut::activated);
        shortcut.bind(QStringLiteral("CTRL+ALT+v"), QStringLiteral("Open the quick picker"));
        QTRY_COMPARE(shortcut.state(), PortalShortcut::State::Bound);
        QCOMPARE(portal->calls, (QStringList{"CreateSession", "BindShortcuts"}));
        QCOMPARE(portal->boundSession, portal->session);
        QCOMPARE(portal->bound.size(), 1);
        QCOMPARE(portal->bound.at(0).first, PortalShortcut::ShortcutId);
        QCOMPARE(portal->bound.at(0).second.value("preferred_trigger").toString(), QStringLiteral("CTRL+ALT+v"));
        QCOMPARE(portal->bound.at(0).second.value("description").toString(), QStringLiteral("Open the quick picker"));

        // The foreign id goes first on the same connection, so it has been delivered by the time
        // the right one counts. The short wait after that would show a surplus activation.
        portal->activate(QStringLiteral("something-else"));
        portal->activate(PortalShortcut::ShortcutId);
        QTRY_COMPARE(activated.size(), 1);
        QTest::qWait(50);
        QCOMPARE(activated.size(), 1);

        // Another key binds again in the same session.
        shortcut.bind(QStringLiteral("LOGO+F9"), QStringLiteral("Open the quick picker"));
        // Waits for the second bind itself, since the state may still read Bound from the first.
        QTRY_COMPARE(portal->bound.size(), 2);
        QCOMPARE(portal->calls.count("CreateSession"), 1);
        QCOMPARE(portal->bound.at(1).second.value("preferred_trigger").toString(), QStringLiteral("LOGO+F9"));
        QTRY_COMPARE(shortcut.state(), PortalShortcut::State::Bound);
    }

    void aRefusalFails_data() {
        QTest::addColumn<uint>("createAnswer");
        QTest::addColumn<uint>("bindAnswer");
        // The two rows refuse at different steps: the first at CreateSession, so its bind answer
        // plays no part, the second only after a session was granted.
        QTest::newRow("no session") << 2u << 0u;
        QTest::newRow("the user said no") << 0u << 1u;
    }

    void aRefusalFails() {
        QFETCH(uint, createAnswer);
        QFETCH(uint, bindAnswer);
        FakePortal* portal = startPortal();
        portal->createAnswer = createAnswer;
        portal->bindAnswer = bindAnswer;
        PortalShortcut shortcut;
        shortcut.bind(QStringLiteral("CTRL+ALT+v"), QStringLiteral("Open the quick picker"));
        QTRY_COMPARE(shortcut.state(), PortalShortcut::State::Failed);
    }

    // On a Wayland desktop that offers the portal the picker's key goes through the portal, and its
    // activation opens the picker; on X the portal is left alone (the key is grabbed on X).
    void theDesktopDecidesBetweenPortalAndGrab_data() {
        QTest::addColumn<bool>("wayland");
        QTest::newRow("Wayland with a portal") << true;
        QTest::newRow("X with a portal") << false;
    }
    void theDesktopDecidesBetweenPortalAndGrab() {
        QFETCH(bool, wayland);
        FakePortal* portal = startPortal();
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // An empty settings folder means no stored key, so the default Ctrl+Alt+V is what the
        // portal should be asked for.
        qputenv("SNIPDOCK_CONFIG_DIR", QFile::encodeName(config.path()));
        // A failed check returns from the test early; the guard still restores the environment for
        // the next row. Window and picker are declared later, so they are gone before it runs.
        auto restore = qScopeGuard([] {
            qunsetenv("SNIPDOCK_CONFIG_DIR");
            qunsetenv("WAYLAND_DISPLAY");
            AppDir::setOverride({});
        });
        if (wayland)
            qputenv("WAYLAND_DISPLAY", "wayland-test");
        else
            qunsetenv("WAYLAND_DISPLAY");
        QTemporaryDir data;
        AppDir::setOverride(data.path());
        ScopedPlatform platform;
        writeBytes(data.filePath(QStringLiteral("copy.ini")), "[ShortcutItems]\r\nAddress=12 Main Street~~\r\n");
        MainWindow window;
        QuickAccess access(window);
        access.applyStoredKey();
        if (wayland) {
            QTRY_COMPARE(portal->bound.size(), 1);
            QCOMPARE(portal->bound.at(0).second.value("preferred_trigger").toString(), QStringLiteral("CTRL+ALT+v"));
            // Binding the key must not open the picker by itself; only the activation below may.
            QVERIFY(!access.picker()->isVisible());
            portal->activate(PortalShortcut::ShortcutId);
            QTRY_VERIFY(access.picker()->isVisible());
        } else {
            // There is no event to wait for when nothing should happen, so the test gives a stray
            // call 200 ms to show up.
            QTest::qWait(200);
            QCOMPARE(portal->calls, QStringList());
        }
    }
};

// Written out instead of QTEST_MAIN because the bus address has to be in the environment before
// QApplication exists. The bus is declared first and so outlives the application and the tests.
int main(int argc, char** argv) {
    // A session bus of the test's own, before anything connects to one.
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "could not start dbus-daemon\n");
        return 1;
    }
    busAddress = bus.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLatin1());
    QApplication app(argc, argv);
    PortalShortcutTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_portalshortcut.moc"
