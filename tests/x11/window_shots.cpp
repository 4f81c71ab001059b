// Not a test on its own: run by shots.py on its X server with a window manager. Shows the main
// window on the data folder in SNIPDOCK_APPDIR, steps through the looks named on the command line
// and saves a PNG of each, window frame and all, as the screen shows it; checks in each look that
// no text is cut short (LayoutCheck) and ends with 1 when one was.
//
// usage: x11_window_shots OUT_DIR PREFIX [--dark] LOOK...
// looks: start (as it comes up), reminder, edit, narrow-edit, login-offer, keep-running, picker,
// key-dialog

#include "../app/LayoutCheck.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/MessageBar.h"
#include "app/PickerKeyDialog.h"
#include "app/QuickAccess.h"
#include "app/QuickPicker.h"
#include "app/StartAtLogin.h"
#include "platform/DesktopPlatform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Runs an event loop of its own for that long, so painting, timers and the window manager's
// replies go on being handled; a plain sleep would hold them all up.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A dark desktop theme's colours, as Breeze Dark has them.
QPalette darkPalette() {
    QPalette dark;
    const QColor window(0x31, 0x36, 0x3b), base(0x23, 0x26, 0x29), text(0xef, 0xf0, 0xf1);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x93, 0x96));
    // The bevel shades are worked out from the window colour, whose brightest part is 0x3b, or 59:
    // lighter(150) brings that to about 88, darker(150) to about 39.
    dark.setColor(QPalette::Light, window.lighter(150));
    dark.setColor(QPalette::Midlight, window.lighter(120));
    dark.setColor(QPalette::Mid, window.darker(120));
    dark.setColor(QPalette::Dark, window.darker(150));
    dark.setColor(QPalette::Shadow, Qt::black);
    // Setting a role without a group sets it for the disabled state too, so these greys have to
    // come after the colours above or be overwritten by them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x6e, 0x71, 0x75));
    return dark;
}

// The window as the screen shows it, with the window manager's frame.
bool save(QWidget* window, const QString& path) {
    // Window 0 is the whole screen, so the picture has the frame and also whatever lies over it.
    // The result is false when the file can't be written.
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return shot.save(path, "PNG");
}

// Chooses by the exact text shown and sends rowChosen by hand, so that what listens to it runs. It
// doesn't stop at a match: of two rows with the same name the later stays current. With no match
// nothing changes and nothing is reported.
void chooseRow(ListBox* list, const QString& name) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() == name) {
            list->setCurrentIndex(index);
            Q_EMIT list->rowChosen();
        }
    }
}

// Searches children at any depth for both type and object name. It ends the program with 2 rather
// than return null, so callers use the result unchecked.
template <typename T> T* named(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        std::fprintf(stderr, "no %s named %s\n", T::staticMetaObject.className(), name);
        std::exit(2);
    }
    return found;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Snipdock"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // QApplication has already taken out the options it knows itself, such as -platform, so these
    // are the program's own.
    QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: x11_window_shots OUT_DIR PREFIX [--dark] LOOK...\n");
        return 2;
    }
    const QDir out(args.takeFirst());
    const QString prefix = args.takeFirst();
    // Taken out wherever it stands after the prefix, so it is never read as a look; the palette is
    // set before any widget exists.
    if (args.removeAll(QStringLiteral("--dark")) > 0)
        QApplication::setPalette(darkPalette());
    DesktopPlatform::makeDefault();

    // The two helpers are built on the window and declared after it, so they are destroyed before
    // it.
    MainWindow window;
    QuickAccess access(window);
    StartAtLogin start(window, QStringLiteral("/usr/bin/snipdock"));
    bool loaded = false;
    // Connected before show(), so that loading which ends early in the event loop is not missed.
    QObject::connect(&window, &MainWindow::loaded, &window, [&loaded] { loaded = true; });
    window.show();
    // Waits at most 100 times 50 ms, five seconds, then carries on even if loaded never came.
    for (int wait = 0; wait < 100 && !loaded; ++wait)
        settle(50);
    settle(800);

    auto* shortcuts = named<ListBox>(window, "Shortcut");
    auto* reminders = named<ListBox>(window, "Reminder");
    const QSize size = window.size();
    int cut = 0;
    // Only the size and the bars are put back between looks. The chosen row, an edit under way or
    // an open dialog carries over, so the order on the command line matters.
    for (const QString& look : std::as_const(args)) {
        QWidget* shown = &window;
        // Each look on its own: the window at its size, no bar of an earlier look.
        window.resize(size);
        for (MessageBar* bar : window.messageArea()->bars())
            bar->dismiss();
        if (look == QLatin1String("reminder")) {
            chooseRow(reminders, QStringLiteral("Team meeting"));
        } else if (look == QLatin1String("shortcut")) {
            chooseRow(shortcuts, QStringLiteral("Out of office"));
        } else if (look == QLatin1String("edit") || look == QLatin1String("narrow-edit")) {
            chooseRow(reminders, QStringLiteral("Team meeting"));
            named<QToolButton>(window, "EditButton")->click();
            if (look == QLatin1String("narrow-edit"))
                window.resize(890, 565);
        } else if (look == QLatin1String("login-offer")) {
            // Leaves an edit that an earlier look may have begun.
            named<QToolButton>(window, "CancelButton")->click();
            chooseRow(reminders, QStringLiteral("Team meeting"));
            start.offer();
        } else if (look == QLatin1String("keep-running")) {
            // The picture is still of the main window, so this look needs it to stay on screen
            // after close().
            window.close();
        } else if (look == QLatin1String("picker")) {
            access.openPicker();
            settle(300);
            // Each letter is sent straight to the field as an event carrying its text, so the
            // query grows as if typed, whichever window has the keyboard.
            for (const QChar c : QStringLiteral("than")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(access.picker()->queryField(), &press);
            }
            shown = access.picker();
        } else if (look == QLatin1String("key-dialog")) {
            // The lines below run only once trigger() returns, so the action must open the dialog
            // without waiting for it to close.
            named<QAction>(window, "QuickPickerKey")->trigger();
            settle(300);
            auto* dialog = named<PickerKeyDialog>(window, "PickerKeyDialog");
            dialog->recorder()->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
            QApplication::sendEvent(dialog->recorder(), &press);
            // QKeySequenceEdit ends a recording about a second after the last key is released, so
            // the release is needed and the wait after it is longer than that.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
            QApplication::sendEvent(dialog->recorder(), &release);
            settle(1500);
            shown = dialog;
        } else if (look != QLatin1String("start")) {
            std::fprintf(stderr, "no look named %s\n", qPrintable(look));
            return 2;
        }
        settle(700);
        const QStringList whyCut = LayoutCheck::cutShort(shown);
        for (const QString& why : whyCut)
            std::fprintf(stderr, "%s %s: cut: %s\n", qPrintable(prefix), qPrintable(look), qPrintable(why));
        // Adds up over all looks, so one with cut text is still saved and the later ones still
        // run.
        cut += int(whyCut.size());
        // Prefix "dark" and look "edit" give dark-edit.png.
        const QString path = out.filePath(prefix + QLatin1Char('-') + look + QStringLiteral(".png"));
        if (!save(shown, path)) {
            std::fprintf(stderr, "could not save %s\n", qPrintable(path));
            return 2;
        }
        std::printf("%s\n", qPrintable(path));
        // Output to a pipe is held back in a buffer; flushing lets the reader have each path once
        // its file is written.
        std::fflush(stdout);
    }
    return cut > 0 ? 1 : 0;
}
