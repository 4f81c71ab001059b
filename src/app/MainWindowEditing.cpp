// Add, Edit, Cancel, Admin, Undo, Save, the picture choice and the recurrence boxes: the
// read-only and edit states of the window.

#include "app/MainWindow.h"
#include "app/RecurrenceDialog.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "texttools/EditorText.h"
#include "texttools/Formatting.h"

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

#include <algorithm>

void MainWindow::showAddMenu() {
    // 35 pixels right of the button's left edge, on its bottom edge, in the toolbar's coordinates.
    const QPoint at(m_addButton->x() + 35, m_addButton->y() + m_addButton->height());
    m_addMenu->popup(m_toolbar->mapToGlobal(at));
}

void MainWindow::addTextShortcut() {
    // The bar shows over the editor's text: its boxes say what that text is set in.
    loadFormattingBar(m_textEdit, fontNameBox(), m_sizeBox, m_colourBox);
    startAdd(ItemEditor::Mode::AddingText);
}

void MainWindow::addImageShortcut() {
    startAdd(ItemEditor::Mode::AddingImage);
}

void MainWindow::addReminder() {
    loadFormattingBar(m_textEdit, fontNameBox(), m_sizeBox, m_colourBox);
    startAdd(ItemEditor::Mode::AddingReminder);
}

void MainWindow::startAdd(ItemEditor::Mode kind) {
    // The new item's name comes first: typing goes there, not into the list the Add left (whose
    // keys go to the search field).
    if (run(m_editor.add(kind, Platform::clock().now())) && m_nameField->isVisibleTo(this))
        m_nameField->setFocus(Qt::OtherFocusReason);
}

void MainWindow::editItem() {
    // Loading the boxes must not restyle the editor's selection through their handlers.
    loadFormattingBar(m_textEdit, fontNameBox(), m_sizeBox, m_colourBox);
    // The formatting bar is the only way to its controls, so it shows whenever the editor is editable.
    run(m_editor.edit());
}

void MainWindow::cancelEdit() {
    run(m_editor.cancel(lists()));
}

void MainWindow::showAdminView() {
    QStringList lines;
    try {
        lines = m_store.read().lines();
    } catch (...) {
        // The admin view still shows, with the memo as it was; the error box follows.
        run(m_editor.admin(false));
        throw;
    }
    run(m_editor.admin(true));
    m_adminMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // What its Save merges against when the file has changed meanwhile (a synced folder).
    m_adminRead = lines;
}

void MainWindow::undo() {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == m_textEdit || focused == m_textEdit->viewport()) {
        m_textEdit->undo();
        m_textEdit->document()->clearUndoRedoStacks();
    } else if (focused == m_nameField) {
        m_nameField->undo();
        // Setting the text is the one way to empty a line edit's history; it is no new change.
        const QSignalBlocker block(m_nameField);
        const int cursor = m_nameField->cursorPosition();
        m_nameField->setText(m_nameField->text());
        m_nameField->setCursorPosition(cursor);
    }
}

void MainWindow::save() {
    // Whether an item of the name exists decides whether Save asks before replacing it.
    const auto storedKey = [this](const QString& section, const QString& key) {
        return m_store.storedKey(section, key);
    };
    bool reminder = false;
    const bool written = runKeepingOutsideVersion([&] {
        ItemEditor::Outcome outcome = m_editor.save(editorInputs(), storedKey);
        reminder = std::any_of(outcome.writes.cbegin(), outcome.writes.cend(), [](const ItemEditor::StoreOp& op) {
            return op.kind == ItemEditor::StoreOp::Kind::WriteItem && op.item.reminder();
        });
        return outcome;
    });
    if (written && reminder)
        emit reminderSaved();
}

void MainWindow::nameChanged() {
    m_undoButton->setEnabled(undoTargetFocused());
}

void MainWindow::textChanged() {
    // The editor the user types into: Undo is there when it has something to undo.
    m_undoButton->setEnabled(undoTargetFocused() && m_textEdit->document()->isUndoAvailable());
}

void MainWindow::hiddenMemoChanged() {
    m_undoButton->setEnabled(undoTargetFocused());
}

void MainWindow::hiddenMemoEntered() {
    guarded([&] {
        if (m_editor.addPending())
            EditorText::setText(m_textEdit, {});
    });
}

void MainWindow::passFocusOn(Qt::FocusReason reason) {
    // The memo lies beneath the editor and is never seen: whatever is typed must reach the editor.
    if (reason != Qt::BacktabFocusReason) {
        m_textEdit->setFocus(reason);
        return;
    }
    // Going back, the focus moves on past the memo to the control before it.
    for (QWidget* before = m_hiddenMemo->previousInFocusChain(); before != nullptr && before != m_hiddenMemo;
         before = before->previousInFocusChain()) {
        if ((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled() &&
            before->window() == this) {
            before->setFocus(reason);
            return;
        }
    }
    m_textEdit->setFocus(reason);
}

void MainWindow::listEntered() {
    if (m_editor.editMode())
        cancelEdit();
}

void MainWindow::choosePicture() {
    guarded([&] {
        if (!m_editor.editMode() && !m_editor.addPending())
            return;
        const std::optional<QString> file = Platform::dialogs().openPicture(QStringLiteral("Choose a Picture"));
        if (!file)
            return;
        loadPicture(*file);
        // Kept only once it loaded, so Save never stores a file that is no picture.
        m_editor.pictureChoice() = *file;
    });
}

RecurrenceChoice::Boxes MainWindow::recurrenceBoxes() const {
    return {m_dailyBox->isChecked(), m_monthlyBox->isChecked(), m_yearlyBox->isChecked()};
}

void MainWindow::setRecurrenceBoxes(const RecurrenceChoice::Boxes& boxes) {
    // Unchecking a box by program runs no handler of its own: an unchecked box does nothing.
    m_dailyBox->setChecked(boxes.daily);
    m_monthlyBox->setChecked(boxes.monthly);
    m_yearlyBox->setChecked(boxes.yearly);
}

void MainWindow::recurrenceBoxClicked(RecurrenceChoice::Box box) {
    const RecurrenceChoice::Outcome outcome = RecurrenceChoice::click(recurrenceBoxes(), box);
    setRecurrenceBoxes(outcome.boxes);
    if (!outcome.openPatternDialog)
        return;
    // A fresh dialog each time, so it opens with no weekday ticked; only the latest one counts.
    m_recurrenceDialog = std::make_shared<RecurrenceDialog>(this, m_dailyBox);
    m_recurrenceDialog->exec();
}
