// The due check, snooze and the delete commands (the recurrence boxes are in TfmCopyEditing.cpp).

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/TfmCopy.h"
#include "platform/Platform.h"
#include "reminders/NextOccurrence.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"

#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString ShortcutItemsSection = QStringLiteral("ShortcutItems");
const QString ShortcutSection = QStringLiteral("Shortcut");
const QString ReminderSection = QStringLiteral("Reminder");
const QString DeletedKey = QStringLiteral("Deleted");

// Empties PendingDue when the command ends, also when Save fails.
class PendingDueReset {
public:
    explicit PendingDueReset(QString& pendingDue)
        : m_pendingDue(pendingDue) {}
    ~PendingDueReset() { m_pendingDue.clear(); }
    PendingDueReset(const PendingDueReset&) = delete;
    PendingDueReset& operator=(const PendingDueReset&) = delete;

private:
    QString& m_pendingDue;
};

// Removes the selected row and shows the first remaining one. Returns false when the list is
// empty afterwards.
bool removeSelectedRow(TfmCopy& w, ListBox* list, void (TfmCopy::*show)(QObject*)) {
    delete list->takeItem(TfmCopy::selectedRow(list));
    if (list->count() == 0)
        return false;
    list->setCurrentRow(0);
    (w.*show)(list);
    return true;
}

// The selected shortcut leaves the file for good and the count of deleted shortcuts goes up.
bool deleteSelectedShortcut(TfmCopy& w, IniFile& store) {
    store.deleteKey(ShortcutItemsSection, w.SelShortcutName);
    const int deleted = IniFile::toIntegerStrict(store.readString(ShortcutSection, DeletedKey, QStringLiteral("0")));
    store.writeString(ShortcutSection, DeletedKey, QString::number(deleted + 1));
    return removeSelectedRow(w, w.Shortcut, &TfmCopy::ShortcutClick);
}

bool deleteSelectedReminder(TfmCopy& w, IniFile& store) {
    store.deleteKey(ReminderSection, w.SelReminderName);
    return removeSelectedRow(w, w.Reminder, &TfmCopy::ReminderClick);
}

// The last row of a list is gone: nothing is saved, and the pane no longer shows the item that
// was just deleted, so a later Save cannot write it back.
void endWithEmptyList(TfmCopy& w) {
    w.ShortcutName->clear();
    w.CopyText->clear();
    w.Expire->setChecked(false);
    w.ExpTime->setChecked(false);
    w.showReadOnlyLook();
    w.AddPending = false;
    w.EditMode = false;
}

// Saves the item on screen and reloads both lists.
void saveAndReload(TfmCopy& w) {
    {
        const PendingDueReset reset(w.PendingDue);
        w.EditMode = true;
        w.SaveButtonClick(&w);
    }
    w.WriteIniFile();
    w.ReadIniFile();
}

void snooze(TfmCopy& w, NextOccurrence::Snooze period) {
    // Nothing to put off: without this, Save would turn the item on screen into a reminder.
    if (TfmCopy::selectedRow(w.Reminder) < 0)
        return;
    const QDateTime until = NextOccurrence::snoozeUntil(Platform::clock().now(), period);
    {
        const PendingDueReset reset(w.PendingDue);
        w.EditMode = true;
        w.PendingDue = DateTimeText::defaultForm(until);
        w.SaveButtonClick(&w);
    }
    // The pickers show the due just stored, so an Edit and Save right after keeps it.
    w.Expire->setDate(until.date());
    w.ExpTime->setTime(until.time());
}

} // namespace

void TfmCopy::Timer1Timer(QObject*) {
    if (!m_dueCheck)
        return;
    QStringList names;
    names.reserve(Reminder->count());
    for (int i = 0; i < Reminder->count(); ++i)
        names << Reminder->item(i)->text();
    m_dueCheck->tick(names, AppDir::copyIni());
}

void TfmCopy::N15Minutes1Click(QObject*) {
    snooze(*this, NextOccurrence::Snooze::Minutes15);
}

void TfmCopy::N1Hour1Click(QObject*) {
    snooze(*this, NextOccurrence::Snooze::Hour1);
}

void TfmCopy::N1Day1Click(QObject*) {
    snooze(*this, NextOccurrence::Snooze::Day1);
}

void TfmCopy::Snoozefor1Hour1Click(QObject* sender) {
    DeleteButtonClick(sender);
}

void TfmCopy::DeleteButtonClick(QObject* sender) {
    if (selectedRow(Shortcut) >= 0) {
        Delete1Click(sender);
        return;
    }
    const QRect button = DeleteButton->geometry();
    PopupMenu6->popup(Panel1->mapToGlobal(QPoint(button.left() + 35, button.bottom())));
}

void TfmCopy::Delete1Click(QObject*) {
    const bool shortcutSelected = selectedRow(Shortcut) >= 0;
    const bool reminderSelected = !shortcutSelected && selectedRow(Reminder) >= 0;
    // With nothing selected there is nothing to delete; saving the pane instead could bring back
    // an item deleted a moment ago.
    if (!shortcutSelected && !reminderSelected)
        return;
    EditMode = true;
    bool rowsLeft = false;
    {
        IniFile store(AppDir::copyIni());
        FillVals(store);
        rowsLeft = shortcutSelected ? deleteSelectedShortcut(*this, store) : deleteSelectedReminder(*this, store);
    }
    if (!rowsLeft) {
        endWithEmptyList(*this);
        return;
    }
    saveAndReload(*this);
}

void TfmCopy::DeleteOccurrence1Click(QObject*) {
    const bool shortcutSelected = selectedRow(Shortcut) >= 0;
    const bool reminderSelected = !shortcutSelected && selectedRow(Reminder) >= 0;
    if (!shortcutSelected && !reminderSelected)
        return;
    bool rowsLeft = true;
    {
        IniFile store(AppDir::copyIni());
        FillVals(store);
        if (shortcutSelected) {
            EditMode = true;
            rowsLeft = deleteSelectedShortcut(*this, store);
        } else {
            // A due text that cannot be read stops here, before anything is written.
            const NextOccurrence::Step step =
                NextOccurrence::next(SelRecurKind, SelReminderDue, SelRecurDay, SelRecurRest);
            EditMode = true;
            switch (step.action) {
            case NextOccurrence::Action::Delete:
                rowsLeft = deleteSelectedReminder(*this, store);
                break;
            case NextOccurrence::Action::Reschedule:
                PendingDue = step.pendingDue;
                SelRecurDay = step.day;
                SelRecurRest = step.rest;
                // The pickers follow the new due, so an Edit and Save right after keeps it.
                Expire->setDate(step.due.date());
                ExpTime->setTime(step.due.time());
                break;
            case NextOccurrence::Action::Keep:
                break;
            }
        }
    }
    if (!rowsLeft) {
        PendingDue.clear();
        endWithEmptyList(*this);
        return;
    }
    saveAndReload(*this);
}
