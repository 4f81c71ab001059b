// The desktop portal's remote desktop keyboard, against a stand-in portal (a program of the
// tests', tests/wayland/remote_desktop_portal.cpp) on a private session bus (a real dbus-daemon
// started by the test), the person's answers scripted: asked once, the session reused, restored
// with the single-use token afterwards and asked again once the permission is revoked; refusals
// type nothing and are not asked again; an idle session closes where a token restores it.

#include "../alerts/PrivateBus.h"
#include "../wayland/StandInPortal.h"
#include "wayland/RemoteDesktopPortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using State = RemoteDesktopPortal::State;

const QString Service = StandInPortal::Service;

// What came of each paste through the portal: nothing, or why not.
struct Pastes {
    explicit Pastes(RemoteDesktopPortal& portal)
        : m_portal(portal) {}
    void paste() {
        m_portal.typePaste([this](const QString& problem) { results << problem; });
    }
    QStringList results;

private:
    RemoteDesktopPortal& m_portal;
};

} // namespace

class RemoteDesktopTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_standIn;
    qsizetype m_read = 0; // record lines already taken

    void startStandIn(const QStringList& arguments = {}) {
        QFile::remove(recordPath());
        m_read = 0;
        m_standIn.setProcessChannelMode(QProcess::ForwardedChannels);
        m_standIn.start(QStringLiteral(REMOTE_DESKTOP_PORTAL), QStringList{"--record", recordPath()} + arguments);
        QVERIFY(m_standIn.waitForStarted(5000));
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
    }
    QString recordPath() const { return m_dir.filePath(QStringLiteral("record")); }

    // What the stand-in was asked since the last seen().
    QStringList calls() const { return StandInPortal::calls(recordPath(), m_read); }
    void seen() { m_read = StandInPortal::calls(recordPath()).size(); }

    // The scripted person, and the desktop's own acts.
    static void control(const QString& method, const QList<QVariant>& arguments = {}) {
        QVERIFY(StandInPortal::control(QDBusConnection::sessionBus(), method, arguments));
    }
    static void answer(const QString& answer, uint delayMs = 0) {
        control(QStringLiteral("SetAnswer"), {answer, delayMs});
    }

    static void probed(RemoteDesktopPortal& portal) {
        portal.probe();
        QTRY_VERIFY(portal.state() != State::Probing);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanup() {
        m_standIn.terminate();
        m_standIn.waitForFinished(5000);
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
    }

    void asksOnceThenRestoresWithTheToken() {
        startStandIn();
        RemoteDesktopPortal portal;
        QSignalSpy tokens(&portal, &RemoteDesktopPortal::restoreTokenChanged);
        Pastes typed(portal);
        probed(portal);
        QCOMPARE(portal.state(), State::Closed);
        QCOMPARE(portal.version(), 2u);

        portal.open();
        QTRY_COMPARE(portal.state(), State::Ready);
        QCOMPARE(calls(), (QStringList{"CreateSession", "SelectDevices types=1 persist_mode=2", "Start asked"}));
        seen();
        QCOMPARE(tokens.size(), 1);
        const QString first = portal.restoreToken();
        QVERIFY(!first.isEmpty());

        typed.paste();
        QTRY_COMPARE(typed.results.size(), 1);
        QCOMPARE(typed.results.at(0), QString());
        QCOMPARE(calls(),
                 (QStringList{"NotifyKeyboardKeysym keysym=65507 state=1", "NotifyKeyboardKeysym keysym=118 state=1",
                              "NotifyKeyboardKeysym keysym=118 state=0", "NotifyKeyboardKeysym keysym=65507 state=0"}));
        seen();
        // The open session serves the next paste.
        portal.open();
        typed.paste();
        QTRY_COMPARE(typed.results.size(), 2);
        QCOMPARE(calls().size(), 4);
        seen();

        // Once closed, the token restores the next session without asking, and is used up.
        portal.close();
        QCOMPARE(portal.state(), State::Closed);
        QTRY_COMPARE(calls(), QStringList{"Close"});
        seen();
        answer(QStringLiteral("deny")); // the person is not asked
        portal.open();
        QTRY_COMPARE(portal.state(), State::Ready);
        QCOMPARE(calls(), (QStringList{"CreateSession", "SelectDevices types=1 persist_mode=2 restore_token=" + first,
                                       "Start restored"}));
        seen();
        const QString second = portal.restoreToken();
        QVERIFY(!second.isEmpty() && second != first);
        QCOMPARE(tokens.size(), 3); // the first, none while it is used, the second

        // The person withdraws the permission: the desktop ends the session, and the kept token
        // no longer restores one.
        control(QStringLiteral("Revoke"));
        QTRY_COMPARE(portal.state(), State::Closed);
        QCOMPARE(calls(), QStringList{"Closed"});
        seen();
        answer(QStringLiteral("approve"));
        portal.open();
        QTRY_COMPARE(portal.state(), State::Ready);
        QCOMPARE(calls(), (QStringList{"CreateSession", "SelectDevices types=1 persist_mode=2 restore_token=" + second,
                                       "Start asked"}));
    }

    void aRefusalTypesNothingAndIsNotAskedAgain_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byPerson");
        QTest::newRow("the person says no") << "deny" << true;
        QTest::newRow("the question ends otherwise") << "cancel" << false;
        QTest::newRow("the person leaves the keyboard out") << "no-keyboard" << true;
    }
    void aRefusalTypesNothingAndIsNotAskedAgain() {
        QFETCH(QString, answer);
        QFETCH(bool, byPerson);
        startStandIn();
        this->answer(answer);
        RemoteDesktopPortal portal;
        Pastes typed(portal);
        probed(portal);
        portal.open();
        QTRY_COMPARE(portal.state(), State::Refused);
        QCOMPARE(portal.refusedByPerson(), byPerson);
        QVERIFY(portal.restoreToken().isEmpty());
        typed.paste();
        QTRY_COMPARE(typed.results.size(), 1);
        QVERIFY(!typed.results.at(0).isEmpty());
        portal.open();
        QTest::qWait(100);
        QVERIFY2(calls().filter(QStringLiteral("Notify")).isEmpty(), qPrintable(calls().join(", ")));
        QCOMPARE(calls().count(QStringLiteral("Start asked")), 1);
        seen();

        // Until the person chooses to be asked again.
        this->answer(QStringLiteral("approve"));
        portal.allowAsking();
        portal.open();
        QTRY_COMPARE(portal.state(), State::Ready);
        QCOMPARE(calls().count(QStringLiteral("Start asked")), 1);
    }

    // Closed while the person is still being asked: the question goes away with the session, and
    // a later answer opens nothing.
    void closingWhileAskingEndsTheQuestion() {
        startStandIn();
        answer(QStringLiteral("approve"), 400);
        RemoteDesktopPortal portal;
        probed(portal);
        portal.open();
        QTRY_VERIFY(calls().contains(QStringLiteral("Start asked")));
        QCOMPARE(portal.state(), State::Starting);
        portal.close();
        QCOMPARE(portal.state(), State::Closed);
        QTRY_VERIFY(calls().contains(QStringLiteral("Close")));
        QVERIFY(calls().contains(QStringLiteral("Request.Close")));
        QTest::qWait(600);
        QCOMPARE(portal.state(), State::Closed);
        QVERIFY(portal.restoreToken().isEmpty());
    }

    // A session the token restores closes once idle; a version 1 portal keeps no permission, so
    // its session stays open rather than ask the person again.
    void anIdleSessionClosesWhereATokenRestoresIt_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("closes");
        QTest::newRow("version 2") << "2"
                                   << "SelectDevices types=1 persist_mode=2" << true;
        QTest::newRow("version 1") << "1"
                                   << "SelectDevices types=1" << false;
    }
    void anIdleSessionClosesWhereATokenRestoresIt() {
        QFETCH(QString, version);
        QFETCH(QString, select);
        QFETCH(bool, closes);
        startStandIn({QStringLiteral("--version"), version});
        RemoteDesktopPortal portal;
        portal.setIdleCloseMs(150);
        Pastes typed(portal);
        probed(portal);
        portal.open();
        QTRY_COMPARE(portal.state(), State::Ready);
        QVERIFY(calls().contains(select));
        typed.paste();
        QTRY_COMPARE(typed.results.size(), 1);
        QTest::qWait(400);
        QCOMPARE(portal.state(), closes ? State::Closed : State::Ready);
        QCOMPARE(calls().contains(QStringLiteral("Close")), closes);
        QCOMPARE(portal.restoreToken().isEmpty(), !closes);
    }

    void notOfferedWithoutAKeyboard_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<QString>("devices");
        QTest::newRow("no portal") << false << "";
        QTest::newRow("a portal with pointer and touchscreen only") << true << "6";
    }
    void notOfferedWithoutAKeyboard() {
        QFETCH(bool, portal);
        QFETCH(QString, devices);
        if (portal)
            startStandIn({QStringLiteral("--devices"), devices});
        RemoteDesktopPortal remote;
        probed(remote);
        QCOMPARE(remote.state(), State::Unavailable);
        remote.open();
        QTest::qWait(100);
        QCOMPARE(remote.state(), State::Unavailable);
        if (portal)
            QCOMPARE(calls(), QStringList());
    }
};

int main(int argc, char** argv) {
    // A session bus of the test's own, before anything connects to one.
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "could not start dbus-daemon\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLatin1());
    QCoreApplication app(argc, argv);
    RemoteDesktopTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_remotedesktop.moc"
