// Context menus, the tray icon, the timer, and the connection of every event to its command.

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "platform/Guard.h"
#include "texttools/Formatting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// Creates the window's popup menus, the due timer and the tray icon, then ties signals from
// widgets, menu entries, timer and tray to the window's commands. The three methods run in the
// order they stand: buildTray() hands m_trayMenu to the icon, and connectCommands() connects the
// actions, timer and icon the other two made. The toolbar and panes must be built before them, as
// the Add button is used here already. Most signals reach their command through one guarded
// helper; those that only open or prepare a menu are connected directly.
void MainWindow::buildMenus() {
    m_textMenu = new QMenu(this);
    m_copySelectedAction = m_textMenu->addAction(QStringLiteral("&Copy Selected to Clipboard"));
    m_deleteAllAction = m_textMenu->addAction(QStringLiteral("&Delete All"));
    m_pasteAction = m_textMenu->addAction(QStringLiteral("&Paste"));
    m_selectAllAction = m_textMenu->addAction(QStringLiteral("&Select All"));
    m_decryptTextAction = m_textMenu->addAction(QStringLiteral("&Decrypt and Copy"));

    m_shortcutMenu = new QMenu(this);
    m_copyShortcutAction = m_shortcutMenu->addAction(QStringLiteral("&Copy To Clipboard"));
    m_decryptShortcutAction = m_shortcutMenu->addAction(QStringLiteral("&Decrypt and Copy"));

    // It gets no entries here; it has to exist before buildTray() gives it to the tray icon.
    m_trayMenu = new QMenu(this);

    m_reminderMenu = new QMenu(this);
    // The entry that opens this submenu is its menuAction(); connectCommands() greys out that one
    // action instead of the three times below it.
    m_snoozeMenu = m_reminderMenu->addMenu(QStringLiteral("&Snooze"));
    m_snooze15MinutesAction = m_snoozeMenu->addAction(QStringLiteral("15 Minutes"));
    m_snooze1HourAction = m_snoozeMenu->addAction(QStringLiteral("1 Hour"));
    m_snooze1DayAction = m_snoozeMenu->addAction(QStringLiteral("1 Day"));
    m_reminderDeleteAction = m_reminderMenu->addAction(QStringLiteral("&Delete"));

    m_addMenu = new QMenu(this);
    m_addShortcutMenu = m_addMenu->addMenu(Pictures::toolIcon(QStringLiteral("edit-paste"), QStringLiteral("copy")),
                                           QStringLiteral("&Shortcut"));
    m_addTextAction = m_addShortcutMenu->addAction(QStringLiteral("&Text"));
    m_addTextAction->setIcon(Pictures::toolIcon(QStringLiteral("text-x-generic"), QStringLiteral("text")));
    m_addImageAction = m_addShortcutMenu->addAction(QStringLiteral("&Image"));
    m_addImageAction->setIcon(Pictures::toolIcon(QStringLiteral("image-x-generic"), QStringLiteral("image")));
    m_addReminderAction = m_addMenu->addAction(QStringLiteral("&Reminder"));
    m_addReminderAction->setIcon(Pictures::toolIcon(QStringLiteral("appointment-new"), QStringLiteral("reminder")));
    // Without this policy Qt does not emit customContextMenuRequested, and the right-click
    // connection made in connectCommands() would stay silent.
    m_addButton->setContextMenuPolicy(Qt::CustomContextMenu);

    // Its two actions are bound in connectCommands(), but unlike the text, Shortcut and Reminder
    // menus it is not tied there to a right click.
    m_deleteMenu = new QMenu(this);
    m_deleteSeriesAction = m_deleteMenu->addAction(QStringLiteral("&Delete Series"));
    m_deleteOccurrenceAction = m_deleteMenu->addAction(QStringLiteral("Delete Occurrence"));
}

// The timer gets its interval but is not started; connectCommands() starts it once its timeout has
// a receiver. Needs m_trayMenu from buildMenus().
void MainWindow::buildTray() {
    m_dueTimer = new QTimer(this);
    m_dueTimer->setInterval(DueTimer::StartInterval);

    m_trayIcon = new QSystemTrayIcon(Pictures::appIcon(), this);
    m_trayIcon->setToolTip(QStringLiteral("Snipdock"));
    // QSystemTrayIcon does not take ownership of the menu; the window, its parent, deletes it.
    m_trayIcon->setContextMenu(m_trayMenu);
    // Shown also with no tray yet: at login the panel may come up after Snipdock, and the icon
    // docks once it does.
    m_trayIcon->show();
}

// Meant to run once, since a second run would connect everything again and each click would run
// its command twice. The sources must be made by then, because connecting from a null object
// fails.
void MainWindow::connectCommands() {
    // Each connection runs its command through the guard, so no failure reaches the event loop.
    auto bind = [this](auto* source, auto signal, auto command) {
        // The outer lambda keeps its own copy of the command, as the parameter is gone by the time
        // the signal fires; the inner one may refer to that copy. It takes no arguments, so
        // whatever the signal carries (a checked state, the new text, an index) is dropped. With
        // the window as context, the connection ends with it.
        connect(source, signal, this, [command] { guarded([&] { command(); }); });
    };
    // Wraps a member function without arguments so that bind takes it like a lambda. A command
    // that needs an argument, such as snoozeFor, gets its own lambda instead.
    auto call = [this](void (MainWindow::*command)()) { return [this, command] { (this->*command)(); }; };

    bind(m_saveButton, &QToolButton::clicked, call(&MainWindow::save));
    bind(m_addButton, &QToolButton::clicked, call(&MainWindow::showAddMenu));
    // A right click opens the Add menu directly, where a left click goes through showAddMenu().
    // The position arrives in the button's coordinates, while popup() wants screen coordinates.
    connect(m_addButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_addMenu->popup(m_addButton->mapToGlobal(at)); });
    bind(m_editButton, &QToolButton::clicked, call(&MainWindow::editItem));
    bind(m_deleteButton, &QToolButton::clicked, call(&MainWindow::deleteItem));
    bind(m_undoButton, &QToolButton::clicked, call(&MainWindow::undo));
    bind(m_copyAllButton, &QToolButton::clicked, call(&MainWindow::copyAllText));
    bind(m_spellCheckButton, &QToolButton::clicked, call(&MainWindow::checkSpelling));
    bind(m_cancelButton, &QToolButton::clicked, call(&MainWindow::cancelEdit));
    bind(m_adminButton, &QToolButton::clicked, call(&MainWindow::showAdminView));
    bind(m_fontButton, &QToolButton::clicked, call(&MainWindow::chooseFont));
    bind(m_scrambleButton, &QToolButton::clicked, call(&MainWindow::scrambleText));
    bind(m_changeViewButton, &QToolButton::clicked, call(&MainWindow::changeView));

    bind(m_copySelectedAction, &QAction::triggered, call(&MainWindow::copySelectedText));
    bind(m_deleteAllAction, &QAction::triggered, call(&MainWindow::deleteAllText));
    bind(m_pasteAction, &QAction::triggered, call(&MainWindow::pasteText));
    bind(m_selectAllAction, &QAction::triggered, call(&MainWindow::selectAllText));
    bind(m_decryptTextAction, &QAction::triggered, call(&MainWindow::decryptAndCopyText));
    // The Shortcut menu's two entries run the same commands as the Copy All button and the text
    // menu's "Decrypt and Copy", so a change to either command shows in both places.
    bind(m_copyShortcutAction, &QAction::triggered, call(&MainWindow::copyAllText));
    bind(m_decryptShortcutAction, &QAction::triggered, call(&MainWindow::decryptAndCopyText));
    bind(m_snooze15MinutesAction, &QAction::triggered, [this] { snoozeFor(NextOccurrence::Snooze::Minutes15); });
    bind(m_snooze1HourAction, &QAction::triggered, [this] { snoozeFor(NextOccurrence::Snooze::Hour1); });
    bind(m_snooze1DayAction, &QAction::triggered, [this] { snoozeFor(NextOccurrence::Snooze::Day1); });
    // The Reminder list's "&Delete" is the Delete button.
    bind(m_reminderDeleteAction, &QAction::triggered, call(&MainWindow::deleteItem));
    bind(m_addTextAction, &QAction::triggered, call(&MainWindow::addTextShortcut));
    bind(m_addImageAction, &QAction::triggered, call(&MainWindow::addImageShortcut));
    bind(m_addReminderAction, &QAction::triggered, call(&MainWindow::addReminder));
    bind(m_deleteSeriesAction, &QAction::triggered, call(&MainWindow::deleteSeries));
    bind(m_deleteOccurrenceAction, &QAction::triggered, call(&MainWindow::deleteOccurrence));

    // The menu is the receiver, so the connection ends when either the widget or the menu is
    // destroyed. The widget must have the CustomContextMenu policy; the pane builders set it on
    // all four used below.
    auto popupAt = [this](QWidget* owner, QMenu* popup) {
        connect(owner, &QWidget::customContextMenuRequested, popup,
                [owner, popup](const QPoint& at) { popup->popup(owner->mapToGlobal(at)); });
    };
    popupAt(m_textEdit, m_textMenu);
    popupAt(m_hiddenMemo, m_textMenu);
    popupAt(m_shortcutList, m_shortcutMenu);
    popupAt(m_reminderList, m_reminderMenu);
    // Snooze acts on the reminder on screen; with none there it has nothing to put off.
    connect(m_reminderMenu, &QMenu::aboutToShow, this, [this] {
        // Asked afresh at each opening. With no stored row the optional is empty, and row is
        // tested first because an empty one may not be dereferenced. With a Shortcut on screen the
        // row is set but its list differs, so Snooze is disabled then too.
        const std::optional<ItemEditor::Row> row = m_editor.storedOnScreen();
        m_snoozeMenu->menuAction()->setEnabled(row && row->list == ItemEditor::List::Reminder);
    });

    // Both lists share one handler and say here which of them was used; listEntered below is not
    // told.
    bind(m_shortcutList, &ListBox::rowChosen, [this] { chooseRow(ItemEditor::List::Shortcut); });
    bind(m_reminderList, &ListBox::rowChosen, [this] { chooseRow(ItemEditor::List::Reminder); });
    bind(m_shortcutList, &ListBox::focusEntered, call(&MainWindow::listEntered));
    bind(m_reminderList, &ListBox::focusEntered, call(&MainWindow::listEntered));
    // These three text signals also fire when the program itself sets the text, not only on
    // typing, so their handlers run while an item is being put on screen too.
    bind(m_nameField, &QLineEdit::textChanged, call(&MainWindow::nameChanged));
    bind(m_hiddenMemo, &QPlainTextEdit::textChanged, call(&MainWindow::hiddenMemoChanged));
    bind(m_textEdit, &QTextEdit::textChanged, call(&MainWindow::textChanged));
    using Box = RecurrenceChoice::Box;
    // clicked comes only from the user, not from setChecked(), so code can tick or clear these
    // boxes without setting off recurrenceBoxClicked().
    bind(m_dailyBox, &QCheckBox::clicked, [this] { recurrenceBoxClicked(Box::Daily); });
    bind(m_monthlyBox, &QCheckBox::clicked, [this] { recurrenceBoxClicked(Box::Monthly); });
    bind(m_yearlyBox, &QCheckBox::clicked, [this] { recurrenceBoxClicked(Box::Yearly); });

    // Each keystroke in the size box applies, as choosing an entry does.
    bind(m_sizeBox, &QComboBox::editTextChanged, call(&MainWindow::applySize));
    // Unlike clicked, this signal also fires when code changes the current entry, so setting the
    // box in code runs applyColour() as well.
    bind(m_colourBox, &QComboBox::currentIndexChanged, call(&MainWindow::applyColour));
    bind(m_boldButton, &QToolButton::clicked, [this] { toggleTextStyle(fsBold); });
    bind(m_italicButton, &QToolButton::clicked, [this] { toggleTextStyle(fsItalic); });
    bind(m_underlineButton, &QToolButton::clicked, [this] { toggleTextStyle(fsUnderline); });
    bind(m_strikeOutButton, &QToolButton::clicked, [this] { toggleTextStyle(fsStrikeOut); });

    bind(m_dueTimer, &QTimer::timeout, call(&MainWindow::checkDue));
    // Started after the timeout is bound; the first check comes one interval later, not at once.
    m_dueTimer->start();

    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Many Linux trays send only a single click; it restores the window as well.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            guarded([&] { bringProgramBack(); });
    });

    // Mouse-enter of the header labels, double-click of the picture and focus of the hidden memo
    // come through eventFilter; clicks on links in the editor come from its LinkOpener.
    for (QLabel* label :
         {m_modeLabel, m_shortcutsLabel, m_remindersLabel, m_imagesLabel, m_cautionText, m_cautionTitle})
        label->installEventFilter(this);
    m_picture->installEventFilter(this);
    // The label is only as large as its picture, so events on the empty area around it go to the
    // scroll area's viewport, which needs the filter as well.
    m_pictureScroller->viewport()->installEventFilter(this);
    m_hiddenMemo->installEventFilter(this);

    // The application object can outlive the window; naming the window as receiver ends the
    // connection with it. This one does not pass through guarded here.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::onFocusWindowChanged);
}
