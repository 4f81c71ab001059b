#pragma once

#include "editor/ItemEditor.h"
#include "reminders/DueCheck.h"
#include "reminders/NextOccurrence.h"
#include "reminders/RecurrenceChoice.h"
#include "search/SnippetSearch.h"

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class DateTimePicker;
class FolderSync;
class IniFile;
class ListBox;
class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class QToolButton;
class QWindow;
class RecurrenceDialog;
class SuggestionDialog;
namespace Catalog {
struct UnreadableReminder;
}
namespace Placement {
struct Record;
}

// The main window, "Copy To Clipboard Shortcuts": both lists on the left, the item on screen on
// the right, the raw copy.ini beneath in the admin view.
//
// Constructing it has no effect outside the window: the entry point wires the updater, the
// suggestion dialog and the alert presenter to it. Every control's object name (the design's
// name for it, by which tools and tests find it) is set in MainWindowNames.cpp, and only there.
//
// The window is split by concern:
//   MainWindow.cpp            construction, toolbar, event routing
//   MainWindowNames.cpp       object names and accessible names of every control
//   MainWindowPanes.cpp       building the item view and the admin view
//   MainWindowMenus.cpp       context menus, tray icon, timer and the connections
//   MainWindowLifecycle.cpp   activation, closing, tray, hints, Change View, Font
//   MainWindowLoading.cpp     loading copy.ini, writing the placement, showing pictures
//   MainWindowEditor.cpp      running the item editor's commands: store, rows, fields and look
//   MainWindowEditing.cpp     Add, Edit, Cancel, Admin, Undo, Save, the recurrence boxes
//   MainWindowText.cpp        scrambling, clipboard, formatting and spell-check commands
//   MainWindowReminders.cpp   due check, snooze, delete
//   MainWindowSync.cpp        the synced data folder: changes from outside, merges, Data Folder…
//   MainWindowSearch.cpp      the search field, filtering the lists, copying a row in one action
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
    QMenu* settingsMenu() const { return m_settingsMenu; }
    // Keeps the window in step with a synced data folder (MainWindowSync.cpp): watches it, merges
    // conflict copies, and offers "Data Folder…" in the Settings menu. The entry point turns it on.
    void enableFolderSync();

    // ---- Search and one-action copy (MainWindowSearch.cpp) -------------------------------------
    // The search field above the lists; its text filters both.
    QLineEdit* searchField() const { return m_searchField; }
    // The setting "Hide after copying": a copy from a list row sends the window away.
    static inline const QString HideAfterCopyingKey = QStringLiteral("HideAfterCopying");
    // The base font of every copy, from the window or from outside it: the item editor's.
    QFont copyFont() const;

    // ---- A reminder acted on from its desktop alert (MainWindowAlertActions.cpp) ---------------
    // The window's own commands run on the named reminder. Each returns why it was refused or
    // failed, empty when it was done. Refused while that reminder, or the raw file, is being edited.
    QString snoozeReminder(const QString& name, NextOccurrence::Snooze period);
    // Done: Delete Occurrence, so a one-off reminder is deleted and a recurring one moves on.
    QString finishReminderOccurrence(const QString& name);
    // Whether Done deletes the reminder for good (it is one-off).
    bool finishingDeletes(const QString& name) const;
    // One due check now, as a tick runs it (after the machine woke up, say).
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tests' view of the window: its commands and state, beside the controls they find by name.
    friend class MainWindowTestAccess;

    // ---- Building (MainWindow.cpp, MainWindowPanes.cpp, MainWindowMenus.cpp) -------------------
    void buildToolbar();
    void buildItemView();
    void buildLeftColumn();
    void buildRightPane();
    void buildTextPane();
    void buildImagePane();
    void buildAdminView();
    void buildMenus();
    void buildTray();
    void connectCommands();
    // MainWindowNames.cpp: the one table of object names, with the accessible names of the
    // controls that have no caption; run again for a control made later.
    void nameControls();
    // Buttons, boxes and labels are announced by their caption as the window is built.
    void announceCaptions();
    // The font name box, made when the formatting bar first shows: filling it with every
    // installed family (and the image plugins its pictures load) would hold up the start.
    QFontComboBox* fontNameBox();

    // ---- Lifecycle (MainWindowLifecycle.cpp) ----------------------------------------------------
    // Loads copy.ini, or creates it when there is none.
    void loadOrCreateStore();
    // Returns whether the window may close; writes the placement when it may.
    bool mayClose();
    // Restores the program from the tray or the task bar.
    void bringProgramBack();
    void showModeHint();
    // Shows or hides the right pane.
    void changeView();
    // The font dialog; its font goes to the Shortcut list, the editor and the name field.
    void chooseFont();
    void onFocusWindowChanged(QWindow* focusWindow);

    // ---- Loading and the placement (MainWindowLoading.cpp) --------------------------------------
    void loadStore();
    // What the placement record stores: the window's box, splits, font and list count.
    Placement::Record placementRecord() const;
    // The client area moved, and if need be shrunk, so that the window fits wholly on its screen.
    QRect fitOnScreen(const QRect& client) const;
    void fitOnceFramed();
    void writePlacement();
    // Applies the stored split sizes; run again when the window is first shown.
    void applySplits();
    // Docks the left column at m_shortcutColumnWidth (Change View).
    void layoutLeftColumn();
    static void clearSelection(QListWidget* list);
    // Whether a row of the Reminder list carries the due mark.
    bool reminderRowDue(int row) const;
    // Appends a row with the due or not-yet-due mark.
    void appendReminderRow(const QString& name, bool due);
    // The Reminder list afresh from the store, in due order; a reminder whose due cannot be read is
    // left out and, when asked for, named in `unreadable`.
    void fillReminderList(const IniFile& store, QList<Catalog::UnreadableReminder>* unreadable = nullptr);
    // Loads a picture file into the image pane; throws PictureError when it is no readable picture.
    void loadPicture(const QString& path);
    // The image pane shows the picture; a null one clears it.
    void showPicture(const QImage& image);
    // The image pane at the bottom, 94 high, below a visible text pane.
    void dockImagePaneAtBottom();
    // The image pane filling the right pane below the name row (image shortcuts).
    void imagePaneFillsRightPane();

    // ---- The item editor and the widgets (MainWindowEditor.cpp) ---------------------------------
    // What the item view's fields hold now.
    ItemEditor::Inputs editorInputs() const;
    ItemEditor::Lists lists() const;
    ListBox* listOf(ItemEditor::List list) const;
    // A stored item as copy.ini holds it now; `parseDue` also reads a reminder's due as a date.
    ItemEditor::StoredItem storedItem(const ItemEditor::Row& row, bool parseDue) const;
    // Runs a command's outcome: works out and writes what copy.ini receives (asking first where an
    // item would be replaced), commits the editor's state, then updates rows, fields and look.
    // Returns false when nothing was done. Throws, with nothing changed, when a write is refused.
    bool run(const ItemEditor::Outcome& outcome);
    // Writes the operations in order; when an item would be replaced, asks first (after every
    // value is known to be storable) and returns false, having written nothing, unless told Yes.
    bool writeStore(const QList<ItemEditor::StoreOp>& ops, const std::optional<QString>& askReplace);
    // The look of the editor's state, in one place; the lists select the row of the item on screen.
    void applyLook();
    // Reminder rows of the items just written take the mark of their due.
    void markWrittenReminders(const QList<ItemEditor::StoreOp>& writes);
    void applyFields(const ItemEditor::Show& show);
    void showFormattingBar();
    // Shows a stored item, as choosing its row does.
    void showRow(const ItemEditor::Row& row);
    // The row chosen in a list is shown.
    void chooseRow(ItemEditor::List list);

    // ---- Editing commands (MainWindowEditing.cpp) -----------------------------------------------
    void showAddMenu();
    void addTextShortcut();
    void addImageShortcut();
    void addReminder();
    void startAdd(ItemEditor::Mode kind);
    void editItem();
    void cancelEdit();
    void showAdminView();
    void undo();
    void save();
    // Whether Undo may act: the editor or the name field has the focus.
    bool undoTargetFocused() const;
    void nameChanged();
    // The editor's text changed (typing, undo, a command): Undo availability follows it too.
    void textChanged();
    void hiddenMemoChanged();
    // Tabbing into the hidden memo clears the placeholder of an Add.
    void hiddenMemoEntered();
    // The hidden memo took the focus: it goes on to the editor (or, going back, before the memo).
    void passFocusOn(Qt::FocusReason reason);
    // A list took the focus: an edit in progress is cancelled.
    void listEntered();
    // The picture dialog of the image pane, while editing.
    void choosePicture();
    void recurrenceBoxClicked(RecurrenceChoice::Box box);
    RecurrenceChoice::Boxes recurrenceBoxes() const;
    void setRecurrenceBoxes(const RecurrenceChoice::Boxes& boxes);

    // ---- Reminders (MainWindowReminders.cpp) ----------------------------------------------------
    void checkDue();
    // Puts the reminder on screen off by the period, counting from now.
    void snoozeFor(NextOccurrence::Snooze period);
    // Deletes a shortcut at once; for a reminder, offers Delete Series and Delete Occurrence.
    void deleteItem();
    void deleteSeries();
    void deleteOccurrence();
    // What Delete Occurrence does with the reminder these fields describe.
    static ItemEditor::Occurrence occurrenceOf(const ItemEditor::SelectionFields& sel);
    // MainWindowAlertActions.cpp: runs `onScreen` with the reminder shown as the window's item
    // when nothing is being edited, else `aside`'s command on an editor of its own.
    QString actOnReminder(const QString& name, const std::function<void()>& onScreen,
                          const std::function<ItemEditor::Outcome(ItemEditor&)>& aside);

    // ---- Text commands (MainWindowText.cpp) -----------------------------------------------------
    void scrambleText();
    void decryptAndCopyText();
    void copyAllText();
    void copySelectedText();
    void deleteAllText();
    void pasteText();
    void selectAllText();
    void openLinkText(const QString& linkText);
    void applyFontName();
    void applySize();
    void applyColour();
    void toggleTextStyle(int styleBit);
    void checkSpelling();

    // ---- The synced data folder (MainWindowSync.cpp) --------------------------------------------
    // copy.ini changed from outside: both lists again, keeping the selection, the item on screen and
    // an edit in progress; `merges` says in one line each what conflict copies brought.
    void refreshFromDisk(const QStringList& merges);
    // Both lists as copy.ini holds them now, scrolled as they were, with no row handler run.
    void reloadListsInPlace();
    void chooseDataFolder();
    void showSyncLine(const QString& line);
    // The stored value of the item being edited when another machine changed it since the edit
    // began; a command that writes the edit then keeps that version too (keepOutsideVersion).
    std::optional<QString> outsideVersionOfEdit() const;
    void keepOutsideVersion(const ItemEditor::Row& row, const QString& value);
    // Runs a command that may write the item being edited (Save, Snooze, Delete Occurrence): a
    // version another machine wrote meanwhile is kept as well.
    bool runKeepingOutsideVersion(const std::function<ItemEditor::Outcome()>& command);
    FolderSync* m_folderSync = nullptr;
    QLabel* m_syncLine = nullptr;
    QStringList m_adminRead; // copy.ini's lines as the admin view showed them
    QAction* m_dataFolderAction = nullptr;
    // ---- Search and one-action copy (MainWindowSearch.cpp) -------------------------------------
    void buildSearch();
    void nameSearchControls(); // MainWindowNames.cpp
    // Hides the rows that do not match the search field; the selected row always stays.
    void applySearch();
    // Builds the filters again when copy.ini or the lists changed since they were built.
    void refreshSearchIndex();
    // Copies the shortcut of the row (double click, Enter) as Copy All does.
    void copyShortcutRow(int row);
    // Handles the keys of the search field and the lists; true when the key was taken.
    bool searchKey(QObject* watched, QKeyEvent* event);
    QLineEdit* m_searchField = nullptr;
    QLabel* m_copiedLabel = nullptr; // "Copied “Name”", for a moment
    QTimer* m_copiedTimer = nullptr;
    QTimer* m_searchTimer = nullptr; // filters again once the lists have changed
    QAction* m_hideAfterCopyingAction = nullptr;
    std::unique_ptr<SnippetSearch::Filter> m_shortcutFilter;
    std::unique_ptr<SnippetSearch::Filter> m_reminderFilter;
    QString m_searchIndexKey; // what the filters were built from
    // The context of the lists' change connections: gone before the members above, so the lists
    // taking their rows down with the window reach none of them.
    std::unique_ptr<QObject> m_searchConnections;

    // ---- State ----------------------------------------------------------------------------------
    // The item editor: mode, item on screen and selection fields.
    ItemEditor m_editor;
    int m_shortcutColumnWidth = 256; // left column width at the last load; Change View restores it
    QFont m_dialogFont;              // the font dialog's font: what the placement stores
    int m_hintHidePause = 0;         // ms a hint stays up; set by a successful activation
    QPointer<SuggestionDialog> m_suggestionDialog;
    // The latest recurrence pattern dialog; Save reads its weekday boxes.
    std::shared_ptr<RecurrenceDialog> m_recurrenceDialog;
    std::unique_ptr<DueCheck> m_dueCheck;
    QPointer<QWindow> m_previousFocusWindow;
    bool m_activatedOnce = false;
    // The placement was fitted before the window manager's frame was known: fit again once it is.
    bool m_fitOnceFramed = false;
    QRect m_trayPlace; // where the window was when it went into the tray
    QRect m_fittedAt;  // where that fit put the client area; moved since, the window is left alone
    struct Splits {
        int leftColumn = 256;
        int textPane = 240;
        int shortcutsBlock = 280;
        bool pending = false;
    } m_splits;
    ItemEditor::Pane m_pane = ItemEditor::Pane::TextWithImageBelow; // the pane layout last applied
    bool m_paneLaidOut = true; // false: lay the panes out again, also when their kind is unchanged

    // ---- Controls -------------------------------------------------------------------------------
    QWidget* m_toolbar = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_editButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_copyAllButton = nullptr;
    QToolButton* m_spellCheckButton = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QToolButton* m_adminButton = nullptr;
    QToolButton* m_fontButton = nullptr;
    QToolButton* m_scrambleButton = nullptr;
    QToolButton* m_changeViewButton = nullptr;
    QToolButton* m_settingsButton = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QWidget* m_toolbarRule = nullptr;
    QWidget* m_views = nullptr; // the cell the item view and the admin view share

    QWidget* m_itemView = nullptr;
    QWidget* m_adminView = nullptr; // beneath the item view

    QSplitter* m_columnSplitter = nullptr; // between the left column and the right pane
    QWidget* m_leftColumn = nullptr;
    QSplitter* m_listSplitter = nullptr; // between the two blocks of the left column
    QWidget* m_shortcutsBlock = nullptr;
    QWidget* m_shortcutsHeader = nullptr;
    QLabel* m_shortcutsLabel = nullptr;
    ListBox* m_shortcutList = nullptr;
    QWidget* m_remindersBlock = nullptr;
    QWidget* m_remindersHeader = nullptr;
    QLabel* m_remindersLabel = nullptr;
    ListBox* m_reminderList = nullptr;

    QWidget* m_rightPane = nullptr;
    QWidget* m_modeRow = nullptr;
    QLabel* m_modeLabel = nullptr;
    QLabel* m_dueLine = nullptr; // a reminder's due and recurrence, in Read Only Mode
    QWidget* m_nameRow = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameField = nullptr;
    QWidget* m_dueRow = nullptr;
    QLabel* m_dueLabel = nullptr;
    DateTimePicker* m_dueDate = nullptr;
    DateTimePicker* m_dueTime = nullptr;
    QWidget* m_recurrenceRow = nullptr;
    QLabel* m_recurrenceLabel = nullptr;
    QCheckBox* m_dailyBox = nullptr;
    QCheckBox* m_monthlyBox = nullptr;
    QCheckBox* m_yearlyBox = nullptr;
    QSplitter* m_paneSplitter = nullptr; // between the text pane and the image pane
    QWidget* m_textPane = nullptr;
    QWidget* m_formatBar = nullptr;
    QFontComboBox* m_fontNameBox = nullptr; // made by fontNameBox()
    QComboBox* m_sizeBox = nullptr;
    QToolButton* m_boldButton = nullptr;
    QToolButton* m_italicButton = nullptr;
    QToolButton* m_underlineButton = nullptr;
    QToolButton* m_strikeOutButton = nullptr;
    QComboBox* m_colourBox = nullptr;
    QWidget* m_textCell = nullptr;          // the editor over the hidden memo
    QTextEdit* m_textEdit = nullptr;        // the item editor
    QPlainTextEdit* m_hiddenMemo = nullptr; // beneath the editor; never seen
    QListWidget* m_sortingList = nullptr;   // hidden
    QWidget* m_imagePane = nullptr;
    QWidget* m_imagesHeader = nullptr;
    QLabel* m_imagesLabel = nullptr;
    QScrollArea* m_pictureScroller = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_dueMark = nullptr;    // hidden
    QLabel* m_notDueMark = nullptr; // hidden

    QWidget* m_cautionHeader = nullptr;
    QLabel* m_cautionTitle = nullptr;
    QLabel* m_cautionText = nullptr;
    QPlainTextEdit* m_adminMemo = nullptr;

    QMenu* m_textMenu = nullptr; // the editor's and the hidden memo's
    QAction* m_copySelectedAction = nullptr;
    QAction* m_deleteAllAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    QAction* m_decryptTextAction = nullptr;
    QMenu* m_shortcutMenu = nullptr; // the Shortcut list's
    QAction* m_copyShortcutAction = nullptr;
    QAction* m_decryptShortcutAction = nullptr;
    QMenu* m_trayMenu = nullptr;     // no entries
    QMenu* m_reminderMenu = nullptr; // the Reminder list's
    QMenu* m_snoozeMenu = nullptr;
    QAction* m_snooze15MinutesAction = nullptr;
    QAction* m_snooze1HourAction = nullptr;
    QAction* m_snooze1DayAction = nullptr;
    QAction* m_reminderDeleteAction = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_addShortcutMenu = nullptr;
    QAction* m_addTextAction = nullptr;
    QAction* m_addImageAction = nullptr;
    QAction* m_addReminderAction = nullptr;
    QMenu* m_deleteMenu = nullptr;
    QAction* m_deleteSeriesAction = nullptr;
    QAction* m_deleteOccurrenceAction = nullptr;

    QTimer* m_dueTimer = nullptr;
    // One tray icon serves both tray commands (double-click and a single click).
    QSystemTrayIcon* m_trayIcon = nullptr;
};
