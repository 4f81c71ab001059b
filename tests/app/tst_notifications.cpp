// Reminders' alerts as desktop notifications: against a notification server of the test's own
// on a private bus (every action's round trip to copy.ini), the fall-back to the own pop-ups when
// no server answers, and a real dunst under Xvfb showing and closing a reminder's notification.

#include "../alerts/NotificationServer.h"
#include "../alerts/PrivateBus.h"
#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "alerts/DesktopNotifier.h"
#include "alerts/NotificationChoice.h"
#include "app/ReminderAlertActions.h"
#include "platform/Guard.h"
#include "store/IniFile.h"
#include "store/UserSettings.h"
#include "texttools/EditorText.h"

#include <QDBusConnectionInterface>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Both reminders fall due at 9:00 on 2 March 2026, half an hour before the clock init() sets, so
// the first check finds them both. Call happens once and carries markup characters, to show
// whether its text is escaped; Gym repeats, so a snooze must keep its pattern.
const QByteArray kStore = "[ShortcutItems]\r\n[Reminder]\r\n"
                          "Call=Ring <b>Bob</b> & Ann~3/2/2026 9:00:00 AM~\r\n"
                          "Gym=Go~3/2/2026 9:00:00 AM~Daily~Monday~Wednesday~\r\n";

} // namespace

// A test that needs the window calls open() first, since that makes the bus a NotificationServer
// is then started on, and runs a check with tick(). Replies travel over the bus and need the event
// loop, hence the QTRY_ macros after an action is invoked.
class NotificationTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    // m_alerts is built on a reference to this window, so the window has to outlive it.
    std::unique_ptr<MainWindowTestAccess> m_window;
    // The alerts wired to the window as the program wires them.
    std::unique_ptr<ReminderAlerts> m_alerts;
    // Borrowed from m_alerts: valid from open() until cleanup() resets the alerts.
    AlertPresenter* m_presenter = nullptr;
    // The presenter holds only a plain pointer to this. Left to the members' own order of
    // destruction the notifier would go before m_alerts, so cleanup() releases them explicitly.
    std::unique_ptr<DesktopNotifier> m_notifier;

    // Opens the file anew on each call, so a QTRY_ loop sees what an action has written in the
    // meantime. An empty result is how the tests recognise a deleted reminder.
    QString reminder(const QString& name) const { return IniFile(copyIni()).readString("Reminder", name); }

    void open() {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
        // The reminders are on disk before the window opens, so they count as missed while the
        // program was not running.
        writeBytes(copyIni(), kStore);
        m_window = openWindow();
        // From here on checks come from tick() alone; one started by the timer could add
        // notifications and upset the exact counts the tests compare.
        m_window->Timer1->stop();
        m_alerts = std::make_unique<ReminderAlerts>(*m_window, m_dir->path());
        m_presenter = &m_alerts->presenter();
        m_notifier = std::make_unique<DesktopNotifier>(m_bus->connect(QStringLiteral("snipdock")));
        m_presenter->setNotifier(m_notifier.get());
        // Set by hand because the default depends on the platform: under xcb or offscreen it would
        // be pop-ups.
        m_presenter->setNotificationsWanted(true);
    }

    // The test clock stands still between calls, so a second tick() finds the same reminders still
    // due.
    void tick() {
        guarded([&] { m_window->checkDue(); });
    }

    // Gives a default-made notification while none has arrived, so polling can start early without
    // reading past the end of an empty list.
    static NotificationServer::Notification last(const NotificationServer& server) {
        const auto all = server.notifications();
        return all.isEmpty() ? NotificationServer::Notification{} : all.last();
    }

private Q_SLOTS:
    void init() {
        // The expected texts contain dates and AM/PM times, which must not vary with the machine's
        // own locale.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        startFixture();
        // Snoozes count from this moment: one hour gives 10:30, not 10:00 as it would from the due
        // time.
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    }

    // Users go before what they use: the alerts before the notifier and the window, the bus after
    // all its clients. It also runs after tests that never called open(), where the resets find
    // null pointers and do nothing.
    void cleanup() {
        m_presenter = nullptr;
        m_alerts.reset();
        m_notifier.reset();
        m_window.reset();
        m_bus.reset();
        endFixture();
    }

    void aDueReminderIsACriticalNotificationWithTheActions() {
        open();
        NotificationServer server;
        // This capability is what makes the notifier escape the text; a server without it gets the
        // raw characters, as the next test checks.
        server.capabilities << QStringLiteral("body-markup");
        server.start(m_bus->connect(QStringLiteral("server")));
        QVERIFY(server.registered());

        tick();
        // A reminder the server has taken must not open a pop-up as well.
        QCOMPARE(m_presenter->openAlerts().size(), 0);
        QCOMPARE(server.notifications().size(), 2);
        const NotificationServer::Notification call = server.notifications().first();
        QCOMPARE(call.summary, QStringLiteral("Call"));
        // Markup in a reminder's text is shown as text. Due before the program started, it was
        // missed: the notification says since when it is due.
        QCOMPARE(call.body, QStringLiteral("Ring &lt;b&gt;Bob&lt;/b&gt; &amp; Ann\ndue since Mon 2 Mar, 9:00 AM"));
        // The list alternates key and label. "default" is the key a server sends back for a click
        // on the notification itself.
        QCOMPARE(call.actions, (QStringList{"default", "Show Snipdock", "snooze-15m", "Snooze 15 Minutes", "snooze-1h",
                                            "Snooze 1 Hour", "snooze-1d", "Snooze 1 Day", "done", "Done"}));
        // In the desktop notification standard, urgency 2 is critical and a timeout of 0 means the
        // notification never expires by itself.
        QCOMPARE(call.hints.value("urgency").toInt(), 2);
        QCOMPARE(call.timeout, 0);
        QCOMPARE(m_platform->sound.played.size(), 2);

        // Announced again, it replaces the notification still shown rather than adding one.
        tick();
        // The server's list records calls, not what is on screen: two from the first tick and two
        // from the second. Index 2 is therefore Call's second announcement, which has to name the
        // first one's id.
        QCOMPARE(server.notifications().size(), 4);
        QCOMPARE(server.notifications().at(2).replaces, call.id);
    }

    void eachActionMakesTheRoundTripToCopyIni() {
        open();
        NotificationServer server;
        server.start(m_bus->connect(QStringLiteral("server")));
        tick();
        // Dereferenced without waiting: the notifier must know both ids by the time tick()
        // returns.
        const uint call = *m_notifier->idOf(QStringLiteral("Call"));
        const uint gym = *m_notifier->idOf(QStringLiteral("Gym"));
        // Without body markup the text goes as it is.
        QCOMPARE(server.notifications().first().body,
                 QStringLiteral("Ring <b>Bob</b> & Ann\ndue since Mon 2 Mar, 9:00 AM"));

        server.invoke(gym, DesktopNotifier::Snooze1HourKey);
        // 9:30 plus one hour. Only the due time moves; the daily pattern and its weekdays stay as
        // they were.
        QTRY_COMPARE(reminder("Gym"), QStringLiteral("Go~3/2/2026 10:30:00 AM~Daily~Monday~Wednesday~"));
        QTRY_VERIFY(!m_notifier->idOf(QStringLiteral("Gym")));
        QVERIFY(server.closedByCall().contains(gym));

        // Done on a one-off reminder asks in the notification; Keep brings the text back.
        server.invoke(call, DesktopNotifier::DoneKey);
        QTRY_COMPARE(last(server).body, QStringLiteral("Delete this reminder?"));
        QCOMPARE(last(server).actions, (QStringList{"delete", "Delete", "keep", "Keep"}));
        QVERIFY(!reminder("Call").isEmpty());
        // The id is taken from the latest notification instead of reusing call, so the test does
        // not depend on the question keeping the reminder's id.
        server.invoke(last(server).id, DesktopNotifier::KeepKey);
        QTRY_COMPARE(last(server).body, QStringLiteral("Ring <b>Bob</b> & Ann\ndue since Mon 2 Mar, 9:00 AM"));
        server.invoke(last(server).id, DesktopNotifier::DoneKey);
        QTRY_COMPARE(last(server).body, QStringLiteral("Delete this reminder?"));
        server.invoke(last(server).id, DesktopNotifier::DeleteKey);
        QTRY_VERIFY(reminder("Call").isEmpty());
        QCOMPARE(rows(m_window->Reminder), QStringList{"Gym"});
        // The whole exchange stayed in the notification; no dialog was opened for the question.
        QVERIFY(m_platform->dialogs.records.isEmpty());
    }

    // Whatever the notification server says, a one-off reminder goes only after the question's
    // own Delete: a Delete on any other notification of it is a Done, which asks.
    void onlyTheQuestionsDeleteDeletes() {
        open();
        NotificationServer server;
        server.start(m_bus->connect(QStringLiteral("server")));
        tick();
        // The reminder's own notification offers no Delete, but the test server can send any key,
        // offered or not.
        server.invoke(*m_notifier->idOf(QStringLiteral("Call")), DesktopNotifier::DeleteKey);
        QTRY_COMPARE(last(server).body, QStringLiteral("Delete this reminder?"));
        QVERIFY(!reminder("Call").isEmpty());
        // Kept: the reminder's own notification is back, and a Delete on it asks again.
        server.invoke(last(server).id, DesktopNotifier::KeepKey);
        QTRY_COMPARE(last(server).body, QStringLiteral("Ring <b>Bob</b> & Ann\ndue since Mon 2 Mar, 9:00 AM"));
        server.invoke(last(server).id, DesktopNotifier::DeleteKey);
        QTRY_COMPARE(last(server).body, QStringLiteral("Delete this reminder?"));
        QVERIFY(!reminder("Call").isEmpty());
        server.invoke(last(server).id, DesktopNotifier::DeleteKey);
        QTRY_VERIFY(reminder("Call").isEmpty());
    }

    void anActionOnTheReminderBeingEditedIsRefusedInTheNotification() {
        open();
        NotificationServer server;
        server.start(m_bus->connect(QStringLiteral("server")));
        select(m_window->Reminder, QStringLiteral("Gym"));
        // The edit starts before the check, so Gym is already being edited when its notification
        // appears.
        m_window->EditButton->click();
        tick();
        const QString before = reminder("Gym");
        server.invoke(*m_notifier->idOf(QStringLiteral("Gym")), DesktopNotifier::Snooze15Key);
        QTRY_COMPARE(
            last(server).body,
            QStringLiteral("\"Gym\" is being edited in the main window. Save or cancel the edit there first."));
        // Refused means nothing was written: the due time has not become 9:45, and the edit goes
        // on.
        QCOMPARE(reminder("Gym"), before);
        QVERIFY(m_window->editMode);
    }

    void withoutAServerThePopUpsShow() {
        open();
        tick();
        // open() asked for notifications, but nobody owns the service on the private bus, so both
        // reminders fall back to pop-ups.
        QCOMPARE(m_presenter->openAlerts().size(), 2);
        QVERIFY(m_presenter->openAlerts().first()->actionRow() != nullptr);
    }

    // By default only a native Wayland client uses notifications; a stored choice wins.
    void theChoiceFollowsTheSessionUnlessTheUserChose_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("wanted");
        QTest::addRow("wayland, no choice") << ""
                                            << "wayland" << true;
        QTest::addRow("wayland-egl, no choice") << ""
                                                << "wayland-egl" << true;
        QTest::addRow("xcb, no choice") << ""
                                        << "xcb" << false;
        QTest::addRow("offscreen, no choice") << ""
                                              << "offscreen" << false;
        // In this row and the next, the stored choice contradicts the platform's default, which
        // shows which of the two wins.
        QTest::addRow("wayland, chose pop-ups") << "False"
                                                << "wayland" << false;
        QTest::addRow("xcb, chose notifications") << "True"
                                                  << "xcb" << true;
    }

    void theChoiceFollowsTheSessionUnlessTheUserChose() {
        QFETCH(QString, stored);
        QFETCH(QString, platform);
        QFETCH(bool, wanted);
        QTemporaryDir config;
        const QByteArray saved = qgetenv("SNIPDOCK_CONFIG_DIR");
        qputenv("SNIPDOCK_CONFIG_DIR", config.path().toUtf8());
        // Runs even when a failed comparison returns early, and before config is removed, since
        // locals are destroyed in reverse order.
        const auto restore = qScopeGuard([&saved] { qputenv("SNIPDOCK_CONFIG_DIR", saved); });
        // Without a choice nothing is written, so the fresh directory has no entry and the
        // platform decides.
        if (!stored.isEmpty())
            UserSettings::writeString(NotificationChoice::Key, stored);
        QCOMPARE(NotificationChoice::wanted(platform), wanted);

        QMenu menu;
        AlertPresenter presenter(m_dir->path());
        QAction* entry = NotificationChoice::addTo(menu, presenter, platform);
        QCOMPARE(entry->text(), NotificationChoice::Caption);
        QCOMPARE(entry->isChecked(), wanted);
        QCOMPARE(presenter.notificationsWanted(), wanted);
        entry->trigger();
        QCOMPARE(presenter.notificationsWanted(), !wanted);
        // The fallback passed is the old value, so if the trigger had stored nothing this would
        // read wanted and fail.
        QCOMPARE(UserSettings::readBool(NotificationChoice::Key, wanted), !wanted);
    }

    void aRealDunstShowsAndClosesTheNotification() {
        for (const char* tool : {"dunst", "dunstctl", "Xvfb"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
        PrivateBus bus;
        QVERIFY(!bus.address().isEmpty());
        // An empty home keeps the developer's own dunst settings out of the test.
        QTemporaryDir home;

        QProcess xvfb;
        xvfb.setProgram(QStringLiteral("Xvfb"));
        // With -displayfd 1, Xvfb picks a free display itself and writes its number to standard
        // output, so no fixed number can clash with a running server.
        xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
        xvfb.start();
        QVERIFY(xvfb.waitForStarted());
        QByteArray display;
        // The number may come in pieces, so reading goes on to the line end, or stops when nothing
        // arrives for ten seconds. Output of "99\n" becomes DISPLAY ":99" below.
        while (!display.contains('\n') && xvfb.waitForReadyRead(10000))
            display += xvfb.readAllStandardOutput();
        QVERIFY2(!display.trimmed().isEmpty(), "Xvfb gave no display");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        // Otherwise dunst could pick the developer's Wayland session over the Xvfb display.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess dunst;
        dunst.setProcessEnvironment(env);
        dunst.setProgram(QStringLiteral("dunst"));
        dunst.start();
        QVERIFY(dunst.waitForStarted());

        QDBusConnection client = bus.connect(QStringLiteral("client"));
        // A started process is not yet a reachable service; notifying before dunst owns the name
        // would find no server.
        QTRY_VERIFY_WITH_TIMEOUT(client.interface()->isServiceRegistered(DesktopNotifier::Service), 10000);
        // Shares env so that it talks to the dunst on the private bus. It blocks without running
        // the test's event loop, so the spies get their signals in the QTRY_ waits that follow.
        const auto dunstctl = [&env](const QStringList& arguments) {
            QProcess ctl;
            ctl.setProcessEnvironment(env);
            ctl.start(QStringLiteral("dunstctl"), arguments);
            ctl.waitForFinished(10000);
            return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
        };

        DesktopNotifier notifier(client);
        QSignalSpy closed(&notifier, &DesktopNotifier::closed);
        QSignalSpy clicked(&notifier, &DesktopNotifier::clicked);
        // The notification's default action comes back as a click on it.
        QVERIFY(notifier.notify(QStringLiteral("Lunch"), QStringLiteral("Lunch"), QStringLiteral("Book a table")));
        QTRY_COMPARE(dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), QStringLiteral("1"));
        // The 0 is the notification's position on the screen, not the number of an action.
        dunstctl({QStringLiteral("action"), QStringLiteral("0")});
        QTRY_COMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toString(), QStringLiteral("Lunch"));
        notifier.close(QStringLiteral("Lunch"));
        QTRY_COMPARE(dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), QStringLiteral("0"));
        // Drops anything recorded while Lunch was closed, so the count below is Standup's alone.
        closed.clear();

        QVERIFY(notifier.notify(QStringLiteral("Standup"), QStringLiteral("Standup"), QStringLiteral("Daily call")));
        QTRY_COMPARE(dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), QStringLiteral("1"));
        // Closed on the desktop, the notification is gone for the program too.
        dunstctl({QStringLiteral("close")});
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed.first().first().toString(), QStringLiteral("Standup"));
        QVERIFY(!notifier.idOf(QStringLiteral("Standup")));
        QCOMPARE(dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}), QStringLiteral("0"));

        // dunst is a client of the Xvfb display, so it is stopped first.
        dunst.terminate();
        dunst.waitForFinished(5000);
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(NotificationTests)
#include "tst_notifications.moc"
