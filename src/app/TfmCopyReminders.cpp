// The due check, snooze and the delete commands (the recurrence boxes are in TfmCopyEditing.cpp).

#include "app/ListBox.h"
#include "app/TfmCopy.h"
#include "platform/Platform.h"
#include "reminders/NextOccurrence.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"

#include <QMenu>
#include <QToolButton>

void TfmCopy::Timer1Timer(QObject*) {
    if (!m_dueCheck)
        return;
    QStringList names;
    names.reserve(Reminder->count());
    for (int i = 0; i < Reminder->count(); ++i)
        names << Reminder->item(i)->text();
    m_dueCheck->tick(names, AppDir::copyIni());
}

void TfmCopy::snoozeFor(NextOccurrence::Snooze period) {
    const QDateTime until = NextOccurrence::snoozeUntil(Platform::clock().now(), period);
    // Only a stored reminder on screen is put off; anything else is left alone.
    run(m_editor.snooze(editorInputs(), DateTimeText::defaultForm(until), until));
}

void TfmCopy::N15Minutes1Click(QObject*) {
    snoozeFor(NextOccurrence::Snooze::Minutes15);
}

void TfmCopy::N1Hour1Click(QObject*) {
    snoozeFor(NextOccurrence::Snooze::Hour1);
}

void TfmCopy::N1Day1Click(QObject*) {
    snoozeFor(NextOccurrence::Snooze::Day1);
}

void TfmCopy::Snoozefor1Hour1Click(QObject* sender) {
    DeleteButtonClick(sender);
}

void TfmCopy::DeleteButtonClick(QObject* sender) {
    // The admin view shows no item, so there is nothing to delete.
    if (m_editor.state().adminView)
        return;
    if (m_editor.deletesAtOnce()) {
        Delete1Click(sender);
        return;
    }
    const QRect button = DeleteButton->geometry();
    PopupMenu6->popup(Panel1->mapToGlobal(QPoint(button.left() + 35, button.bottom())));
}

void TfmCopy::Delete1Click(QObject*) {
    run(m_editor.deleteSeries(lists()));
}

void TfmCopy::DeleteOccurrence1Click(QObject*) {
    ItemEditor::Occurrence step;
    const std::optional<ItemEditor::Row> row = m_editor.storedOnScreen();
    if (row && row->list == ItemEditor::List::Reminder) {
        // As the file holds it now; a due text that cannot be read stops here, before any write.
        m_editor.refresh(storedItem(*row, false));
        const ItemEditor::SelectionFields& sel = m_editor.selection();
        const NextOccurrence::Step next =
            NextOccurrence::next(sel.recurKind, sel.reminderDue, sel.recurDay, sel.recurRest);
        switch (next.action) {
        case NextOccurrence::Action::Delete:
            step.action = ItemEditor::Occurrence::Action::Delete;
            break;
        case NextOccurrence::Action::Reschedule:
            step.action = ItemEditor::Occurrence::Action::Reschedule;
            break;
        case NextOccurrence::Action::Keep:
            step.action = ItemEditor::Occurrence::Action::Keep;
            break;
        }
        step.pendingDue = next.pendingDue;
        step.due = next.due;
        step.day = next.day;
        step.rest = next.rest;
    }
    run(m_editor.deleteOccurrence(editorInputs(), step, lists()));
}
