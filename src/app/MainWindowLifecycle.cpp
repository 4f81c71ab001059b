// Start, activation and loading, closing, the tray and Font.

#include "app/FieldColours.h"
#include "app/ItemView.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/TextPane.h"
#include "app/WindowPlacement.h"
#include "editor/ItemListModel.h"
#include "fillins/FillInForm.h"
#include "fillins/FillInWindow.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "spell/SuggestionDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>

namespace {

// How long after coming back from the tray a minimise before the window was ever on screen is
// taken for the window manager's.
constexpr qint64 LateMinimiseMs = 1500;

// Tells when a window is on screen (exposed): a widget has no event of its own for it.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow* window, std::function<void()> exposed)
        : QObject(window)
        , m_exposed(std::move(exposed)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            m_exposed();
        return false;
    }

private:
    std::function<void()> m_exposed;
};

QWidget* widgetOf(QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

bool isTransient(const QWidget* widget) {
    // The fill-in window and the forms of "Insert Fill-in" are asked in the middle of a copy or
    // an edit, which a load would upset.
    return qobject_cast<const QMenu*>(widget) || qobject_cast<const QMessageBox*>(widget) ||
           qobject_cast<const FillInWindow*>(widget) || qobject_cast<const FillInForm*>(widget) ||
           qobject_cast<const QFileDialog*>(widget) || qobject_cast<const QFontDialog*>(widget) ||
           qobject_cast<const QColorDialog*>(widget) || qobject_cast<const QInputDialog*>(widget) ||
           qobject_cast<const QProgressDialog*>(widget);
}

// A window of the program whose closing hands the activation back to the main window: a dialog
// or window of its own (recurrence, spell check, alert settings), not a menu, a tooltip, a
// message or file box or a fill-in's window. Message boxes are left out so that the error box of a failed load does
// not start the same load again when it closes.
bool isProgramWindow(QWindow* window) {
    // A reminder's pop-up never takes the focus on a desktop: it has none to hand back.
    if (window == nullptr || window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    switch (window->type()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return false;
    default:
        break;
    }
    const QWidget* widget = widgetOf(window);
    return widget == nullptr || !isTransient(widget);
}

} // namespace

void MainWindow::onFocusWindowChanged(QWindow* focusWindow) {
    QWindow* previous = m_activation.previousFocus;
    m_activation.previousFocus = focusWindow;
    if (focusWindow == nullptr || focusWindow != windowHandle())
        return;
    // The first load comes with the first showing; later activations load only when another
    // window of the program hands over, not when the user comes back from another application.
    if (m_activation.once && previous != nullptr && previous != focusWindow && isProgramWindow(previous))
        guarded([&] { loadOrCreateStore(); });
}

void MainWindow::loadOrCreateStore() {
    // A new file is loaded straight back, so the first start shows its stored defaults (fonts,
    // splits) exactly as every later start does.
    if (!m_store.exists())
        writePlacement();
    loadStore();
    m_activation.hintHidePause = 10000; // Qt keeps a tooltip up for 10 s, the same pause
    Q_EMIT loaded();
}

void MainWindow::loadStore() {
    const ItemStore::Snapshot store = m_store.read();
    // Every placement value is read before any is applied, so a bad one changes nothing.
    const Placement::Stored placement = store.placement();
    m_placement->place(placement);
    const auto storedFont = [&placement](QFont font) {
        if (!placement.font.isEmpty())
            font.setFamily(placement.font);
        if (placement.fontSize > 0)
            font.setPointSize(placement.fontSize);
        return font;
    };
    m_itemView->setItemFonts(storedFont);
    m_lists->setShortcutFont(storedFont(m_lists->shortcutFont()));
    m_placement->split(placement);

    // Shortcuts first: a bad due text below leaves a complete Shortcut list. No row stays selected.
    m_editor.listsReloaded();
    m_lists->selectRow({}, m_editor.state().mode == ItemEditor::Mode::Editing ? m_editor.state().onScreen
                                                                              : ItemEditor::Row{});
    m_lists->rows(List::Shortcut).setNames(store.shortcutNames());
    // A reminder whose due cannot be read is left out and named; the others still load and alert.
    QList<Catalog::UnreadableReminder> unreadable;
    m_lists->rows(List::Reminder).setReminders(store.reminderRows(Platform::clock().now(), &unreadable));
    m_lists->listsLoaded();
    if (!unreadable.isEmpty()) {
        QStringList report;
        for (const Catalog::UnreadableReminder& bad : unreadable)
            report << bad.message + QStringLiteral("\nReminder: ") + bad.name;
        Platform::dialogs().showError(report.join(QStringLiteral("\n\n")));
    }
}

void MainWindow::writePlacement() {
    // The search's texts are not touched by it.
    m_lists->noteWritten(
        m_store.writePlacement(m_placement->record(static_cast<int>(m_lists->rows(List::Shortcut).names().size()))));
}

bool MainWindow::mayClose() {
    if (m_editor.editMode() || m_editor.addPending()) {
        const auto answer = Platform::dialogs().askInformation(
            QStringLiteral("Exit without Saving?"), Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No);
        if (answer != Dialogs::Answer::Yes)
            return false;
    }
    try {
        writePlacement();
    } catch (const SnipdockError& error) {
        // A placement that cannot be written must not keep the window open for good: the user is
        // told, then may close all the same. Items were written when they were saved.
        Platform::dialogs().showError(error.message());
        return Platform::dialogs().ask(
                   QStringLiteral("The window placement could not be saved. Close without saving it?"),
                   Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No) == Dialogs::Answer::Yes;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool held = false;
    guarded([&] { held = closeIntoTray(); });
    if (held) {
        event->ignore();
        return;
    }
    bool closing = false;
    guarded([&] { closing = mayClose(); });
    if (!closing) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The desktop's theme changed (light to dark, say): the fields and captions follow. The
    // window sets no palette of its own, so only the desktop's changes it.
    if (event->type() == QEvent::PaletteChange)
        FieldColours::refresh(this);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // A window manager may iconify the window again as it maps it back, before it is ever on
    // screen (openbox does, at times, remembering the minimise that took it into the tray): that
    // is no minimise of the user's.
    if (m_tray.back.isValid() && !m_tray.back.hasExpired(LateMinimiseMs) && !m_tray.exposedSinceBack) {
        QTimer::singleShot(0, this, [this] {
            if (!isMinimized())
                return;
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            raise();
            activateWindow();
        });
        return;
    }
    // Into the tray when there is one; otherwise the window stays in the task bar.
    if (trayAvailable()) {
        // The place before the window manager iconifies it: it comes back there.
        m_placement->rememberTrayPlace();
        // Only while it is still minimised: the window manager's word on a minimise may come after
        // the window was brought back.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && isVisible())
                goIntoTray();
        });
    }
}

void MainWindow::goIntoTray() {
    // A minimised window's place was taken before it was iconified.
    if (!isMinimized())
        m_placement->rememberTrayPlace();
    // The program's windows go with it, and only those come back: not a window the user never
    // opened (the alert settings), nor a dialog, a menu, a pop-up or the quick picker.
    m_tray.windows.clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (widget == this || !widget->isVisible() || isTransient(widget) || widget->windowType() != Qt::Window ||
            widget->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        m_tray.windows.append(widget);
        widget->hide();
    }
    hide();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    m_placement->windowShown();
    // The first activation, also on a desktop that does not hand the focus to a new window.
    if (!m_activation.once) {
        m_activation.once = true;
        QTimer::singleShot(0, this, [this] {
            guarded([&] { loadOrCreateStore(); });
            // Ready for the keyboard: arrows choose a shortcut, typing searches.
            if (!m_editor.editMode())
                m_lists->list(List::Shortcut)->setFocus(Qt::ActiveWindowFocusReason);
        });
    }
}

void MainWindow::bringProgramBack() {
    // The windows that went into the tray with it come back, the last made first.
    const QList<QPointer<QWidget>> windows = std::exchange(m_tray.windows, {});
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (QWidget* widget = *it)
            widget->show();
    // A window manager may map the window again where it first came up rather than where the
    // user has moved it since (openbox does): once it has placed it, it goes back to the place
    // it had when it went into the tray.
    const QRect trayPlace = m_placement->takeTrayPlace();
    // No longer minimised before it is shown: mapped while still minimised, the window manager
    // would iconify it again, and that would take it back into the tray.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_tray.back.start();
    m_tray.exposedSinceBack = false;
    show();
    if (QWindow* handle = windowHandle();
        handle && !handle->findChild<ExposeWatch*>(QString(), Qt::FindDirectChildrenOnly))
        new ExposeWatch(handle, [this] { m_tray.exposedSinceBack = true; });
    raise();
    activateWindow();
    if (SuggestionDialog* suggestions = m_itemView->textPane()->suggestionDialog())
        suggestions->hide();
    if (trayPlace.isValid()) {
        auto moved = std::make_shared<bool>(false);
        for (int attempt = 1; attempt <= 8; ++attempt)
            QTimer::singleShot(attempt * 150, this, [this, trayPlace, moved] {
                if (*moved || !isVisible() || isMaximized() || geometry() == trayPlace)
                    return;
                *moved = true;
                setGeometry(trayPlace);
            });
    }
}
