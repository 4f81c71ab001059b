#pragma once

#include "app/CommandBar.h"
#include "app/ListsPane.h"
#include "editor/ItemEditor.h"
#include "editor/ItemStore.h"
#include "reminders/DueCheck.h"
#include "reminders/NextOccurrence.h"

#include <QElapsedTimer>
#include <QFont>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AdminView;
class FolderSync;
class MessageArea;
class ItemView;
class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWindow;
class SuggestionDialog;
class WindowPlacement;

// The main window, "Copy To Clipboard Shortcuts": the command bar across the top, the lists pane
// on the left, the item view on the right, the admin view beneath both.
//
// Constructing it has no effect outside the window: the entry point wires the updater, the
// suggestion dialog and the alert presenter to it. Each pane owns its controls and names them
// (their object names are the design's names, by which tools and tests find them); the window
// composes the panes and dispatches their commands between the item editor, the store and the
// panes:
//   MainWindow.cpp            composing the panes, the tray icon and the due check's timer
//   MainWindowCommands.cpp    the commands: the editor's outcome written through the store, then shown
//   MainWindowLifecycle.cpp   activation and loading, closing, into the tray and back
//   MainWindowTray.cpp        the tray icon's menu, closing into the tray and its one offer
//   MainWindowAlertActions.cpp  a reminder acted on from its desktop alert
//   MainWindowSync.cpp        the synced data folder: changes from outside, merges, Data Folder…
// Every command runs through guarded(): its connection wraps it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The alert presenter that the due check hands due reminders to; none: the timer checks nothing.
    void setAlertPresenter(DueAlertTarget* presenter);
    // The suggestion dialog that spell checks use and that bringing the program back hides.
    void setSuggestionDialog(SuggestionDialog* dialog);
    // The due-check timer; the alert presenter slows it down once it has been active.
    QTimer* dueCheckTimer() const { return m_dueTimer; }
    // The toolbar's "Settings" menu, where features beyond the item commands offer their
    // entries; its button shows once the menu has one.
    QMenu* settingsMenu() const;
    // Keeps the window in step with a synced data folder (MainWindowSync.cpp): watches it, merges
    // conflict copies, and offers "Data Folder…" in the Settings menu. The entry point turns it on.
    void enableFolderSync();
    // The setting "Hide after copying": a copy from a list row sends the window away.
    static inline const QString HideAfterCopyingKey = ListsPane::HideAfterCopyingKey;
    // The base font of every copy, from the window or from outside it: the item editor's.
    QFont copyFont() const;

    // ---- The window's bars and the tray (MainWindowTray.cpp) -------------------------------------
    // The bars at the window's foot that tell or offer something without stopping the user.
    MessageArea* messageArea() const { return m_messages; }
    // An entry of the tray icon's menu, after "Show Snipdock" and before "Quit".
    void addTrayEntry(QAction* entry);
    QMenu* trayMenu() const { return m_tray.menu; }
    // "Keep running in the tray when the window is closed" (off unless chosen), and whether the
    // one offer of it, at the first close with a reminder, is still to be made.
    static inline const QString KeepRunningInTrayKey = QStringLiteral("KeepRunningInTray");
    static inline const QString OfferKeepRunningKey = QStringLiteral("OfferKeepRunningInTray");
    static inline const QString KeepRunningCaption =
        QStringLiteral("Keep running in the tray when the window is closed");
    static inline const QString KeepRunningOffer = QStringLiteral(
        "Reminders stop while Snipdock is closed. Keep it running in the tray when the window is closed?");
    // Ends the program as closing the window does, also while it waits in the tray.
    void quit();

    // ---- A reminder acted on from its desktop alert (MainWindowAlertActions.cpp) ---------------
    // The window's own commands run on the named reminder. Each returns why it was refused or
    // failed, empty when it was done. Refused while that reminder, or the raw file, is being edited.
    QString snoozeReminder(const QString& name, NextOccurrence::Snooze period);
    // Done: Delete Occurrence, so a one-off reminder is deleted and a recurring one moves on.
    QString finishReminderOccurrence(const QString& name);
    // Whether Done deletes the reminder for good (it is one-off).
    bool finishingDeletes(const QString& name) const;
    // One due check, as each tick runs it (also after the machine woke up, say).
    void checkDueNow();

Q_SIGNALS:
    // A row's item went to the clipboard by a double click or Enter.
    void copiedFromList(const QString& name);
    // The close went ahead; the entry point ends the program.
    void closed();
    // An activation has loaded (or created) copy.ini.
    void loaded();
    // Save wrote a reminder.
    void reminderSaved();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The tests' view of the window: its commands and state, beside the controls they find by name.
    friend class MainWindowTestAccess;
    using List = ItemEditor::List;

    void connectPanes();

    // ---- Commands (MainWindowCommands.cpp) -------------------------------------------------------
    // What a button or menu entry of the command bar or a row's menu does.
    void command(CommandBar::Command command);
    void rowCommand(ListsPane::RowCommand command);
    // Runs a command's outcome: writes what copy.ini receives (asking first where an item would
    // be replaced), commits the editor's state, then updates rows, fields and look. Returns false
    // when nothing was done. Throws, with nothing changed, when a write is refused.
    bool run(const ItemEditor::Outcome& outcome);
    // The look of the editor's state, in one place; the lists select the row of the item on screen.
    void applyLook();
    // Shows a stored item, as choosing its row does.
    void showRow(const ItemEditor::Row& row);
    // The row chosen in a list is shown.
    void chooseRow(List list);
    void save();
    // Deletes a shortcut at once; for a reminder, offers Delete Series and Delete Occurrence.
    void deleteItem();
    void deleteOccurrence();
    // Puts the reminder on screen off by the period, counting from now.
    void snoozeFor(NextOccurrence::Snooze period);
    // Undo (the button, Ctrl+Z): the text field's last edit when one has the focus, else the last
    // delete while it is offered.
    void undo();
    void undoDelete();
    // Undo is there for a text edit or a delete.
    void updateUndoButton();
    // The picture dialog of the image pane, while editing.
    void choosePicture();
    // Add › Shortcut › From Clipboard: an Add of the clipboard's text or picture, named already.
    void addFromClipboard();
    // Copies a row's item (a double click, Enter) as Copy All does, shown first; during an edit
    // of another item, as stored, and the edit stays.
    void copyRow(const ItemEditor::Row& row);
    // The stored item of a row on the clipboard, its fill-ins filled in; `copied` once it is there.
    void copyStored(const ItemEditor::Row& row, const std::function<void()>& copied);
    // Escape: Cancel while editing; otherwise the search emptied.
    void escape();

    // ---- Lifecycle (MainWindowLifecycle.cpp) ----------------------------------------------------
    // Loads copy.ini, or creates it when there is none.
    void loadOrCreateStore();
    // Both lists and the placement from copy.ini.
    void loadStore();
    void writePlacement();
    // Returns whether the window may close; writes the placement when it may.
    bool mayClose();
    // Restores the program from the tray or the task bar: the window, and the windows of the
    // program that went into the tray with it.
    void bringProgramBack();
    // Hides the window into the tray, with the program's other windows that are showing.
    void goIntoTray();
    void onFocusWindowChanged(QWindow* focusWindow);

    // ---- The tray (MainWindowTray.cpp) -----------------------------------------------------------
    void buildTray();
    // Whether the desktop shows the tray icon, so a window in the tray can be brought back.
    virtual bool trayAvailable() const;
    // A close that keeps the program running in the tray, or makes the one offer of that; true
    // when the close is to wait.
    bool closeIntoTray();
    void offerKeepRunning();
    struct Tray {
        QMenu* menu = nullptr;
        QAction* show = nullptr;
        QAction* quit = nullptr;
        QAction* keepRunning = nullptr;   // the setting, in the Settings menu
        QList<QPointer<QWidget>> windows; // the program's windows that went into the tray
        bool quitting = false;            // Quit: the close ends the program whatever the setting
        QElapsedTimer back;               // since the window came back from the tray
        bool exposedSinceBack = false;    // on screen since then (a minimise now is the user's)
    } m_tray;
    MessageArea* m_messages = nullptr;

    // ---- A reminder acted on from its desktop alert (MainWindowAlertActions.cpp) ---------------
    // Runs `onScreen` with the reminder shown as the window's item when nothing is being edited,
    // else `aside`'s command on an editor of its own.
    QString actOnReminder(const QString& name, const std::function<void()>& onScreen,
                          const std::function<ItemEditor::Outcome(ItemEditor&)>& aside);

    // ---- The synced data folder (MainWindowSync.cpp) --------------------------------------------
    // copy.ini changed from outside: both lists again, keeping the selection, the item on screen and
    // an edit in progress; `merges` says in one line each what conflict copies brought.
    void refreshFromDisk(const QStringList& merges);
    // Both lists as copy.ini holds them now, scrolled as they were, with no row handler run.
    void reloadListsInPlace();
    void chooseDataFolder();
    void showSyncLine(const QString& line);
    // Runs a command that may write the item being edited (Save, Snooze, Delete Occurrence): a
    // version another machine wrote since the edit began is kept as well.
    bool runKeepingOutsideVersion(const std::function<ItemEditor::Outcome()>& command);
    FolderSync* m_folderSync = nullptr;
    QLabel* m_syncLine = nullptr;
    QAction* m_dataFolderAction = nullptr;

    // ---- State ----------------------------------------------------------------------------------
    ItemStore m_store;                                // copy.ini: every read and write of it goes through here
    ItemEditor m_editor;                              // the mode, the item on screen and the selection fields
    std::optional<ItemEditor::DeletedItem> m_deleted; // the last delete, while its Undo is offered
    bool m_textUndo = false;                          // a text field has an edit to undo
    std::unique_ptr<DueCheck> m_dueCheck;
    struct Activation {
        bool once = false; // the first showing has loaded
        QPointer<QWindow> previousFocus;
        int hintHidePause = 0; // ms a hint stays up; set by a successful activation
    } m_activation;

    // ---- Panes ----------------------------------------------------------------------------------
    CommandBar* m_commandBar = nullptr;
    QWidget* m_workArea = nullptr; // the lists and the item view, over the admin view
    ListsPane* m_lists = nullptr;
    ItemView* m_itemView = nullptr;
    AdminView* m_adminView = nullptr;
    WindowPlacement* m_placement = nullptr;
    QTimer* m_dueTimer = nullptr;
    QAction* m_keepPictureCopies = nullptr; // the setting "Keep copies of pictures in the data folder"
    // One tray icon serves both tray commands (double-click and a single click).
    QSystemTrayIcon* m_trayIcon = nullptr;
};
