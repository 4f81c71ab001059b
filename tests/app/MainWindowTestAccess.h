#pragma once

// The main window as its tests see it: every control found by its object name (its name in the
// design, so a control that loses its name fails every test that uses it), and the few commands
// and parts of the editing state that the tests run or check directly rather than through a
// control.

#include "app/DateTimePicker.h"
#include "app/ItemView.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/RecurrenceDialog.h"
#include "app/TextPane.h"
#include "app/WindowPlacement.h"
#include "editor/ItemListModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <optional>

// The child of that object name; the test stops at once when there is none.
template <typename T> T* namedChild(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (found == nullptr)
        qFatal("%s has no %s named %s", qPrintable(parent.objectName()), T::staticMetaObject.className(), name);
    return found;
}

class MainWindowTestAccess : public MainWindow {
public:
    // The control of that object name; the test stops at once when there is none.
    template <typename T> T* control(const char* name) const { return namedChild<T>(*this, name); }

    // ---- Controls, by object name ---------------------------------------------------------------
    QWidget* const Panel1 = control<QWidget>("Panel1");
    QToolButton* const SaveButton = control<QToolButton>("SaveButton");
    QToolButton* const NewButton = control<QToolButton>("NewButton");
    QToolButton* const EditButton = control<QToolButton>("EditButton");
    QToolButton* const DeleteButton = control<QToolButton>("DeleteButton");
    QToolButton* const UndoButton = control<QToolButton>("UndoButton");
    QToolButton* const CopyButton = control<QToolButton>("CopyButton");
    QToolButton* const SpellCheck = control<QToolButton>("SpellCheck");
    QToolButton* const CancelButton = control<QToolButton>("CancelButton");
    QToolButton* const AdminButton = control<QToolButton>("AdminButton");
    QToolButton* const FontButton = control<QToolButton>("FontButton");
    QToolButton* const SecurityButton = control<QToolButton>("SecurityButton");
    QToolButton* const ViewButton = control<QToolButton>("ViewButton");

    QWidget* const Panel3 = control<QWidget>("Panel3");
    QWidget* const Panel7 = control<QWidget>("Panel7");
    QSplitter* const Splitter1 = control<QSplitter>("Splitter1");
    QWidget* const Panel2 = control<QWidget>("Panel2");
    QWidget* const Panel12 = control<QWidget>("Panel12");
    QLabel* const Label4 = control<QLabel>("Label4");
    ListBox* const Shortcut = control<ListBox>("Shortcut");
    QLabel* const Label5 = control<QLabel>("Label5");
    ListBox* const Reminder = control<ListBox>("Reminder");

    QWidget* const Panel4 = control<QWidget>("Panel4");
    QWidget* const Panel5 = control<QWidget>("Panel5");
    QLabel* const Label1 = control<QLabel>("Label1");
    QWidget* const Panel6 = control<QWidget>("Panel6");
    QLabel* const Label2 = control<QLabel>("Label2");
    QLineEdit* const ShortcutName = control<QLineEdit>("ShortcutName");
    QWidget* const Panel8 = control<QWidget>("Panel8");
    DateTimePicker* const Expire = control<DateTimePicker>("Expire");
    DateTimePicker* const ExpTime = control<DateTimePicker>("ExpTime");
    QWidget* const Panel11 = control<QWidget>("Panel11");
    QCheckBox* const DailyCheck = control<QCheckBox>("DailyCheck");
    QCheckBox* const MonthlyCheck = control<QCheckBox>("MonthlyCheck");
    QCheckBox* const YearlyCheck = control<QCheckBox>("YearlyCheck");
    QWidget* const Panel14 = control<QWidget>("Panel14");
    QWidget* const Panel18 = control<QWidget>("Panel18");
    QComboBox* const ComboBox1 = control<QComboBox>("ComboBox1");
    QToolButton* const BitBtn1 = control<QToolButton>("BitBtn1");
    QComboBox* const ColorBox1 = control<QComboBox>("ColorBox1");
    QTextEdit* const CopyText = control<QTextEdit>("CopyText");
    QPlainTextEdit* const CopyText2 = control<QPlainTextEdit>("CopyText2");
    QListWidget* const ListBox1 = control<QListWidget>("ListBox1");
    QWidget* const Panel15 = control<QWidget>("Panel15");
    QLabel* const Label6 = control<QLabel>("Label6");
    QLabel* const Image4 = control<QLabel>("Image4");

    QLabel* const Label9 = control<QLabel>("Label9");
    QLabel* const Label8 = control<QLabel>("Label8");
    QPlainTextEdit* const Memo1 = control<QPlainTextEdit>("Memo1");

    QMenu* const PopupMenu1 = control<QMenu>("PopupMenu1");
    QAction* const CopySelectedtoClipboard1 = control<QAction>("CopySelectedtoClipboard1");
    QAction* const DeleteAll1 = control<QAction>("DeleteAll1");
    QAction* const Paste1 = control<QAction>("Paste1");
    QAction* const SelectAll1 = control<QAction>("SelectAll1");
    QAction* const DecryptandCopy2 = control<QAction>("DecryptandCopy2");
    QMenu* const PopupMenu2 = control<QMenu>("PopupMenu2");
    QMenu* const PopupMenu4 = control<QMenu>("PopupMenu4");
    QMenu* const Snooze1 = control<QMenu>("Snooze1");
    QAction* const N15Minutes1 = control<QAction>("N15Minutes1");
    QAction* const N1Hour1 = control<QAction>("N1Hour1");
    QAction* const N1Day1 = control<QAction>("N1Day1");
    QAction* const Snoozefor1Hour1 = control<QAction>("Snoozefor1Hour1");
    QMenu* const PopupMenu5 = control<QMenu>("PopupMenu5");
    QAction* const ext1 = control<QAction>("ext1");
    QAction* const Image5 = control<QAction>("Image5");
    QAction* const Reminder1 = control<QAction>("Reminder1");
    QMenu* const PopupMenu6 = control<QMenu>("PopupMenu6");
    QAction* const Delete1 = control<QAction>("Delete1");
    QAction* const DeleteOccurrence1 = control<QAction>("DeleteOccurrence1");
    QAction* const DecryptandCopy1 = control<QAction>("DecryptandCopy1");

    QTimer* const Timer1 = control<QTimer>("Timer1");
    QSystemTrayIcon* const TrayIcon2 = control<QSystemTrayIcon>("TrayIcon2");

    // The font name box, made when the formatting bar first shows; null before.
    QFontComboBox* fontNameBoxShown() const { return findChild<QFontComboBox*>(QStringLiteral("JvFontComboBox1")); }

    // ---- Editing state ---------------------------------------------------------------------------
    // The two flags as the window reads them from its editor's mode.
    struct Flag {
        const ItemEditor& editor;
        bool (ItemEditor::*read)() const;
        operator bool() const { return (editor.*read)(); }
    };
    const Flag editMode{m_editor, &ItemEditor::editMode};
    const Flag addPending{m_editor, &ItemEditor::addPending};
    ItemEditor::SelectionFields& selection() { return m_editor.selection(); }
    // The picture chosen for the item being edited.
    const QString& pictureChoice() { return m_editor.pictureChoice(); }
    int shortcutColumnWidth() const { return m_placement->shortcutColumnWidth(); }
    int hintHidePause() const { return m_activation.hintHidePause; }
    // The latest recurrence pattern dialog.
    RecurrenceDialog* recurrenceDialog() const { return m_itemView->recurrenceDialog(); }
    // Whether a row of the Reminder list carries the due mark.
    bool reminderRowDue(int row) const {
        return m_lists->rows(List::Reminder).index(row).data(ItemListModel::DueMarkRole).toBool();
    }
    // The font name box, made on the first call.
    QFontComboBox* fontNameBox() { return m_itemView->textPane()->fontNameBox(); }

    // ---- Commands run directly, without a control (and so without the guard) ------------------
    void addTextShortcut() { command(CommandBar::Command::AddText); }
    void changeView() { command(CommandBar::Command::ChangeView); }
    void chooseFont() { command(CommandBar::Command::Font); }
    void showAdminView() { command(CommandBar::Command::Admin); }
    // One tick of the due check (it shows its own errors).
    void checkDue() { checkDueNow(); }
    using MainWindow::bringProgramBack;
    using MainWindow::choosePicture;
    using MainWindow::loadOrCreateStore;
    using MainWindow::save;
    using MainWindow::undoDelete;
    using MainWindow::writePlacement;
    // Chooses the selected row of a list, as a click on it does.
    void chooseSelectedRow(const ListBox* list) {
        chooseRow(list == Reminder ? ItemEditor::List::Reminder : ItemEditor::List::Shortcut);
    }

    // ---- The tray ---------------------------------------------------------------------------------
    // The offscreen platform has no tray: a test may say whether the desktop shows one; unsaid,
    // the window asks the desktop (tests/x11 runs a real tray).
    std::optional<bool> trayShown;
    bool trayAvailable() const override { return trayShown ? *trayShown : MainWindow::trayAvailable(); }
    using MainWindow::goIntoTray;
};
