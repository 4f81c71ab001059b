// Run by placement.py on its Xvfb display with openbox and a real tray (trayer): the main window,
// taken into the tray and brought back as the tray icon does it, comes back exactly where it was,
// frame and all, and without windows that did not go in with it; the quick picker key recorded in
// its dialog is grabbed from the X server, and one another program holds is refused and not kept.

#include "../app/MainWindowTestAccess.h"
#include "../app/WindowTestSupport.h"
#include "alerts/AlertPresenter.h"
#include "app/PickerKeyDialog.h"
#include "app/QuickAccess.h"
#include "app/ReminderAlertActions.h"
#include "app/X11Input.h"
#include "store/UserSettings.h"

#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Another program on the same display, holding keys of its own.
class OtherProgram {
public:
    OtherProgram()
        : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherProgram() { xcb_disconnect(m_connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Whether this program can grab the key: false while someone else holds it.
    bool grab(const QKeySequence& key) {
        unsigned keycode = 0;
        unsigned modifiers = 0;
        if (!X11Input::keyOf(key[0], keycode, modifiers))
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, root, uint16_t(modifiers), xcb_keycode_t(keycode),
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* m_connection;
};

} // namespace

class TrayRestoreTests : public WindowTest {
    Q_OBJECT

    // Records the key in the Settings entry's dialog, as the user presses it, and presses OK.
    static void record(MainWindowTestAccess& window, const QKeySequence& key, PickerKeyDialog** shown) {
        namedChild<QAction>(*window.settingsMenu(), "QuickPickerKey")->trigger();
        auto* dialog = namedChild<PickerKeyDialog>(window, "PickerKeyDialog");
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->recorder()->setFocus();
        QTest::keyClick(dialog->recorder(), key[0].key(), key[0].keyboardModifiers());
        QTRY_VERIFY(dialog->okButton()->isEnabled() && !dialog->recorder()->hasFocus());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        *shown = dialog;
    }

private Q_SLOTS:
    void init() {
        startFixture();
        QFile::remove(UserSettings::path());
    }
    void cleanup() {
        endFixture();
        QFile::remove(UserSettings::path());
    }

    void restoreFromTheTrayKeepsThePlace_data() {
        QTest::addColumn<QRect>("placed");
        QTest::newRow("designed place") << QRect();
        QTest::newRow("moved and resized") << QRect(300, 200, 1000, 700);
    }
    void restoreFromTheTrayKeepsThePlace() {
        QFETCH(QRect, placed);
        auto window = openWindow();
        // Into the tray by the test's own steps, whatever the tray does.
        window->trayShown = false;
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

    // On a real tray: minimising goes into it, the icon's click brings back the window and not the
    // alert settings window that nobody opened.
    void theTrayIconBringsBackOnlyTheWindow() {
        auto window = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        ReminderAlerts alerts(*window, m_dir->path());
        window->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(window->isHidden(), 10000);
        Q_EMIT window->TrayIcon2->activated(QSystemTrayIcon::Trigger);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // And it stays: the window manager's late word on the minimise takes it nowhere.
        QTest::qWait(1500);
        QVERIFY(window->isVisible() && !window->isMinimized());
        QVERIFY(!alerts.presenter().isVisible());
    }

    // The key recorded in the dialog is grabbed before it is kept; one another program holds is
    // refused, not kept, and the key held before still works.
    void aRecordedKeyIsGrabbedOrRefused() {
        auto window = openWindow();
        QuickAccess access(*window);
        access.applyStoredKey();
        OtherProgram other;
        QVERIFY(!other.grab(QKeySequence(QStringLiteral("Ctrl+Alt+V")))); // Snipdock holds the default

        PickerKeyDialog* taken = nullptr;
        record(*window, QKeySequence(QStringLiteral("Ctrl+Alt+K")), &taken);
        QVERIFY(taken != nullptr && !taken->isVisible());
        QCOMPARE(UserSettings::readString(QuickAccess::PickerKeyKey), QStringLiteral("Ctrl+Alt+K"));
        QVERIFY(!other.grab(QKeySequence(QStringLiteral("Ctrl+Alt+K"))));
        QVERIFY(other.grab(QKeySequence(QStringLiteral("Ctrl+Alt+V")))); // let go of the old one

        QVERIFY(other.grab(QKeySequence(QStringLiteral("Ctrl+Alt+J"))));
        QTRY_VERIFY(window->findChild<PickerKeyDialog*>() == nullptr); // the one that took the key has gone
        PickerKeyDialog* refused = nullptr;
        record(*window, QKeySequence(QStringLiteral("Ctrl+Alt+J")), &refused);
        QVERIFY(refused != nullptr && refused->isVisible());
        QCOMPARE(refused->message()->text(),
                 QStringLiteral("Ctrl+Alt+J is held by another program; choose another key for the quick picker."));
        QCOMPARE(UserSettings::readString(QuickAccess::PickerKeyKey), QStringLiteral("Ctrl+Alt+K"));
        QVERIFY(!other.grab(QKeySequence(QStringLiteral("Ctrl+Alt+K"))));
        refused->reject();
    }
};

QTEST_MAIN(TrayRestoreTests)
#include "tst_trayrestore.moc"
