/*
 * Builds a row of tool buttons with their menus and shortcut keys, and reports the user's choice
 * through one signal, commanded. The constructor makes the buttons from a table, then the Settings
 * menu, and then calls buildMenus, buildKeys and nameControls in that order, because the later
 * steps use pointers the earlier ones set. Buttons, menu entries and key actions each capture
 * their Command in a lambda, and the bar carries none of them out. What it manages itself is the
 * hints, the state of Undo, the opening of its menus and whether the Settings button shows.
 */
#include "app/CommandBar.h"

#include "app/PaneParts.h"
#include "app/Pictures.h"

#include <QAction>
#include <QActionEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

#include <optional>

namespace {

using Command = CommandBar::Command;

// One row of the constructor's table, which makes a button, places it and connects it.
struct ToolSpec {
    // Which field of the bar receives the new button, so that one loop can fill them all.
    QToolButton* CommandBar::*member;
    const char* caption; // its mnemonic marked with "&"
    const char* hint;
    int width;
    const char* themeIcon;
    const char* fallback;
    std::optional<Command> command; // none: the button opens a menu
};

// The normal hints of Edit and Save stand apart from the table because setAdminHints has to put
// them back after the admin ones.
const QString kEditHint = QStringLiteral("Edit Selected Shortcut or Reminder");
const QString kSaveHint = QStringLiteral("Save Changes");

// The keys of the commands that have one, as their hints and menu entries show them (made once
// the application is there: the platform's key bindings come from it).
QKeySequence saveKey() {
    // Where the platform has no binding for Save this is an empty sequence, which withKey allows
    // for.
    return QKeySequence::Save;
}
QKeySequence editKey() {
    return {Qt::CTRL | Qt::Key_E};
}
QKeySequence undoKey() {
    return QKeySequence::Undo;
}

// A hint with the key that does the same: "Save Changes (Ctrl+S)".
QString withKey(const QString& hint, const QKeySequence& key) {
    // Without a key the hint stays bare instead of ending in empty brackets.
    return key.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, key.toString(QKeySequence::NativeText));
}

} // namespace

CommandBar::CommandBar(QWidget* parent)
    : QWidget(parent) {
    // The table stands inside the constructor because it takes pointers to private members. Its
    // order is the order of the buttons in the row.
    static const ToolSpec tools[] = {
        {&CommandBar::m_saveButton, "&Save", "Save Changes", 55, "document-save", "save", Command::Save},
        {&CommandBar::m_addButton, "&Add", "Add New Shortcut and Reminders", 55, "list-add", "add", std::nullopt},
        {&CommandBar::m_editButton, "&Edit", "Edit Selected Shortcut or Reminder", 55, "document-edit", "edit",
         Command::Edit},
        {&CommandBar::m_deleteButton, "&Delete", "Delete Selected Shortcut or Reminder", 55, "edit-delete", "delete",
         Command::Delete},
        {&CommandBar::m_undoButton, "&Undo", "Undo Last Move", 55, "edit-undo", "undo", Command::Undo},
        {&CommandBar::m_copyAllButton, "&Copy All", "Copy All To Clipboard", 55, "edit-copy", "copy", Command::CopyAll},
        {&CommandBar::m_spellCheckButton, "S&pell Check", "Check Spelling", 75, "tools-check-spelling", "spell",
         Command::SpellCheck},
        {&CommandBar::m_cancelButton, "Ca&ncel", "Cancel", 55, "process-stop", "cancel", Command::Cancel},
        {&CommandBar::m_adminButton, "Ad&min", "Admin File View", 55, "accessories-text-editor", "admin",
         Command::Admin},
        {&CommandBar::m_fontButton, "&Font", "Change System Font", 55, "preferences-desktop-font", "font",
         Command::Font},
        {&CommandBar::m_scrambleButton, "Encr&ypt/Decrypt", "Encrypt / Decrypt your text.", 106, "dialog-password",
         "lock", Command::Scramble},
        {&CommandBar::m_changeViewButton, "Change &View", "Change Your View Type", 83, "view-dual", "view",
         Command::ChangeView},
    };
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 1);
    row->setSpacing(1);
    const auto makeButton = [this](const QString& caption, const QString& hint, int width, const QString& themeIcon,
                                   const QString& fallback) {
        auto* button = new QToolButton(this);
        button->setText(caption);
        button->setToolTip(hint);
        button->setIcon(Pictures::toolIcon(themeIcon, fallback));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true); // flat
        // The height of 51 and the row's bottom margin of 1 add up to the bar's fixed 52.
        button->setFixedSize(width, 51);
        // Reached by Tab, not taken by a click: a click on Undo must leave the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        // Announced by its caption, without the mark of its mnemonic.
        button->setAccessibleName(QString(caption).remove(u'&'));
        return button;
    };
    for (const ToolSpec& tool : tools) {
        QToolButton* button = makeButton(QString::fromLatin1(tool.caption), QString::fromLatin1(tool.hint), tool.width,
                                         QString::fromLatin1(tool.themeIcon), QString::fromLatin1(tool.fallback));
        row->addWidget(button);
        this->*(tool.member) = button;
        // Add has no command of its own; its click is connected after the loop to open the Add
        // menu.
        if (tool.command)
            connect(button, &QToolButton::clicked, this,
                    [this, command = *tool.command] { Q_EMIT commanded(command); });
    }
    row->addStretch(1);
    // This governs the button alone; the action that buildKeys makes for the undo key is separate.
    m_undoButton->setEnabled(false);
    // m_addMenu is still null at this point. The lambda reads it only on a click, by which time
    // buildMenus has run.
    PaneParts::onSignal(this, m_addButton, &QToolButton::clicked, [this] { showAddMenu(); });

    // Snipdock's own settings, at the far end; hidden until something offers an entry.
    m_settingsMenu = new QMenu(this);
    // The filter has to be in place before anyone can add an entry, or the first one would not
    // bring up the button.
    m_settingsMenu->installEventFilter(this);
    // No entry may be added to the menu before this button exists, since eventFilter uses
    // m_settingsButton without a check.
    m_settingsButton = makeButton(QStringLiteral("Settin&gs"), QStringLiteral("Snipdock Settings"), 55,
                                  QStringLiteral("preferences-system"), QStringLiteral("settings"));
    m_settingsButton->setPopupMode(QToolButton::InstantPopup);
    m_settingsButton->setMenu(m_settingsMenu);
    // An explicit hide outlasts the showing of the bar, so the button stays away until eventFilter
    // makes it visible.
    m_settingsButton->hide();
    row->addWidget(m_settingsButton);

    buildMenus();
    buildKeys();
    nameControls();
}

void CommandBar::buildKeys() {
    // Keys that work anywhere in the window; a text field keeps those it has itself (Ctrl+Z).
    const std::pair<QKeySequence, Command> keys[] = {
        {saveKey(), Command::Save},
        {editKey(), Command::Edit},
        {undoKey(), Command::Undo},
        {QKeySequence(Qt::Key_F2), Command::Rename},
    };
    for (const auto& [key, command] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        // A shortcut fires only if its action belongs to a widget; added to the bar, it gets Qt's
        // default reach, the whole window.
        addAction(action);
        addCommand(action, command);
    }
    // The Add menu's entries show their keys, which work while the menu is closed.
    m_addTextAction->setShortcut(QKeySequence::New);
    m_addReminderAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The bar shares the menu's own actions instead of making new ones, so key and entry use the
    // one connection made in buildMenus.
    addAction(m_addTextAction);
    addAction(m_addReminderAction);
    m_saveButton->setToolTip(withKey(kSaveHint, saveKey()));
    m_editButton->setToolTip(withKey(kEditHint, editKey()));
    // These hints are extended from what the button already shows, so running this method twice
    // would append the key twice.
    m_undoButton->setToolTip(withKey(m_undoButton->toolTip(), undoKey()));
    // Escape and Delete are only named in the hints; this method makes no action for either.
    m_cancelButton->setToolTip(withKey(m_cancelButton->toolTip(), QKeySequence(Qt::Key_Escape)));
    m_deleteButton->setToolTip(withKey(m_deleteButton->toolTip(), QKeySequence(QKeySequence::Delete)));
}

// Reads the pointers as they are now, so it has to run after all the buttons, menus and actions
// have been made.
void CommandBar::nameControls() {
    PaneParts::applyNames({
        {this, "Panel1"},
        {m_saveButton, "SaveButton"},
        {m_addButton, "NewButton"},
        {m_editButton, "EditButton"},
        {m_deleteButton, "DeleteButton"},
        {m_undoButton, "UndoButton"},
        {m_copyAllButton, "CopyButton"},
        {m_spellCheckButton, "SpellCheck"},
        {m_cancelButton, "CancelButton"},
        {m_adminButton, "AdminButton"},
        {m_fontButton, "FontButton"},
        {m_scrambleButton, "SecurityButton"},
        {m_changeViewButton, "ViewButton"},
        {m_settingsButton, "SettingsButton"},
        {m_settingsMenu, "SettingsMenu"},
        {m_addMenu, "PopupMenu5"},
        {m_addShortcutMenu, "Shortcut1"},
        {m_addTextAction, "ext1"},
        {m_addImageAction, "Image5"},
        {m_addFromClipboardAction, "FromClipboard1"},
        {m_addReminderAction, "Reminder1"},
        {m_deleteMenu, "PopupMenu6"},
        {m_deleteSeriesAction, "Delete1"},
        {m_deleteOccurrenceAction, "DeleteOccurrence1"},
    });
}

// The command is captured by value, so each action keeps its own even when the caller passes a
// loop variable. With the bar as context, the connection ends when the bar does.
void CommandBar::addCommand(QAction* action, Command command) {
    connect(action, &QAction::triggered, this, [this, command] { Q_EMIT commanded(command); });
}

// Needs m_addButton, and has to come before buildKeys, which gives two of the actions made here
// their shortcuts.
void CommandBar::buildMenus() {
    m_addMenu = new QMenu(this);
    m_addShortcutMenu = m_addMenu->addMenu(Pictures::toolIcon(QStringLiteral("edit-paste"), QStringLiteral("copy")),
                                           QStringLiteral("&Shortcut"));
    m_addTextAction = m_addShortcutMenu->addAction(QStringLiteral("&Text"));
    m_addTextAction->setIcon(Pictures::toolIcon(QStringLiteral("text-x-generic"), QStringLiteral("text")));
    m_addImageAction = m_addShortcutMenu->addAction(QStringLiteral("&Image"));
    m_addImageAction->setIcon(Pictures::toolIcon(QStringLiteral("image-x-generic"), QStringLiteral("image")));
    m_addFromClipboardAction = m_addShortcutMenu->addAction(QStringLiteral("From &Clipboard"));
    m_addFromClipboardAction->setIcon(Pictures::toolIcon(QStringLiteral("edit-paste"), QStringLiteral("copy")));
    m_addReminderAction = m_addMenu->addAction(QStringLiteral("&Reminder"));
    m_addReminderAction->setIcon(Pictures::toolIcon(QStringLiteral("appointment-new"), QStringLiteral("reminder")));
    addCommand(m_addTextAction, Command::AddText);
    addCommand(m_addImageAction, Command::AddImage);
    addCommand(m_addFromClipboardAction, Command::AddFromClipboard);
    addCommand(m_addReminderAction, Command::AddReminder);
    // The Add button's context menu is the same menu.
    m_addButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the button's coordinates and is mapped from the button, unlike in
    // showAddMenu, which works in the bar's.
    connect(m_addButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_addMenu->popup(m_addButton->mapToGlobal(at)); });

    // This menu is not attached to the Delete button, whose click emits Command::Delete; it opens
    // only when showDeleteMenu is called.
    m_deleteMenu = new QMenu(this);
    m_deleteSeriesAction = m_deleteMenu->addAction(QStringLiteral("&Delete Series"));
    m_deleteOccurrenceAction = m_deleteMenu->addAction(QStringLiteral("Delete Occurrence"));
    addCommand(m_deleteSeriesAction, Command::DeleteSeries);
    addCommand(m_deleteOccurrenceAction, Command::DeleteOccurrence);
}

void CommandBar::setUndoEnabled(bool enabled) {
    m_undoButton->setEnabled(enabled);
}

// Both hints are built anew from the plain texts, not from the tooltips on show, so switching back
// and forth never piles up key suffixes.
void CommandBar::setAdminHints(bool admin) {
    m_editButton->setToolTip(withKey(admin ? QStringLiteral("Edit Admin File") : kEditHint, editKey()));
    m_saveButton->setToolTip(withKey(admin ? QStringLiteral("Save Admin File") : kSaveHint, saveKey()));
}

void CommandBar::showAddMenu() {
    // 35 pixels right of the button's left edge, on its bottom edge, in the toolbar's coordinates.
    const QPoint at(m_addButton->x() + 35, m_addButton->y() + m_addButton->height());
    // In a left-to-right layout Add starts at x = 2 + 55 + 1 = 58, so the menu opens at (93, 51)
    // in the bar. popup() returns at once, and the choice arrives later through the entry's
    // action.
    m_addMenu->popup(mapToGlobal(at));
}

void CommandBar::showDeleteMenu() {
    // QRect::bottom() is top + height - 1, so this menu opens at y = 50, where the Add menu opens
    // at 51.
    const QRect button = m_deleteButton->geometry();
    m_deleteMenu->popup(mapToGlobal(QPoint(button.left() + 35, button.bottom())));
}

// Keeps the Settings button visible exactly while its menu has entries, whoever adds or removes
// them.
bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_settingsMenu && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
        // The removed action may still be listed while its event is delivered.
        auto actions = m_settingsMenu->actions();
        if (event->type() == QEvent::ActionRemoved)
            actions.removeAll(static_cast<QActionEvent*>(event)->action());
        // When the only entry is being removed, the list is empty by now and the button hides;
        // with two entries one is left and it stays.
        m_settingsButton->setVisible(!actions.isEmpty());
    }
    return QWidget::eventFilter(watched, event);
}
