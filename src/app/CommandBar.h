#pragma once

#include <QWidget>

class QMenu;
class QToolButton;

// The toolbar across the top of the main window (`Panel1`): the item commands' buttons, the Add
// menu they open, the Delete menu for a reminder, and the Settings menu where features beyond
// the item commands offer their entries. It tells the window which command the user chose.
class CommandBar : public QWidget {
    Q_OBJECT
public:
    enum class Command {
        Save,
        Edit,
        Delete,
        Undo,
        CopyAll,
        SpellCheck,
        Cancel,
        Admin,
        Font,
        Scramble,
        ChangeView,
        AddText,
        AddImage,
        AddReminder,
        AddFromClipboard,
        Rename, // F2 and the rows' menus: Edit with the name field ready to be typed over
        DeleteSeries,
        DeleteOccurrence,
    };
    Q_ENUM(Command)

    explicit CommandBar(QWidget* parent = nullptr);

    // Snipdock's own settings; the button shows once the menu has an entry.
    QMenu* settingsMenu() const { return m_settingsMenu; }
    void setUndoEnabled(bool enabled);
    // The hints of Edit and Save: for the admin file, or for the item on screen.
    void setAdminHints(bool admin);
    // Delete Series and Delete Occurrence, 35 pixels right of the Delete button's left edge.
    void showDeleteMenu();

Q_SIGNALS:
    void commanded(CommandBar::Command command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildKeys();
    void nameControls();
    // The Add menu, 35 pixels right of the Add button's left edge, on its bottom edge.
    void showAddMenu();
    void addCommand(QAction* action, Command command);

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
    QMenu* m_addMenu = nullptr;
    QMenu* m_addShortcutMenu = nullptr;
    QAction* m_addTextAction = nullptr;
    QAction* m_addImageAction = nullptr;
    QAction* m_addFromClipboardAction = nullptr;
    QAction* m_addReminderAction = nullptr;
    QMenu* m_deleteMenu = nullptr;
    QAction* m_deleteSeriesAction = nullptr;
    QAction* m_deleteOccurrenceAction = nullptr;
};
