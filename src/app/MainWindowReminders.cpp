// The due check, snooze and the delete commands (the recurrence boxes are in MainWindowEditing.cpp).

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "platform/Platform.h"
#include "reminders/NextOccurrence.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"

#include <QMenu>
#include <QToolButton>

void MainWindow::checkDue() {
    if (!m_dueCheck)
        return;
    QStringList names;
    names.reserve(m_reminderList->count());
    for (int i = 0; i < m_reminderList->count(); ++i)
        names << m_reminderList->item(i)->text();
    m_dueCheck->tick(names, AppDir::copyIni());
}

void MainWindow::snoozeFor(NextOccurrence::Snooze period) {
    const QDateTime until = NextOccurrence::snoozeUntil(Platform::clock().now(), period);
    // Only a stored reminder on screen is put off; anything else is left alone.
    const DateTimeText::Format dueFormat = m_editor.state().sel.dueFormat;
    runKeepingOutsideVersion(
        [&] { return m_editor.snooze(editorInputs(), DateTimeText::defaultForm(until, dueFormat), until); });
}

void MainWindow::deleteItem() {
    // The admin view shows no item, so there is nothing to delete.
    if (m_editor.state().adminView)
        return;
    if (m_editor.deletesAtOnce()) {
        deleteSeries();
        return;
    }
    const QRect button = m_deleteButton->geometry();
    m_deleteMenu->popup(m_toolbar->mapToGlobal(QPoint(button.left() + 35, button.bottom())));
}

void MainWindow::deleteSeries() {
    run(m_editor.deleteSeries(lists()));
}

ItemEditor::Occurrence MainWindow::occurrenceOf(const ItemEditor::SelectionFields& sel) {
    const NextOccurrence::Step next =
        NextOccurrence::next(sel.recurKind, sel.reminderDue, sel.recurDay, sel.recurRest, sel.dueFormat);
    ItemEditor::Occurrence step;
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
    return step;
}

void MainWindow::deleteOccurrence() {
    runKeepingOutsideVersion([this] {
        ItemEditor::Occurrence step;
        const std::optional<ItemEditor::Row> row = m_editor.storedOnScreen();
        if (row && row->list == ItemEditor::List::Reminder) {
            // As the file holds it now; a due text that cannot be read stops here, before any write.
            m_editor.refresh(storedItem(*row, false));
            step = occurrenceOf(m_editor.selection());
        }
        return m_editor.deleteOccurrence(editorInputs(), step, lists());
    });
}
