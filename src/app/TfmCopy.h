#pragma once

#include "editor/ItemEditor.h"
#include "reminders/DueCheck.h"
#include "reminders/NextOccurrence.h"
#include "updater/TAutoUpdater.h"
#include "updater/TOwnerForm.h"
#include "updater/UpdateDeployment.h"

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

#include <memory>
#include <optional>

class DateTimePicker;
class ListBox;
class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;
class QToolButton;
class QWindow;
class TRecurrence;

// The main window, "Copy To Clipboard Shortcuts": both lists on the left, the item on screen on
// the right, the raw copy.ini beneath in the admin view.
//
// The handlers keep the names they have in the design and are split by concern:
//   TfmCopy.cpp            construction, toolbar, event routing, the creation event
//   TfmCopyPanes.cpp       the item view and the admin view
//   TfmCopyMenus.cpp       context menus, tray icon, timer and the connections
//   TfmCopyLifecycle.cpp   activation, closing, tray, hints, Change View, Font
//   TfmCopyLoading.cpp     ReadIniFile, WriteIniFile, choosing and drawing rows
//   TfmCopyEditor.cpp      running the item editor's commands: store, rows, fields and look
//   TfmCopyEditing.cpp     Add, Edit, Cancel, Admin, Undo
//   TfmCopySave.cpp        Save
//   TfmCopyText.cpp        scrambling, clipboard and formatting commands
//   TfmCopyReminders.cpp   due check, snooze, delete, recurrence boxes
//   TfmCopySpell.cpp       spell check
// Every handler body runs through guarded().
class TfmCopy : public QMainWindow, public TOwnerForm {
    Q_OBJECT
    // The item editor: mode, item on screen and selection fields. The flags and fields below are
    // views of it, so it comes first.
    ItemEditor m_editor;

public:
    explicit TfmCopy(QWidget* parent = nullptr);
    ~TfmCopy() override;

    // ---- The creation event -------------------------------------------------------------
    // OnCreate (from TOwnerForm) is raised once, at the very end of the constructor, with this
    // window as sender. It starts as FormCreate. The updater (AutoUpdater1, a TAutoUpdater made
    // with this window as owner) takes it over while it is constructed: it keeps the current
    // value, installs its own handler and calls the kept one from there. After the constructor
    // the entry point shows the window unless TerminateRequested was set.
    QWidget* FormWidget() override { return this; }

    // ---- State shared between handlers --------------------------------------------------
    // The item editor's state; every command goes through it.
    const ItemEditor& editor() const { return m_editor; }
    EditorFlag EditMode{m_editor, EditorFlag::Which::EditMode};     // the item or the admin file is being edited
    EditorFlag AddPending{m_editor, EditorFlag::Which::AddPending}; // an Add awaits Save or Cancel

    // The selection fields, in their order.
    QString& PendingDue = m_editor.selection().pendingDue; // due text the next Save uses instead of the pickers
    QString& SelShortcutName = m_editor.selection().shortcutName;
    QString& SelShortcutText = m_editor.selection().shortcutText;
    QString& SelReminderName = m_editor.selection().reminderName;
    QString& SelReminderText = m_editor.selection().reminderText;
    QString& SelReminderDue = m_editor.selection().reminderDue;
    QString& SelRecurKind = m_editor.selection().recurKind;
    QString& SelRecurDay = m_editor.selection().recurDay;
    QString& SelRecurRest = m_editor.selection().recurRest;

    int ShortcutColumnWidth = 256; // left column width at the last load; Change View restores it
    QFont FontDialog1;             // the font dialog's font: what WriteIniFile stores
    QString& OpenDialog2FileName = m_editor.pictureChoice(); // picture picked for this edit
    int HintHidePause = 0;                                   // ms a hint stays up; set by a successful activation

    // The suggestion dialog (TfrSpellCheck) that the tray commands hide; set by the entry point.
    QPointer<QWidget> frSpellCheck;

    // ---- Helpers --------------------------------------------------------------------------
    static QString FirstPiece(const QString& data, QChar separator);
    static QString SecondPiece(const QString& data, QChar separator);
    static QString DeleteLineBreaks(const QString& text);
    static QString ConvertLineBreaks(const QString& text);
    bool CheckUndo() const;

    // Loading, selecting and writing placement.
    void ReadIniFile();
    void WriteIniFile();
    QString GetUserFromWindows() const;
    // The row selected in a list, or -1.
    static int selectedRow(const QListWidget* list);
    static void clearSelection(QListWidget* list);
    // Whether a row of the Reminder list carries the due mark.
    bool reminderRowDue(int row) const;
    // Appends a row with the due (Image1) or not-yet-due (Image2) mark.
    void appendReminderRow(const QString& name, bool due);
    // The image pane at the bottom, 94 high, below a visible text pane.
    void dockImagePaneAtBottom();
    // The image pane filling the right pane below the name row (image shortcuts).
    void imagePaneFillsRightPane();
    // Loads a picture file into Image4; throws PictureError when it is no readable picture.
    void loadPicture(const QString& path);
    // Image4 shows the picture; a null one clears it.
    void showPicture(const QImage& image);
    // Whether an editor text is the full path of an existing file (an image shortcut).
    static bool namesExistingFile(const QString& text);
    // Restores the program from the tray or the task bar (both tray handlers).
    void bringProgramBack();
    static inline const QString& PlaceholderText = ItemEditor::PlaceholderText;

    // ---- Handlers -------------------------------------------------------------------------
    // Program start and lifecycle.
    void FormCreate(QObject* sender);
    void FormActivate(QObject* sender);
    // Returns whether the window may close.
    bool FormClose(QObject* sender);
    void TrayIcon2DblClick(QObject* sender);
    void JvTrayIcon1DblClick(QObject* sender);
    void Label1MouseEnter(QObject* sender);
    void ViewButtonClick(QObject* sender);
    void FontButtonClick(QObject* sender);

    // Editing modes and item commands.
    void NewButtonClick(QObject* sender);
    void ext1Click(QObject* sender);
    void Image5Click(QObject* sender);
    void Reminder1Click(QObject* sender);
    void EditButtonClick(QObject* sender);
    void CancelButtonClick(QObject* sender);
    void AdminButtonClick(QObject* sender);
    void UndoButtonClick(QObject* sender);
    void ShortcutNameChange(QObject* sender);
    // The editor's text changed (typing, undo, a command): Undo availability follows it too.
    void CopyTextChange(QObject* sender);
    void CopyText2Change(QObject* sender);
    void CopyText2Enter(QObject* sender);
    void ShortcutEnter(QObject* sender);
    void ReminderEnter(QObject* sender);
    void Image4DblClick(QObject* sender);
    void SaveButtonClick(QObject* sender);

    // Choosing and drawing rows.
    void ShortcutClick(QObject* sender);
    void ReminderClick(QObject* sender);
    void ReminderMeasureItem(QObject* control, int index, int& height);
    void ReminderDrawItem(QPainter* painter, int index, const QRect& rect, QStyle::State state);

    // Reminders.
    void Timer1Timer(QObject* sender);
    void N15Minutes1Click(QObject* sender);
    void N1Hour1Click(QObject* sender);
    void N1Day1Click(QObject* sender);
    void Snoozefor1Hour1Click(QObject* sender);
    void DeleteButtonClick(QObject* sender);
    void Delete1Click(QObject* sender);
    void DeleteOccurrence1Click(QObject* sender);
    void DailyCheckClick(QObject* sender);
    void YearlyCheckClick(QObject* sender);
    // Checking "Monthly" unchecks the other two boxes, as checking either of them does.
    void MonthlyCheckClick(QObject* sender);
    // The latest recurrence pattern dialog; Save reads its weekday boxes.
    std::shared_ptr<TRecurrence> Recurrence;
    // The alert presenter that the due check hands due reminders to; none: the timer checks nothing.
    void setAlertPresenter(DueAlertTarget* presenter) {
        m_dueCheck = presenter ? std::make_unique<DueCheck>(*presenter) : nullptr;
    }

    // Text tools.
    void SecurityButtonClick(QObject* sender);
    void DecryptandCopy1Click(QObject* sender);
    void DecryptandCopy2Click(QObject* sender);
    void CopyButtonClick(QObject* sender);
    void CopySelectedtoClipboard1Click(QObject* sender);
    void DeleteAll1Click(QObject* sender);
    void Paste1Click(QObject* sender);
    void SelectAll1Click(QObject* sender);
    void CopyTextURLClick(const QString& linkText, Qt::MouseButton button);
    void JvFontComboBox1Change(QObject* sender);
    void ComboBox1Change(QObject* sender);
    void ColorBox1Change(QObject* sender);
    void BitBtn1Click(QObject* sender);
    void BitBtn2Click(QObject* sender);
    void BitBtn3Click(QObject* sender);
    void BitBtn4Click(QObject* sender);

    // Spell check.
    void SpellCheckClick(QObject* sender);

    // ---- Controls (objectName = member name) ------------------------------------------------
    QWidget* Panel1 = nullptr; // toolbar
    QToolButton* SaveButton = nullptr;
    QToolButton* NewButton = nullptr;
    QToolButton* EditButton = nullptr;
    QToolButton* DeleteButton = nullptr;
    QToolButton* UndoButton = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* SpellCheck = nullptr;
    QToolButton* CancelButton = nullptr;
    QToolButton* AdminButton = nullptr;
    QToolButton* FontButton = nullptr;
    QToolButton* SecurityButton = nullptr;
    QToolButton* ViewButton = nullptr;

    QWidget* Panel3 = nullptr; // item view
    QWidget* Panel7 = nullptr; // admin view, beneath the item view

    QSplitter* Splitter1 = nullptr; // between the left column and the right pane
    QWidget* Panel2 = nullptr;      // left column
    QSplitter* Splitter2 = nullptr; // between the two blocks of the left column
    QWidget* Panel12 = nullptr;     // Shortcuts block
    QWidget* Panel9 = nullptr;
    QLabel* Label4 = nullptr;
    ListBox* Shortcut = nullptr;
    QWidget* Panel13 = nullptr; // Reminders block
    QWidget* Panel10 = nullptr;
    QLabel* Label5 = nullptr;
    ListBox* Reminder = nullptr;

    QWidget* Panel4 = nullptr; // right pane
    QWidget* Panel5 = nullptr; // mode row
    QLabel* Label1 = nullptr;
    QWidget* Panel6 = nullptr; // name row
    QLabel* Label2 = nullptr;
    QLineEdit* ShortcutName = nullptr;
    QWidget* Panel8 = nullptr; // expiration row
    QLabel* Label3 = nullptr;
    DateTimePicker* Expire = nullptr;
    DateTimePicker* ExpTime = nullptr;
    QWidget* Panel11 = nullptr; // recurrence row
    QLabel* Label7 = nullptr;
    QCheckBox* DailyCheck = nullptr;
    QCheckBox* MonthlyCheck = nullptr;
    QCheckBox* YearlyCheck = nullptr;
    QSplitter* Splitter3 = nullptr; // between the text pane and the image pane
    QWidget* Panel14 = nullptr;     // text pane
    QWidget* Panel18 = nullptr;     // formatting bar
    // The bar's font name box, made by fontNameBox() when the bar first shows: filling it with
    // every installed family (and the image plugins its pictures load) would hold up the start.
    QFontComboBox* JvFontComboBox1 = nullptr;
    QFontComboBox* fontNameBox();
    QComboBox* ComboBox1 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QComboBox* ColorBox1 = nullptr;
    QTextEdit* CopyText = nullptr;
    QPlainTextEdit* CopyText2 = nullptr;
    QListWidget* ListBox1 = nullptr; // hidden
    QWidget* Panel15 = nullptr;      // image pane
    QWidget* Panel16 = nullptr;
    QLabel* Label6 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image1 = nullptr; // due mark, hidden
    QLabel* Image2 = nullptr; // not-yet-due mark, hidden

    QWidget* Panel17 = nullptr; // admin header
    QLabel* Label9 = nullptr;
    QLabel* Label8 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    QMenu* PopupMenu1 = nullptr; // CopyText, CopyText2
    QAction* CopySelectedtoClipboard1 = nullptr;
    QAction* DeleteAll1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* DecryptandCopy2 = nullptr;
    QMenu* PopupMenu2 = nullptr; // Shortcut
    QAction* CopytoClipboard1 = nullptr;
    QAction* DecryptandCopy1 = nullptr;
    QMenu* PopupMenu3 = nullptr; // tray icon, no entries
    QMenu* PopupMenu4 = nullptr; // Reminder
    QMenu* Snooze1 = nullptr;
    QAction* N15Minutes1 = nullptr;
    QAction* N1Hour1 = nullptr;
    QAction* N1Day1 = nullptr;
    QAction* Snoozefor1Hour1 = nullptr;
    QMenu* PopupMenu5 = nullptr; // Add
    QMenu* Shortcut1 = nullptr;
    QAction* ext1 = nullptr;
    QAction* Image5 = nullptr;
    QAction* Reminder1 = nullptr;
    QMenu* PopupMenu6 = nullptr; // Delete
    QAction* Delete1 = nullptr;
    QAction* DeleteOccurrence1 = nullptr;

    QTimer* Timer1 = nullptr;
    // One tray icon serves both tray handlers; JvTrayIcon1 is the same object.
    QSystemTrayIcon* TrayIcon2 = nullptr;
    QSystemTrayIcon* JvTrayIcon1 = nullptr;

    // The updater component, owned by this window.
    TAutoUpdater* AutoUpdater1 = nullptr;

    // The system colours that carry the editing state.
    static QColor windowColour();
    static QColor inactiveCaptionColour();
    // Gives a field the colour of its state.
    static void setFieldColour(QWidget* field, const QColor& colour);

    // The designed window: outer size of 905 x 630 around a client area of 890 x 565.
    static constexpr int kFrameWidth = 15;
    static constexpr int kFrameHeight = 65;

Q_SIGNALS:
    // The close went ahead; the entry point ends the program.
    void closed();
    // An activation has loaded (or created) copy.ini.
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildItemView();
    void buildLeftColumn();
    void buildRightPane();
    void buildTextPane();
    void buildImagePane();
    void buildAdminView();
    void buildMenus();
    void buildTray();
    void connectHandlers();
    void applyAccessibleNames();

    // ---- The item editor and the widgets (TfmCopyEditor.cpp) ----------------------------------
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
    void applyFields(const ItemEditor::Show& show);
    void showFormattingBar();
    // Shows a stored item, as choosing its row does.
    void showRow(const ItemEditor::Row& row);
    // The row chosen in a list is shown.
    void chooseRow(ItemEditor::List list);
    // Puts the reminder on screen off by the period, counting from now.
    void snoozeFor(NextOccurrence::Snooze period);
    void onFocusWindowChanged(QWindow* focusWindow);
    // The hidden memo took the focus: it goes on to the editor (or, going back, before the memo).
    void passFocusOn(Qt::FocusReason reason);
    // Applies the stored split sizes; run again when the window is first shown.
    void applySplits();
    // Docks the left column at ShortcutColumnWidth (Change View).
    void layoutLeftColumn();

    QPointer<QWindow> m_previousFocusWindow;
    bool m_activatedOnce = false;
    struct Splits {
        int leftColumn = 256;
        int textPane = 240;
        int shortcutsBlock = 280;
        bool pending = false;
    } m_splits;
    QPixmap m_rowMarks[2];                                          // not-yet-due, due; pure red masked out
    ItemEditor::Pane m_pane = ItemEditor::Pane::TextWithImageBelow; // the pane layout last applied
    bool m_paneLaidOut = true; // false: lay the panes out again, also when their kind is unchanged
    std::unique_ptr<DueCheck> m_dueCheck;
};
