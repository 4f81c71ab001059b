// Save: writes the item on screen, or the admin file as a whole, and returns to the read-only look.

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/TfmCopy.h"
#include "platform/Errors.h"
#include "reminders/TRecurrence.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "store/SaveValue.h"
#include "texttools/EditorText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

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

} // namespace

void TfmCopy::showReadOnlyLook() {
    Panel18->hide();
    Panel11->hide();
    Panel8->hide();
    Panel6->hide();
    for (QWidget* field : {static_cast<QWidget*>(CopyText), static_cast<QWidget*>(ShortcutName)})
        setFieldColour(field, inactiveCaptionColour());
    CopyText->setReadOnly(true);
    ShortcutName->setReadOnly(true);
    Label1->setText(QStringLiteral("Read Only Mode"));
}

void TfmCopy::SaveButtonClick(QObject*) {
    UndoButton->setEnabled(false);
    if (!EditMode)
        return;

    if (Panel3->isHidden()) {
        // Admin view: the memo's lines become the whole file. The write comes first, so a refused
        // one leaves the memo editable for another try.
        IniFile::writeLines(AppDir::copyIni(), memoLines(Memo1));
        Memo1->setReadOnly(true);
        setFieldColour(Memo1, inactiveCaptionColour());
        EditButton->setToolTip(QStringLiteral("Edit Selected Shortcut or Reminder"));
        SaveButton->setToolTip(QStringLiteral("Save Changes"));

        Panel3->show();
        Panel3->raise();
        // Nothing of an Add begun before the admin view survives a whole-file write.
        AddPending = false;
        EditMode = false;
        OpenDialog2FileName.clear();
        showReadOnlyLook();
        Shortcut->clear();
        ReadIniFile();
        Shortcut->update();
        // Show the first shortcut rather than an empty pane with stale text.
        if (Shortcut->count() > 0) {
            Shortcut->setCurrentRow(0);
            ShortcutClick(Shortcut);
        }
        return;
    }

    SaveValue::Inputs inputs;
    inputs.name = ShortcutName->text();
    inputs.editorText = EditorText::text(CopyText);
    inputs.expireChecked = Expire->isChecked();
    inputs.expireDate = Expire->date();
    inputs.expTimeChecked = ExpTime->isChecked();
    inputs.expTime = ExpTime->time();
    inputs.dailyChecked = DailyCheck->isChecked();
    inputs.monthlyChecked = MonthlyCheck->isChecked();
    inputs.yearlyChecked = YearlyCheck->isChecked();
    if (inputs.dailyChecked && Recurrence)
        inputs.weekdays = Recurrence->weekdaysChecked();
    inputs.pendingDue = PendingDue;
    inputs.selRecurKind = SelRecurKind;
    inputs.selRecurDay = SelRecurDay;
    inputs.selRecurRest = SelRecurRest;
    inputs.picturePath = OpenDialog2FileName;

    // A name that could not be read back is refused here, before anything changes.
    const SaveValue::Result item = SaveValue::compose(inputs);

    Memo1->setReadOnly(true);
    setFieldColour(Memo1, inactiveCaptionColour());
    EditButton->setToolTip(QStringLiteral("Edit Selected Shortcut or Reminder"));
    SaveButton->setToolTip(QStringLiteral("Save Changes"));

    {
        IniFile store(AppDir::copyIni());
        // A refused write stops here: the item stays on screen, readable and still in edit mode,
        // and no list row claims an item that was not stored.
        store.writeString(item.section, item.key, item.value);

        if (!inputs.picturePath.isEmpty()) {
            if (ShortcutName->text().isEmpty())
                ShortcutName->setText(item.key);
            Panel14->show();
            dockImagePaneAtBottom();
        }
        if (AddPending) {
            ListBox* list = item.isReminder ? Reminder : Shortcut;
            if (item.isReminder)
                appendReminderRow(item.key, true);
            else
                list->addItem(item.key);
            list->setCurrentRow(list->count() - 1);
            AddPending = false;
        }
        FillVals(store);
    }
    // The picture belongs to the item just stored; a later Save must not take it again.
    OpenDialog2FileName.clear();

    showReadOnlyLook();
    EditorText::setText(CopyText, ItemValue::decodeText(ItemValue::textField(item.value)));
    EditMode = false;
}
