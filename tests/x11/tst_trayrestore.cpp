// Run by placement.py on its Xvfb display with openbox: the main window, taken into the tray and
// brought back as the tray icon does it, comes back exactly where it was, frame and all.

#include "../app/MainWindowTestAccess.h"
#include "../app/WindowTestSupport.h"

#include <QTest>

class TrayRestoreTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { startFixture(); }
    void cleanup() { endFixture(); }

    void restoreFromTheTrayKeepsThePlace_data() {
        QTest::addColumn<QRect>("placed");
        QTest::newRow("designed place") << QRect();
        QTest::newRow("moved and resized") << QRect(300, 200, 1000, 700);
    }
    void restoreFromTheTrayKeepsThePlace() {
        QFETCH(QRect, placed);
        auto window = openWindow();
        // The window manager's frame is there once the window is up.
        QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry() != window->geometry(), 10000);
        if (placed.isValid()) {
            window->setGeometry(placed);
            QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), placed, 10000);
        }
        QTest::qWait(300);
        const QRect client = window->geometry();
        const QRect frame = window->frameGeometry();
        for (int round = 0; round < 3; ++round) {
            // Minimised into the tray: iconified by the window manager, then hidden.
            window->showMinimized();
            QTest::qWait(300);
            window->hide();
            QTest::qWait(300);
            window->bringProgramBack();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QTest::qWait(300);
            QCOMPARE(window->geometry(), client);
            QCOMPARE(window->frameGeometry(), frame);
        }
    }
};

QTEST_MAIN(TrayRestoreTests)
#include "tst_trayrestore.moc"
