// Running the item editor's commands: what copy.ini receives, the rows, the fields and the look.
// The handlers read the widgets a command needs, call the editor and hand its outcome to run().

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/TRecurrence.h"
#include "app/TfmCopy.h"
#include "editor/Catalog.h"
#include "editor/SaveValue.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <optional>
#include <vector>

namespace {

using Editor = ItemEditor;

const QString kShortcutSection = QStringLiteral("Shortcut");
const QString kDeletedKey = QStringLiteral("Deleted");

void setEditable(QWidget* field, bool editable) {
    if (auto* edit = qobject_cast<QTextEdit*>(field))
        edit->setReadOnly(!editable);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setReadOnly(!editable);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setReadOnly(!editable);
    TfmCopy::setFieldColour(field, editable ? TfmCopy::windowColour() : TfmCopy::inactiveCaptionColour());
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

SaveValue::Inputs saveInputs(const Editor::ItemWrite& item) {
    SaveValue::Inputs in;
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
    explicit LookAtExit(TfmCopy& window, void (TfmCopy::*apply)())
        : m_window(window)
        , m_apply(apply) {}
    ~LookAtExit() { (m_window.*m_apply)(); }
    LookAtExit(const LookAtExit&) = delete;
    LookAtExit& operator=(const LookAtExit&) = delete;

private:
    TfmCopy& m_window;
    void (TfmCopy::*m_apply)();
};

} // namespace

ItemEditor::Inputs TfmCopy::editorInputs() const {
    Editor::Inputs in;
    in.name = ShortcutName->text();
    in.text = EditorText::text(CopyText);
    in.dateChecked = Expire->isChecked();
    in.date = Expire->date();
    in.timeChecked = ExpTime->isChecked();
    in.time = ExpTime->time();
    in.boxes = {DailyCheck->isChecked(), MonthlyCheck->isChecked(), YearlyCheck->isChecked()};
    if (in.boxes.daily && Recurrence)
        in.weekdays = Recurrence->weekdaysChecked();
    return in;
}

ItemEditor::Lists TfmCopy::lists() const {
    Editor::Lists result;
    for (int i = 0; i < Shortcut->count(); ++i)
        result.shortcuts << Shortcut->item(i)->text();
    for (int i = 0; i < Reminder->count(); ++i)
        result.reminders << Reminder->item(i)->text();
    return result;
}

ListBox* TfmCopy::listOf(ItemEditor::List list) const {
    return list == Editor::List::Reminder ? Reminder : Shortcut;
}

ItemEditor::StoredItem TfmCopy::storedItem(const ItemEditor::Row& row, bool parseDue) const {
    const IniFile store(AppDir::copyIni());
    Editor::StoredItem item;
    item.row = row;
    if (row.list == Editor::List::Shortcut) {
        const Catalog::ShortcutFields fields = Catalog::shortcutFields(store, row.name);
        item.text = fields.text;
        item.image = namesExistingFile(fields.text);
        return item;
    }
    const Catalog::ReminderFields fields = Catalog::reminderFields(store, row.name);
    item.text = fields.text;
    item.due = fields.due;
    item.kind = fields.kind;
    item.day = fields.day;
    item.rest = fields.rest;
    if (parseDue)
        item.dueValue = DateTimeText::parse(fields.due);
    return item;
}

bool TfmCopy::writeStore(const QList<ItemEditor::StoreOp>& ops, const std::optional<QString>& askReplace) {
    using Kind = Editor::StoreOp::Kind;
    // Everything is worked out before the first write: a name that cannot be stored or a count
    // of deletions that is no number stops the command with copy.ini as it was, and nothing is
    // asked about a name that could not be stored anyway.
    std::vector<std::optional<SaveValue::Result>> values;
    QStringList adminLines;
    std::optional<int> deleted;
    for (const Editor::StoreOp& op : ops) {
        values.emplace_back();
        switch (op.kind) {
        case Kind::WriteItem:
            values.back() = SaveValue::compose(saveInputs(op.item));
            break;
        case Kind::CountDeletion: {
            const IniFile store(AppDir::copyIni());
            deleted = IniFile::toIntegerStrict(store.readString(kShortcutSection, kDeletedKey, QStringLiteral("0")));
            break;
        }
        case Kind::WriteAdmin:
            adminLines = memoLines(Memo1);
            break;
        case Kind::RemoveItem:
            break;
        }
    }

    if (askReplace) {
        const auto answer =
            Platform::dialogs().ask(QStringLiteral("An item named '%1' exists. Replace it?").arg(*askReplace),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }

    std::optional<IniFile> store;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const Editor::StoreOp& op = ops.at(i);
        if (op.kind == Kind::WriteAdmin) {
            IniFile::writeLines(AppDir::copyIni(), adminLines);
            store.reset();
            continue;
        }
        if (!store)
            store.emplace(AppDir::copyIni());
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
            store->writeString(kShortcutSection, kDeletedKey, QString::number(deleted.value_or(0) + 1));
            break;
        case Kind::WriteAdmin:
            break;
        }
    }
    return true;
}

bool TfmCopy::run(const ItemEditor::Outcome& outcome) {
    if (outcome.disableUndo)
        UndoButton->setEnabled(false);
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
    const LookAtExit look(*this, &TfmCopy::applyLook);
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
    if (outcome.show)
        applyFields(*outcome.show);
    if (outcome.disableUndo)
        UndoButton->setEnabled(false);
    if (outcome.writePlacement)
        WriteIniFile();
    if (outcome.reload) {
        Shortcut->clear();
        ReadIniFile();
        Shortcut->update();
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

void TfmCopy::showRow(const ItemEditor::Row& row) {
    run(m_editor.show(storedItem(row, row.list == Editor::List::Reminder), Platform::clock().now()));
}

void TfmCopy::chooseRow(ItemEditor::List list) {
    // Whatever happens, the lists end up selecting the item on screen, never another row.
    const LookAtExit look(*this, &TfmCopy::applyLook);
    ListBox* box = listOf(list);
    const int row = selectedRow(box);
    if (row >= 0)
        showRow({list, box->item(row)->text()});
}

void TfmCopy::applyFields(const ItemEditor::Show& show) {
    if (show.name)
        ShortcutName->setText(*show.name);
    if (show.text)
        EditorText::setText(CopyText, *show.text);
    // Setting a picker's value checks it; its check box is set after.
    if (show.date)
        Expire->setDate(*show.date);
    if (show.time)
        ExpTime->setTime(*show.time);
    if (show.dateChecked)
        Expire->setChecked(*show.dateChecked);
    if (show.timeChecked)
        ExpTime->setChecked(*show.timeChecked);
    if (show.boxes) {
        // Set by program, these run no handler: no pattern dialog opens.
        DailyCheck->setChecked(show.boxes->daily);
        MonthlyCheck->setChecked(show.boxes->monthly);
        YearlyCheck->setChecked(show.boxes->yearly);
    }
    if (show.forgetWeekdays)
        Recurrence.reset();
    // Last: a picture that cannot be read is reported with everything else of the item shown.
    if (show.picture) {
        showPicture({});
        if (!show.picture->isEmpty())
            loadPicture(*show.picture);
    }
}

// The bar sits above the editor, but tabbing into the text pane still passes the hidden memo
// first (that is what clears the placeholder of an Add), then the editor, then the bar.
void TfmCopy::showFormattingBar() {
    fontNameBox();
    QWidget* previous = CopyText;
    for (QWidget* control : Panel18->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    Panel18->show();
}

void TfmCopy::applyLook() {
    const Editor::Look look = m_editor.look();
    if (look.itemView) {
        if (Panel3->isHidden()) {
            Panel3->show();
            Panel3->raise();
        }
    } else {
        Panel3->hide();
    }
    Panel5->show();
    Label1->setText(look.modeLabel);
    Label2->setText(look.nameLabel);
    Panel6->setVisible(look.nameRow);
    Panel8->setVisible(look.dueRows);
    Panel11->setVisible(look.dueRows);
    if (!look.formattingBar)
        Panel18->hide();
    else if (Panel18->isHidden())
        showFormattingBar();
    setEditable(CopyText, look.editorEditable);
    setEditable(ShortcutName, look.nameEditable);
    setEditable(Memo1, look.memoEditable);
    EditButton->setToolTip(look.adminHints ? QStringLiteral("Edit Admin File")
                                           : QStringLiteral("Edit Selected Shortcut or Reminder"));
    SaveButton->setToolTip(look.adminHints ? QStringLiteral("Save Admin File") : QStringLiteral("Save Changes"));

    if (look.pane != m_pane || !m_paneLaidOut) {
        m_pane = look.pane;
        m_paneLaidOut = true;
        switch (look.pane) {
        case Editor::Pane::TextWithImageBelow:
            Splitter3->show();
            dockImagePaneAtBottom();
            break;
        case Editor::Pane::TextOnly:
            Panel14->show();
            Panel15->hide();
            break;
        case Editor::Pane::ImageFills:
            Panel14->hide();
            imagePaneFillsRightPane();
            break;
        }
    }

    // Exactly the row of the item on screen is selected, or none.
    for (ListBox* list : {Shortcut, Reminder}) {
        QListWidgetItem* wanted = nullptr;
        if (look.selectedRow.list != Editor::List::None && list == listOf(look.selectedRow.list)) {
            const QList<QListWidgetItem*> found = list->findItems(look.selectedRow.name, Qt::MatchExactly);
            if (!found.isEmpty())
                wanted = found.first();
        }
        if (wanted == nullptr) {
            if (!list->selectedItems().isEmpty() || list->currentItem() != nullptr)
                clearSelection(list);
        } else if (list->currentItem() != wanted || !wanted->isSelected()) {
            list->setCurrentItem(wanted);
        }
    }
}
