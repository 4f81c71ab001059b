// Add, Edit, Cancel, Admin, Undo, the picture choice and the recurrence boxes: the read-only and
// edit states of the window. Save is in TfmCopySave.cpp.

#include "app/TRecurrence.h"
#include "app/TfmCopy.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "reminders/RecurrenceChoice.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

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

} // namespace

void TfmCopy::NewButtonClick(QObject*) {
    // 35 pixels right of the button's left edge, on its bottom edge, in the toolbar's coordinates.
    const QPoint at(NewButton->x() + 35, NewButton->y() + NewButton->height());
    PopupMenu5->popup(Panel1->mapToGlobal(at));
}

void TfmCopy::ext1Click(QObject*) {
    run(m_editor.add(ItemEditor::Mode::AddingText, Platform::clock().now()));
}

void TfmCopy::Image5Click(QObject*) {
    run(m_editor.add(ItemEditor::Mode::AddingImage, Platform::clock().now()));
}

void TfmCopy::Reminder1Click(QObject*) {
    run(m_editor.add(ItemEditor::Mode::AddingReminder, Platform::clock().now()));
}

void TfmCopy::EditButtonClick(QObject*) {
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
    run(m_editor.edit());
}

void TfmCopy::CancelButtonClick(QObject*) {
    run(m_editor.cancel(lists()));
}

void TfmCopy::AdminButtonClick(QObject*) {
    QStringList lines;
    try {
        lines = IniFile(AppDir::copyIni()).lines();
    } catch (...) {
        // The admin view still shows, with the memo as it was; the error box follows.
        run(m_editor.admin(false));
        throw;
    }
    run(m_editor.admin(true));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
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

void TfmCopy::CopyTextChange(QObject*) {
    // The editor the user types into: Undo is there when it has something to undo.
    UndoButton->setEnabled(CheckUndo() && CopyText->document()->isUndoAvailable());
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

void TfmCopy::passFocusOn(Qt::FocusReason reason) {
    // The memo lies beneath the editor and is never seen: whatever is typed must reach the editor.
    if (reason != Qt::BacktabFocusReason) {
        CopyText->setFocus(reason);
        return;
    }
    // Going back, the focus moves on past the memo to the control before it.
    for (QWidget* before = CopyText2->previousInFocusChain(); before != nullptr && before != CopyText2;
         before = before->previousInFocusChain()) {
        if ((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled() &&
            before->window() == this) {
            before->setFocus(reason);
            return;
        }
    }
    CopyText->setFocus(reason);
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
        m_editor.pictureChoice() = *file;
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
