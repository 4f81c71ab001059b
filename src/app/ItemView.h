#pragma once

#include "editor/ItemEditor.h"
#include "reminders/RecurrenceChoice.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DateTimePicker;
class ImagePane;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class RecurrenceDialog;
class TextPane;

// The right pane of the main window (`Panel4`): the mode label, the item's name, due and
// recurrence rows, and below them the text pane over the image pane. It shows what the item
// editor says (its Show and Look) and gives back what the fields hold (its Inputs).
class ItemView : public QWidget {
    Q_OBJECT
public:
    explicit ItemView(QWidget* parent = nullptr);
    ~ItemView() override;

    TextPane* textPane() const { return m_textPane; }
    ImagePane* imagePane() const { return m_imagePane; }

    // What the fields hold now, the pattern dialog's weekdays included.
    ItemEditor::Inputs inputs() const;
    // Puts what a command shows into the fields; the picture last, so one that cannot be read
    // (PictureError) is reported with everything else of the item shown.
    void showFields(const ItemEditor::Show& show);
    // The look of the editor's state. `editMode`: the window's edit mode, for the text commands;
    // `dueLine`: a reminder's due and recurrence in one line, shown while it is read, not edited.
    void applyLook(const ItemEditor::Look& look, bool editMode, const std::optional<QString>& dueLine);
    // The next look lays the text and image panes out afresh, also when their kind is unchanged.
    void layOutPanesAgain() { m_paneLaidOut = false; }
    // The latest recurrence pattern dialog, whose weekday boxes Save reads; none since the last
    // item shown.
    RecurrenceDialog* recurrenceDialog() const { return m_recurrenceDialog.get(); }
    // The focus in the name field, when it shows; what it holds selected, so typing replaces it.
    void focusName();
    void setName(const QString& name);
    // The focus in the item's text, at its end; in the name field when the text pane is hidden.
    void focusText();
    // The mode label's hint says which mode the window is in.
    void showModeHint();

    // Undo acts on the editor or the name field, whichever has the focus.
    bool undoTargetFocused() const;
    void undo();

    // The item font of the editor and the name field: each takes what `fontFor` makes of its own.
    void setItemFonts(const std::function<QFont(const QFont&)>& fontFor);
    // The height of the text pane above the image pane (while the text pane shows).
    int textPaneHeight() const;
    void setTextPaneHeight(int height);

Q_SIGNALS:
    // Typing into the name field or the editor: whether Undo has something to act on.
    void undoAvailable(bool available);
    // Enter in the name field.
    void nameEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRows();
    void nameControls();
    void recurrenceBoxClicked(RecurrenceChoice::Box box);
    RecurrenceChoice::Boxes recurrenceBoxes() const;
    void setRecurrenceBoxes(const RecurrenceChoice::Boxes& boxes);
    void layOutPanes(ItemEditor::Pane pane);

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
    TextPane* m_textPane = nullptr;
    ImagePane* m_imagePane = nullptr;
    QListWidget* m_sortingList = nullptr; // hidden
    QLabel* m_dueMark = nullptr;          // hidden
    QLabel* m_notDueMark = nullptr;       // hidden
    // The latest recurrence pattern dialog; Save reads its weekday boxes.
    std::shared_ptr<RecurrenceDialog> m_recurrenceDialog;
    ItemEditor::Pane m_pane = ItemEditor::Pane::TextWithImageBelow; // the pane layout last applied
    bool m_paneLaidOut = true;
};
