// Add, Edit, Cancel, Admin, Undo, the picture choice and the recurrence boxes: the read-only and
// edit states of the window. Save is in TfmCopySave.cpp.

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/TfmCopy.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "reminders/RecurrenceChoice.h"
#include "reminders/TRecurrence.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>

const QString TfmCopy::PlaceholderText =
    QStringLiteral("[The text you enter here will be available for the copy feature.]");

namespace {

const QString kShortcutNameLabel = QStringLiteral("Shortcut Name:  ");
const QString kReminderNameLabel = QStringLiteral("Reminder Name:  ");

void setEditable(QWidget* field, bool editable) {
    if (auto* edit = qobject_cast<QTextEdit*>(field))
        edit->setReadOnly(!editable);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setReadOnly(!editable);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setReadOnly(!editable);
    TfmCopy::setFieldColour(field, editable ? TfmCopy::windowColour() : TfmCopy::inactiveCaptionColour());
}

int pointSizeOf(const QFont& font) {
    if (font.pointSize() > 0)
        return font.pointSize();
    return font.pixelSize() > 0 ? (font.pixelSize() * 72 + 48) / 96 : 8;
}

RecurrenceChoice::Boxes boxesOf(const TfmCopy& window) {
    return {window.DailyCheck->isChecked(), window.MonthlyCheck->isChecked(), window.YearlyCheck->isChecked()};
}

void applyBoxes(TfmCopy& window, const RecurrenceChoice::Boxes& boxes) {
    // Unchecking a box by program runs no handler of its own: an unchecked box does nothing.
    window.DailyCheck->setChecked(boxes.daily);
    window.MonthlyCheck->setChecked(boxes.monthly);
    window.YearlyCheck->setChecked(boxes.yearly);
}

// The bar sits above the editor, but tabbing into the text pane still passes the hidden memo
// first (that is what clears the placeholder of an Add), then the editor, then the bar.
void showFormattingBar(TfmCopy& window) {
    window.fontNameBox();
    QWidget* previous = window.CopyText;
    for (QWidget* control : window.Panel18->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    window.Panel18->show();
}

} // namespace

void TfmCopy::NewButtonClick(QObject*) {
    // 35 pixels right of the button's left edge, on its bottom edge, in the toolbar's coordinates.
    const QPoint at(NewButton->x() + 35, NewButton->y() + NewButton->height());
    PopupMenu5->popup(Panel1->mapToGlobal(at));
}

void TfmCopy::startAdd(AddKind kind) {
    Label2->setText(kind == AddKind::Reminder ? kReminderNameLabel : kShortcutNameLabel);
    Panel3->show();
    EditMode = true;
    AddPending = true;

    Panel5->show();
    Panel6->show();
    switch (kind) {
    case AddKind::Text:
        Panel8->hide();
        Panel11->hide();
        Panel15->hide();
        Panel14->show();
        showFormattingBar(*this);
        break;
    case AddKind::Image:
        Panel8->hide();
        Panel11->hide();
        Panel18->hide();
        Panel14->hide();
        // The picture is chosen by a double click on it, so the pane has to be there to click.
        imagePaneFillsRightPane();
        break;
    case AddKind::Reminder:
        Panel8->show();
        Panel11->show();
        // The reminder's text is typed into the editor: after an image shortcut it is hidden.
        dockImagePaneAtBottom();
        showFormattingBar(*this);
        break;
    }

    const QDateTime now = Platform::clock().now();
    Expire->setDate(now.date());
    ExpTime->setTime(now.time());
    Expire->setChecked(false);
    ExpTime->setChecked(false);

    setEditable(CopyText, true);
    setEditable(ShortcutName, true);
    EditorText::setText(CopyText, {});
    ShortcutName->clear();

    Label1->setText(QStringLiteral("Edit Mode"));
    EditorText::setText(CopyText, PlaceholderText);

    SelShortcutName.clear();
    SelShortcutText.clear();
    SelReminderName.clear();
    SelReminderText.clear();
    SelReminderDue.clear();
    SelRecurKind.clear();
    SelRecurDay.clear();
    SelRecurRest.clear();

    // A picture chosen for an earlier item must never be saved with this one.
    OpenDialog2FileName.clear();
    Image4->clear();
    Image4->adjustSize();
}

void TfmCopy::ext1Click(QObject*) {
    startAdd(AddKind::Text);
}

void TfmCopy::Image5Click(QObject*) {
    startAdd(AddKind::Image);
}

void TfmCopy::Reminder1Click(QObject*) {
    startAdd(AddKind::Reminder);
}

void TfmCopy::EditButtonClick(QObject*) {
    EditMode = true;
    Panel5->show();
    Panel6->show();
    const bool imageShortcut = namesExistingFile(EditorText::text(CopyText));
    Panel8->setVisible(!imageShortcut);
    Panel11->setVisible(!imageShortcut);

    {
        // Loading the boxes must not restyle the editor's selection through their handlers.
        const QFont base = CopyText->font();
        const QSignalBlocker fontBlock(fontNameBox());
        const QSignalBlocker sizeBlock(ComboBox1);
        const QSignalBlocker colourBlock(ColorBox1);
        JvFontComboBox1->setCurrentFont(base);
        JvFontComboBox1->setEditText(base.family());
        ComboBox1->setEditText(QString::number(pointSizeOf(base)));
        const QColor ink = CopyText->palette().color(QPalette::Text);
        const int colourRow = ColorBox1->findData(ink);
        ColorBox1->setCurrentIndex(colourRow >= 0 ? colourRow : 0);
    }
    // The formatting bar is the only way to its controls, so it shows whenever the editor is editable.
    showFormattingBar(*this);

    setEditable(CopyText, true);
    Label1->setText(QStringLiteral("Edit Mode"));
    setEditable(Memo1, true);
}

void TfmCopy::CancelButtonClick(QObject*) {
    if (EditMode || AddPending) {
        if (Shortcut->count() > 0) {
            if (selectedRow(Shortcut) < 0)
                Shortcut->setCurrentRow(0);
            // A shortcut that cannot be shown is reported, but Cancel still leaves the edit.
            guarded([&] { ShortcutClick(Shortcut); });
        }
        Panel18->hide();
        Panel11->hide();
        Panel8->hide();
        Panel6->hide();
        Splitter3->show();
        dockImagePaneAtBottom();
        setEditable(CopyText, false);
        setEditable(ShortcutName, false);
        Label1->setText(QStringLiteral("Read Only Mode"));
        EditMode = false;
        AddPending = false;
        OpenDialog2FileName.clear();
    }
    if (Panel3->isHidden())
        Panel3->show();
}

void TfmCopy::AdminButtonClick(QObject*) {
    EditMode = true;
    Panel3->hide();
    const IniFile store(AppDir::copyIni());
    Memo1->setPlainText(store.lines().join(QLatin1Char('\n')));
    EditButton->setToolTip(QStringLiteral("Edit Admin File"));
    SaveButton->setToolTip(QStringLiteral("Save Admin File"));
}

void TfmCopy::UndoButtonClick(QObject*) {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == CopyText || focused == CopyText->viewport()) {
        CopyText->undo();
        CopyText->document()->clearUndoRedoStacks();
    } else if (focused == ShortcutName) {
        ShortcutName->undo();
        // Setting the text is the one way to empty a line edit's history; it is no new change.
        const QSignalBlocker block(ShortcutName);
        const int cursor = ShortcutName->cursorPosition();
        ShortcutName->setText(ShortcutName->text());
        ShortcutName->setCursorPosition(cursor);
    }
}

void TfmCopy::ShortcutNameChange(QObject*) {
    UndoButton->setEnabled(CheckUndo());
}

void TfmCopy::CopyText2Change(QObject*) {
    UndoButton->setEnabled(CheckUndo());
}

void TfmCopy::CopyText2Enter(QObject*) {
    guarded([&] {
        if (AddPending)
            EditorText::setText(CopyText, {});
    });
}

void TfmCopy::ShortcutEnter(QObject* sender) {
    if (EditMode)
        CancelButtonClick(sender);
}

void TfmCopy::ReminderEnter(QObject* sender) {
    if (EditMode)
        CancelButtonClick(sender);
}

void TfmCopy::Image4DblClick(QObject*) {
    guarded([&] {
        if (!EditMode && !AddPending)
            return;
        const std::optional<QString> file = Platform::dialogs().openPicture(QStringLiteral("Choose a Picture"));
        if (!file)
            return;
        loadPicture(*file);
        // Kept only once it loaded, so Save never stores a file that is no picture.
        OpenDialog2FileName = *file;
    });
}

void TfmCopy::DailyCheckClick(QObject*) {
    const RecurrenceChoice::Outcome outcome = RecurrenceChoice::click(boxesOf(*this), RecurrenceChoice::Box::Daily);
    applyBoxes(*this, outcome.boxes);
    if (!outcome.openPatternDialog)
        return;
    // A fresh dialog each time, so it opens with no weekday ticked; only the latest one counts.
    Recurrence = std::make_shared<TRecurrence>(this);
    Recurrence->exec();
}

void TfmCopy::MonthlyCheckClick(QObject*) {
    applyBoxes(*this, RecurrenceChoice::click(boxesOf(*this), RecurrenceChoice::Box::Monthly).boxes);
}

void TfmCopy::YearlyCheckClick(QObject*) {
    applyBoxes(*this, RecurrenceChoice::click(boxesOf(*this), RecurrenceChoice::Box::Yearly).boxes);
}
