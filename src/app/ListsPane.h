#pragma once

#include "editor/ItemEditor.h"

#include <QWidget>

class ItemListModel;
class ItemStore;
class ListBox;
class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;

// The left column of the main window (`Panel2`): the search field, the Shortcut list above the
// Reminder list, and the rows' menus. Each list shows its model through the search's filter;
// which row is selected is the window's to say (the row of the item on screen, or none).
class ListsPane : public QWidget {
    Q_OBJECT
public:
    using List = ItemEditor::List;
    // The entries of the rows' menus.
    enum class RowCommand { Copy, DecryptAndCopy, Snooze15Minutes, Snooze1Hour, Snooze1Day, Delete, Edit, Rename };
    Q_ENUM(RowCommand)

    // The store gives the search the items' texts.
    explicit ListsPane(const ItemStore& store, QWidget* parent = nullptr);

    ItemListModel& rows(List list) const;
    ListBox* list(List list) const;
    // The names of both lists, as the item editor takes them.
    ItemEditor::Lists lists() const;
    // Exactly the row of this item is selected, or none; a row the search does not match is hidden,
    // and selected again once it is back in sight. The row of the item being edited (`edited`)
    // stays in sight whatever the search, marked as no match.
    void selectRow(const ItemEditor::Row& row, const ItemEditor::Row& edited = {});
    // The Reminder rows of the items just written take the mark their due deserves.
    void markWrittenReminders(const QList<ItemEditor::StoreOp>& writes);
    // Snooze is offered while a stored reminder is on screen.
    void setSnoozeOffered(bool offered);

    QLineEdit* searchField() const { return m_searchField; }
    // Ctrl+F: the focus in the search field, what it holds selected so typing replaces it.
    void focusSearch();
    // Escape outside an edit: the search field emptied; false when it was empty already.
    bool clearSearch();
    // "Copied “name”", for a moment.
    void showCopied(const QString& name);
    // "Deleted “name” — Undo" under the lists for 15 seconds; Undo there asks for it (undoWanted).
    // When the time is up, or withdrawUndo() is called, the line goes and undoWithdrawn is told.
    void offerUndo(const QString& name);
    void withdrawUndo();
    bool undoOffered() const;
    static constexpr int UndoOfferMs = 15000;
    // The setting "Hide after copying", an entry of the Settings menu.
    void offerSettingsIn(QMenu* settings);
    bool hideAfterCopying() const;
    static inline const QString HideAfterCopyingKey = QStringLiteral("HideAfterCopying");

    // The Shortcut list's font (the Reminder list keeps its own).
    QFont shortcutFont() const;
    void setShortcutFont(const QFont& font);
    // The height of the Shortcuts block above the Reminders block.
    int shortcutsBlockHeight() const;
    void setShortcutsBlockHeight(int height);

Q_SIGNALS:
    // The user chose a row: a click, or the keyboard moving the selection.
    void rowChosen(ItemEditor::List list);
    // A list took the focus.
    void listEntered();
    // A row's item is to go to the clipboard: a shortcut's double click or Enter, or Enter in the
    // search field for its first match.
    void copyWanted(const ItemEditor::Row& row);
    void rowCommand(ListsPane::RowCommand command);
    // The mouse entered a header label.
    void headerEntered();
    // Undo on the line of a delete.
    void undoWanted();
    void undoWithdrawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBlock(const QString& title, QWidget** header, QLabel** label, ListBox** list, ItemListModel** rows);
    void buildMenus();
    void buildSearch();
    void buildUndoLine();
    void nameControls();
    // Filters both lists by the search field, keeping the selected rows.
    void applySearch();
    // The filters take the items' texts again when copy.ini or the rows changed since.
    void refreshSearchTexts();
    // The search field's and the lists' keys; true when the key was taken.
    bool searchKey(QObject* watched, QKeyEvent* event);
    // Down in the search field: into the list of the first match (or, with no search, the first
    // list with rows), that match chosen.
    void enterListFromSearch();
    // The first match in sight, the Shortcut list's before the Reminder list's; none without one.
    ItemEditor::Row firstMatch() const;

    const ItemStore& m_store;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_searchStatus = nullptr; // "No match"
    QLabel* m_copiedLabel = nullptr;
    QTimer* m_copiedTimer = nullptr;
    QLabel* m_undoLine = nullptr; // "Deleted “name” — Undo"
    QTimer* m_undoTimer = nullptr;
    QTimer* m_searchTimer = nullptr; // filters again once the lists have changed
    QString m_textsStamp;            // the state of copy.ini the filters' texts were read from
    ItemEditor::Row m_wanted;        // the row the window wants selected
    ItemEditor::Row m_edited;        // the row of the item being edited: it stays in sight
    QAction* m_hideAfterCopyingAction = nullptr;

    QSplitter* m_listSplitter = nullptr;
    QWidget* m_shortcutsBlock = nullptr;
    QWidget* m_shortcutsHeader = nullptr;
    QLabel* m_shortcutsLabel = nullptr;
    ListBox* m_shortcutList = nullptr;
    ItemListModel* m_shortcutRows = nullptr;
    QWidget* m_remindersBlock = nullptr;
    QWidget* m_remindersHeader = nullptr;
    QLabel* m_remindersLabel = nullptr;
    ListBox* m_reminderList = nullptr;
    ItemListModel* m_reminderRows = nullptr;

    // Opens a list's menu at its current row, its Edit entry active (the Menu key; Enter edits).
    void openMenuAtCurrentRow(ListBox* box);

    QMenu* m_shortcutMenu = nullptr;
    QAction* m_copyShortcutAction = nullptr;
    QAction* m_decryptShortcutAction = nullptr;
    QAction* m_editShortcutAction = nullptr;
    QAction* m_renameShortcutAction = nullptr;
    QAction* m_deleteShortcutAction = nullptr;
    QAction* m_copyReminderAction = nullptr;
    QAction* m_decryptReminderAction = nullptr;
    QAction* m_editReminderAction = nullptr;
    QAction* m_renameReminderAction = nullptr;
    QMenu* m_reminderMenu = nullptr;
    QMenu* m_snoozeMenu = nullptr;
    QAction* m_snooze15MinutesAction = nullptr;
    QAction* m_snooze1HourAction = nullptr;
    QAction* m_snooze1DayAction = nullptr;
    QAction* m_reminderDeleteAction = nullptr;
};
