// Running the item editor's commands: what copy.ini receives, the rows, the fields and the look.
// The handlers read the widgets a command needs, call the editor and hand its outcome to run().

#include "app/DateTimePicker.h"
#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/RecurrenceDialog.h"
#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/DateTimeText.h"
#include "texttools/EditorText.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

using Editor = ItemEditor;

void setEditable(QWidget* field, bool editable) {
    if (auto* edit = qobject_cast<QTextEdit*>(field))
        edit->setReadOnly(!editable);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setReadOnly(!editable);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setReadOnly(!editable);
    FieldColours::apply(field, editable ? FieldColours::editable() : FieldColours::readOnly());
}

// The memo's lines exactly: toPlainText() would turn every no-break space (the scrambled "_")
// into a blank and so change items that were never touched.
QStringList memoLines(const QPlainTextEdit* memo) {
    QString raw = memo->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QStringList lines = raw.split(QLatin1Char('\n'));
    // A last line end closes the last line; it opens no new empty one.
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Applies the editor's look when it leaves scope, also when a later step of a command fails: the
// mode label never disagrees with the mode.
class LookAtExit {
public:
    explicit LookAtExit(MainWindow& window, void (MainWindow::*apply)())
        : m_window(window)
        , m_apply(apply) {}
    ~LookAtExit() { (m_window.*m_apply)(); }
    LookAtExit(const LookAtExit&) = delete;
    LookAtExit& operator=(const LookAtExit&) = delete;

private:
    MainWindow& m_window;
    void (MainWindow::*m_apply)();
};

} // namespace

ItemEditor::Inputs MainWindow::editorInputs() const {
    Editor::Inputs in;
    in.name = m_nameField->text();
    in.text = EditorText::text(m_textEdit);
    in.dateChecked = m_dueDate->isChecked();
    in.date = m_dueDate->date();
    in.timeChecked = m_dueTime->isChecked();
    in.time = m_dueTime->time();
    in.boxes = {m_dailyBox->isChecked(), m_monthlyBox->isChecked(), m_yearlyBox->isChecked()};
    if (in.boxes.daily && m_recurrenceDialog)
        in.weekdays = m_recurrenceDialog->weekdaysChecked();
    return in;
}

ItemEditor::Lists MainWindow::lists() const {
    return {m_shortcutRows->names(), m_reminderRows->names()};
}

ListBox* MainWindow::listOf(ItemEditor::List list) const {
    return list == Editor::List::Reminder ? m_reminderList : m_shortcutList;
}

ItemListModel* MainWindow::rowsOf(ItemEditor::List list) const {
    return list == Editor::List::Reminder ? m_reminderRows : m_shortcutRows;
}

ItemEditor::StoredItem MainWindow::storedItem(const ItemEditor::Row& row, bool parseDue) const {
    return m_store.item(row, parseDue);
}

bool MainWindow::writeStore(const QList<ItemEditor::StoreOp>& ops, const std::optional<QString>& askReplace) {
    ItemStore::Request request;
    if (askReplace)
        request.confirm = [&askReplace] {
            return Platform::dialogs().ask(QStringLiteral("An item named '%1' exists. Replace it?").arg(*askReplace),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        };
    const bool admin = std::any_of(ops.cbegin(), ops.cend(), [](const Editor::StoreOp& op) {
        return op.kind == Editor::StoreOp::Kind::WriteAdmin;
    });
    if (admin) {
        request.adminRead = m_adminRead;
        request.adminLines = memoLines(m_adminMemo);
    }
    const ItemStore::Applied applied = m_store.apply(ops, request);
    if (!applied.merged.isEmpty())
        showSyncLine(applied.merged);
    return applied.written;
}

bool MainWindow::run(const ItemEditor::Outcome& outcome) {
    if (outcome.disableUndo)
        m_undoButton->setEnabled(false);
    if (!outcome.changed)
        return false;
    // Declined, the edit stays on screen as it is.
    if (!writeStore(outcome.writes, outcome.askReplace))
        return false;
    m_editor.commit(outcome);
    // Showing an item lays the panes out afresh, as its kind wants them.
    if (outcome.show && outcome.show->picture)
        m_paneLaidOut = false;
    // The look first, so no control that it hides hands the focus on after the fields are set;
    // and again at the end, whatever fails in between.
    applyLook();
    const LookAtExit look(*this, &MainWindow::applyLook);
    for (const Editor::Row& row : outcome.removeRows)
        rowsOf(row.list)->removeName(row.name);
    for (const Editor::Row& row : outcome.addRows) {
        ItemListModel* rows = rowsOf(row.list);
        if (rows->contains(row.name))
            continue;
        // A new reminder carries the due mark until the next load.
        rows->appendRow(row.name, row.list == Editor::List::Reminder ? std::optional<bool>(true) : std::nullopt);
    }
    markWrittenReminders(outcome.writes);
    if (outcome.show)
        applyFields(*outcome.show);
    if (outcome.disableUndo)
        m_undoButton->setEnabled(false);
    if (outcome.writePlacement)
        writePlacement();
    if (outcome.reload) {
        m_shortcutRows->setNames({});
        loadStore();
    }
    switch (outcome.then) {
    case Editor::Then::Nothing:
        break;
    case Editor::Then::Refresh:
        m_editor.refresh(storedItem(outcome.thenRow, false));
        break;
    case Editor::Then::ShowItem:
        showRow(outcome.thenRow);
        break;
    case Editor::Then::ShowFirst:
        if (!rowsOf(outcome.thenRow.list)->names().isEmpty())
            showRow({outcome.thenRow.list, rowsOf(outcome.thenRow.list)->names().first()});
        break;
    }
    return true;
}

void MainWindow::markWrittenReminders(const QList<ItemEditor::StoreOp>& writes) {
    // A reminder just written carries the mark its due deserves at once, a new row as well as one
    // already listed; one whose due cannot be read keeps the due mark.
    std::optional<ItemStore::Snapshot> store;
    const QDateTime now = Platform::clock().now();
    for (const Editor::StoreOp& op : writes) {
        if (op.kind != Editor::StoreOp::Kind::WriteItem || !op.item.reminder())
            continue;
        if (!m_reminderRows->contains(op.item.key))
            continue;
        if (!store)
            store = m_store.read();
        try {
            const DateTimeText::WallClock due =
                DateTimeText::parseWallClock(store->item({Editor::List::Reminder, op.item.key}).due);
            m_reminderRows->setDue(op.item.key, now >= QDateTime(due.date, due.time), due.date, due.time);
        } catch (const InvalidDateTimeError&) {
            m_reminderRows->setDue(op.item.key, true);
        }
    }
}

void MainWindow::showRow(const ItemEditor::Row& row) {
    run(m_editor.show(storedItem(row, row.list == Editor::List::Reminder), Platform::clock().now()));
}

void MainWindow::chooseRow(ItemEditor::List list) {
    // Whatever happens, the lists end up selecting the item on screen, never another row.
    const LookAtExit look(*this, &MainWindow::applyLook);
    const QString name = listOf(list)->selectedName();
    if (!name.isEmpty())
        showRow({list, name});
}

void MainWindow::applyFields(const ItemEditor::Show& show) {
    if (show.name)
        m_nameField->setText(*show.name);
    if (show.text)
        EditorText::setText(m_textEdit, *show.text);
    // Setting a picker's value checks it; its check box is set after.
    if (show.date)
        m_dueDate->setDate(*show.date);
    if (show.time)
        m_dueTime->setTime(*show.time);
    if (show.dateChecked)
        m_dueDate->setChecked(*show.dateChecked);
    if (show.timeChecked)
        m_dueTime->setChecked(*show.timeChecked);
    if (show.boxes) {
        // Set by program, these run no handler: no pattern dialog opens.
        m_dailyBox->setChecked(show.boxes->daily);
        m_monthlyBox->setChecked(show.boxes->monthly);
        m_yearlyBox->setChecked(show.boxes->yearly);
    }
    if (show.forgetWeekdays)
        m_recurrenceDialog.reset();
    // Last: a picture that cannot be read is reported with everything else of the item shown.
    if (show.picture) {
        showPicture({});
        if (!show.picture->isEmpty())
            loadPicture(*show.picture);
    }
}

// The bar sits above the editor, but tabbing into the text pane still passes the hidden memo
// first (that is what clears the placeholder of an Add), then the editor, then the bar.
void MainWindow::showFormattingBar() {
    fontNameBox();
    QWidget* previous = m_textEdit;
    for (QWidget* control : m_formatBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    m_formatBar->show();
}

void MainWindow::applyLook() {
    const Editor::Look look = m_editor.look();
    if (look.itemView) {
        if (m_itemView->isHidden()) {
            m_itemView->show();
            m_itemView->raise();
        }
    } else {
        m_itemView->hide();
    }
    m_modeRow->show();
    m_modeLabel->setText(look.modeLabel);
    m_nameLabel->setText(look.nameLabel);
    // What a screen reader announces follows the texts on screen.
    m_modeLabel->setAccessibleName(look.modeLabel);
    m_nameLabel->setAccessibleName(look.nameLabel.trimmed());
    QString nameFieldFor = look.nameLabel.trimmed();
    if (nameFieldFor.endsWith(u':'))
        nameFieldFor.chop(1);
    m_nameField->setAccessibleDescription(nameFieldFor);
    m_nameRow->setVisible(look.nameRow);
    // A reminder read, not edited, tells its due and recurrence in one line.
    const Editor::State& state = m_editor.state();
    const bool dueLine = look.itemView && !m_editor.editMode() && state.onScreen.list == Editor::List::Reminder;
    if (dueLine)
        m_dueLine->setText(
            DueSummary::text(state.sel.reminderDue, state.sel.recurKind, state.sel.recurDay, state.sel.recurRest));
    m_dueLine->setVisible(dueLine);
    m_dueRow->setVisible(look.dueRows);
    m_recurrenceRow->setVisible(look.dueRows);
    if (!look.formattingBar)
        m_formatBar->hide();
    else if (m_formatBar->isHidden())
        showFormattingBar();
    setEditable(m_textEdit, look.editorEditable);
    setEditable(m_nameField, look.nameEditable);
    setEditable(m_adminMemo, look.memoEditable);
    m_editButton->setToolTip(look.adminHints ? QStringLiteral("Edit Admin File")
                                             : QStringLiteral("Edit Selected Shortcut or Reminder"));
    m_saveButton->setToolTip(look.adminHints ? QStringLiteral("Save Admin File") : QStringLiteral("Save Changes"));

    if (look.pane != m_pane || !m_paneLaidOut) {
        m_pane = look.pane;
        m_paneLaidOut = true;
        switch (look.pane) {
        case Editor::Pane::TextWithImageBelow:
            m_paneSplitter->show();
            dockImagePaneAtBottom();
            break;
        case Editor::Pane::TextOnly:
            m_textPane->show();
            m_imagePane->hide();
            break;
        case Editor::Pane::ImageFills:
            m_textPane->hide();
            imagePaneFillsRightPane();
            break;
        }
    }

    // Exactly the row of the item on screen is selected, or none.
    for (ListBox* list : {m_shortcutList, m_reminderList}) {
        const bool here = look.selectedRow.list != Editor::List::None && list == listOf(look.selectedRow.list) &&
                          list->items()->contains(look.selectedRow.name);
        const QString wanted = here ? look.selectedRow.name : QString();
        // The selected row stays in sight, also one the search hid before it was selected; but a
        // click into the list that cancels an edit must not move the rows under the pointer before
        // it selects its own row: then the look is applied again once the click is over.
        if (!wanted.isEmpty() && list->filter()->shownRow(wanted) < 0) {
            if (list->clickPending()) {
                QTimer::singleShot(0, this, [this] { guarded([&] { applyLook(); }); });
            } else {
                list->filter()->keep(wanted);
            }
        }
        list->selectName(wanted);
    }
}
