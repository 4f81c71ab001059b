// After a suspend the due check runs at once: logind's PrepareForSleep(false) on a bus (here a
// private one the test starts) reaches the window's due check without waiting for a tick.

#include "../alerts/PrivateBus.h"
#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "alerts/ResumeWatcher.h"

#include <QDBusMessage>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

class SleepResumeTests : public WindowTest {
    Q_OBJECT

    static bool announce(QDBusConnection& logind, bool sleeping) {
        QDBusMessage signal =
            QDBusMessage::createSignal(ResumeWatcher::Path, ResumeWatcher::Interface, ResumeWatcher::Signal);
        signal << sleeping;
        return logind.send(signal);
    }

private Q_SLOTS:
    void init() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        startFixture();
    }
    void cleanup() { endFixture(); }

    void resumeRunsTheDueCheckAtOnce() {
        PrivateBus bus;
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
        QDBusConnection logind = bus.connect(QStringLiteral("logind"));
        QVERIFY(logind.registerService(ResumeWatcher::Service));

        writeBytes(copyIni(), "[ShortcutItems]\r\n[Reminder]\r\nStandup=Daily call~3/2/2026 10:00:00 AM~\r\n");
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        auto w = openWindow();
        w->Timer1->stop(); // no tick comes: only the resume can announce
        AlertPresenter presenter(m_dir->path());
        w->setAlertPresenter(&presenter);

        ResumeWatcher watcher(bus.connect(QStringLiteral("snipdock")));
        QVERIFY(watcher.watching());
        connect(&watcher, &ResumeWatcher::resumed, w.get(), [&w] { w->checkDueNow(); });
        QSignalSpy resumed(&watcher, &ResumeWatcher::resumed);
        QSignalSpy sleeping(&watcher, &ResumeWatcher::aboutToSleep);

        // Going to sleep checks nothing; the machine sleeps past the due time.
        QVERIFY(announce(logind, true));
        QTRY_COMPARE(sleeping.size(), 1);
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(11, 0)));
        QCOMPARE(presenter.openAlerts().size(), 0);

        QVERIFY(announce(logind, false));
        QTRY_COMPARE(resumed.size(), 1);
        QCOMPARE(presenter.openAlerts().size(), 1);
        QCOMPARE(presenter.openAlerts().first()->headerText(), QStringLiteral("Standup"));

        // The same signal from anyone but logind is not believed.
        QDBusConnection other = bus.connect(QStringLiteral("other"));
        QVERIFY(announce(other, false));
        QTest::qWait(200);
        QCOMPARE(resumed.size(), 1);
    }

    // Without a bus there is nothing to watch, and nothing else changes.
    void withoutABusNothingIsWatched() {
        ResumeWatcher watcher(QDBusConnection(QStringLiteral("no such connection")));
        QVERIFY(!watcher.watching());
    }
};

QTEST_MAIN(SleepResumeTests)
#include "tst_sleepresume.moc"
