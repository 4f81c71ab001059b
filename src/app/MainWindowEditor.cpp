// Running the item editor's commands: what copy.ini receives, the rows, the fields and the look.
// The handlers read the widgets a command needs, call the editor and hand its outcome to run().

#include "app/DateTimePicker.h"
#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/RecurrenceDialog.h"
#include "app/RowDelegates.h"
#include "editor/Catalog.h"
#include "editor/SaveValue.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/AppDir.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "sync/ItemMerge.h"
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

#include <optional>
#include <vector>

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

SaveValue::Inputs saveInputs(const Editor::ItemWrite& item, const DateTimeText::Format& dueFormat) {
    SaveValue::Inputs in;
    in.dueFormat = dueFormat;
    in.name = item.key;
    in.editorText = item.text;
    in.expireChecked = item.expireChecked;
    in.expireDate = item.expireDate;
    in.expTimeChecked = item.expTimeChecked;
    in.expTime = item.expTime;
    in.dailyChecked = item.boxes.daily;
    in.monthlyChecked = item.boxes.monthly;
    in.yearlyChecked = item.boxes.yearly;
    in.weekdays = item.weekdays;
    in.pendingDue = item.pendingDue;
    in.selRecurKind = item.recurKind;
    in.selRecurDay = item.recurDay;
    in.selRecurRest = item.recurRest;
    in.picturePath = item.picturePath;
    return in;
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
    Editor::Lists result;
    for (int i = 0; i < m_shortcutList->count(); ++i)
        result.shortcuts << m_shortcutList->item(i)->text();
    for (int i = 0; i < m_reminderList->count(); ++i)
        result.reminders << m_reminderList->item(i)->text();
    return result;
}

ListBox* MainWindow::listOf(ItemEditor::List list) const {
    return list == Editor::List::Reminder ? m_reminderList : m_shortcutList;
}

ItemEditor::StoredItem MainWindow::storedItem(const ItemEditor::Row& row, bool parseDue) const {
    const IniFile store(AppDir::copyIni());
    Editor::StoredItem item;
    item.row = row;
    if (row.list == Editor::List::Shortcut) {
        const Catalog::ShortcutFields fields = Catalog::shortcutFields(store, row.name);
        item.text = fields.text;
        item.image = Catalog::namesExistingFile(fields.text);
        return item;
    }
    const Catalog::ReminderFields fields = Catalog::reminderFields(store, row.name);
    item.text = fields.text;
    item.due = fields.due;
    item.kind = fields.kind;
    item.day = fields.day;
    item.rest = fields.rest;
    item.dueFormat = DueFormat::of(store);
    if (parseDue)
        item.dueValue = DateTimeText::wallValue(DateTimeText::parseWallClock(fields.due, item.dueFormat));
    return item;
}

bool MainWindow::writeStore(const QList<ItemEditor::StoreOp>& ops, const std::optional<QString>& askReplace) {
    using Kind = Editor::StoreOp::Kind;
    // Everything is worked out before the first write: a name that cannot be stored or a count
    // of deletions that is no number stops the command with copy.ini as it was, and nothing is
    // asked about a name that could not be stored anyway.
    std::vector<std::optional<SaveValue::Result>> values;
    QStringList adminLines;
    std::optional<int> deleted;
    std::optional<DateTimeText::Format> dueFormat;
    for (const Editor::StoreOp& op : ops) {
        values.emplace_back();
        switch (op.kind) {
        case Kind::WriteItem:
            if (!dueFormat)
                dueFormat = DueFormat::of(IniFile(AppDir::copyIni()));
            values.back() = SaveValue::compose(saveInputs(op.item, *dueFormat));
            break;
        case Kind::CountDeletion: {
            const IniFile store(AppDir::copyIni());
            deleted = IniFile::toIntegerStrict(
                store.readString(CopyIni::CountersSection, CopyIni::DeletedKey, QStringLiteral("0")));
            break;
        }
        case Kind::WriteAdmin:
            adminLines = memoLines(m_adminMemo);
            break;
        case Kind::RemoveItem:
            break;
        }
    }

    if (askReplace) {
        const auto answer =
            Platform::dialogs().ask(QStringLiteral("An item named '%1' exists. Replace it?").arg(*askReplace),
                                    Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No);
        if (answer != Dialogs::Answer::Yes)
            return false;
    }

    std::optional<IniFile> store;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const Editor::StoreOp& op = ops.at(i);
        if (op.kind == Kind::WriteAdmin) {
            if (const QString merged = ItemMerge::saveLines(AppDir::copyIni(), m_adminRead, adminLines);
                !merged.isEmpty())
                showSyncLine(merged);
            store.reset();
            continue;
        }
        if (!store) {
            store.emplace(AppDir::copyIni());
            DueFormat::recordIfMissing(*store);
        }
        switch (op.kind) {
        case Kind::WriteItem: {
            const SaveValue::Result& value = *values.at(static_cast<size_t>(i));
            store->writeString(value.section, value.key, value.value);
            break;
        }
        case Kind::RemoveItem:
            store->deleteKey(op.section, op.key);
            break;
        case Kind::CountDeletion:
            store->writeString(CopyIni::CountersSection, CopyIni::DeletedKey, QString::number(deleted.value_or(0) + 1));
            break;
        case Kind::WriteAdmin:
            break;
        }
    }
    return true;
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
    for (const Editor::Row& row : outcome.removeRows) {
        ListBox* list = listOf(row.list);
        const QList<QListWidgetItem*> found = list->findItems(row.name, Qt::MatchExactly);
        if (!found.isEmpty())
            delete list->takeItem(list->row(found.first()));
    }
    for (const Editor::Row& row : outcome.addRows) {
        ListBox* list = listOf(row.list);
        if (!list->findItems(row.name, Qt::MatchExactly).isEmpty())
            continue;
        // A new reminder carries the due mark until the next load.
        if (row.list == Editor::List::Reminder)
            appendReminderRow(row.name, true);
        else
            list->addItem(row.name);
    }
    markWrittenReminders(outcome.writes);
    if (outcome.show)
        applyFields(*outcome.show);
    if (outcome.disableUndo)
        m_undoButton->setEnabled(false);
    if (outcome.writePlacement)
        writePlacement();
    if (outcome.reload) {
        m_shortcutList->clear();
        loadStore();
        m_shortcutList->update();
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
        if (listOf(outcome.thenRow.list)->count() > 0)
            showRow({outcome.thenRow.list, listOf(outcome.thenRow.list)->item(0)->text()});
        break;
    }
    return true;
}

void MainWindow::markWrittenReminders(const QList<ItemEditor::StoreOp>& writes) {
    // A reminder just written carries the mark its due deserves at once, a new row as well as one
    // already listed; one whose due cannot be read keeps the due mark.
    std::optional<IniFile> store;
    const QDateTime now = Platform::clock().now();
    for (const Editor::StoreOp& op : writes) {
        if (op.kind != Editor::StoreOp::Kind::WriteItem || !op.item.reminder())
            continue;
        const QList<QListWidgetItem*> found = m_reminderList->findItems(op.item.key, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        if (!store)
            store.emplace(AppDir::copyIni());
        bool due = true;
        try {
            due = DateTimeText::reached(
                DateTimeText::parseWallClock(Catalog::reminderFields(*store, op.item.key).due, DueFormat::of(*store)),
                DateTimeText::latestReading(now));
        } catch (const InvalidDateTimeError&) {
        }
        for (QListWidgetItem* row : found)
            row->setData(ReminderRowDelegate::DueRole, due);
    }
}

void MainWindow::showRow(const ItemEditor::Row& row) {
    run(m_editor.show(storedItem(row, row.list == Editor::List::Reminder), Platform::clock().now()));
}

void MainWindow::chooseRow(ItemEditor::List list) {
    // Whatever happens, the lists end up selecting the item on screen, never another row.
    const LookAtExit look(*this, &MainWindow::applyLook);
    ListBox* box = listOf(list);
    const int row = box->selectedRow();
    if (row >= 0)
        showRow({list, box->item(row)->text()});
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
        m_dueLine->setText(DueSummary::text(state.sel.reminderDue, state.sel.recurKind, state.sel.recurDay,
                                            state.sel.recurRest, state.sel.dueFormat));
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
        QListWidgetItem* wanted = nullptr;
        if (look.selectedRow.list != Editor::List::None && list == listOf(look.selectedRow.list)) {
            const QList<QListWidgetItem*> found = list->findItems(look.selectedRow.name, Qt::MatchExactly);
            if (!found.isEmpty())
                wanted = found.first();
        }
        if (wanted == nullptr) {
            if (!list->selectedItems().isEmpty() || list->currentItem() != nullptr)
                clearSelection(list);
            continue;
        }
        if (list->currentItem() != wanted || !wanted->isSelected())
            list->setCurrentItem(wanted);
        // The selected row stays in sight, also one the search hid before it was selected. The
        // search filters again once this event is over: a click into the list that cancels an
        // edit must not move the rows under the pointer before it selects its own row.
        if (wanted->isHidden() && m_searchTimer != nullptr)
            m_searchTimer->start();
    }
}
