// A reminder acted on from its desktop alert: Snooze and Done run the window's own commands on it,
// so copy.ini and the lists end up exactly as the same commands in the window leave them.

#include "app/MainWindow.h"
#include "editor/ItemListModel.h"
#include "editor/OccurrenceStep.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "reminders/NextOccurrence.h"
#include "store/DateTimeText.h"

#include <functional>

namespace {

using Editor = ItemEditor;

QString beingEdited(const QString& name) {
    return QStringLiteral("\"%1\" is being edited in the main window. Save or cancel the edit there first.").arg(name);
}

QString adminFileOpen() {
    return QStringLiteral("copy.ini is open for editing in the main window. Save or cancel it there first.");
}

QString notListed(const QString& name) {
    return QStringLiteral("\"%1\" is no longer in the Reminder list.").arg(name);
}

QString noNextOccurrence(const QString& name) {
    return QStringLiteral("\"%1\" has no next occurrence to move to. Snooze it, or delete it in the main window.")
        .arg(name);
}

} // namespace

bool MainWindow::finishingDeletes(const QString& name) const {
    const ItemEditor::StoredItem fields = m_store.item({Editor::List::Reminder, name});
    return NextOccurrence::isOneOff(fields.kind, fields.day);
}

QString MainWindow::snoozeReminder(const QString& name, NextOccurrence::Snooze period) {
    const auto onScreen = [this, period] { snoozeFor(period); };
    const auto aside = [period](ItemEditor& editor) {
        const QDateTime until = NextOccurrence::snoozeUntil(Platform::clock().now(), period);
        return editor.snooze(Editor::Inputs{}, DateTimeText::defaultForm(until, editor.selection().dueFormat), until);
    };
    return actOnReminder(name, onScreen, aside);
}

QString MainWindow::finishReminderOccurrence(const QString& name) {
    const ItemEditor::StoredItem fields = m_store.item({Editor::List::Reminder, name});
    const bool recurring = fields.kind == QLatin1String("Daily") || fields.kind == QLatin1String("Monthly") ||
                           fields.kind == QLatin1String("Yearly");
    // A kind with no next occurrence would be written back unchanged: nothing would be done.
    if (!NextOccurrence::isOneOff(fields.kind, fields.day) && !recurring &&
        m_lists->rows(List::Reminder).contains(name))
        return noNextOccurrence(name);
    const auto onScreen = [this] { deleteOccurrence(); };
    const auto aside = [this](ItemEditor& editor) {
        return editor.deleteOccurrence(Editor::Inputs{}, occurrenceStep(editor.selection(), Platform::clock().now()),
                                       m_lists->lists());
    };
    return actOnReminder(name, onScreen, aside);
}

QString MainWindow::actOnReminder(const QString& name, const std::function<void()>& onScreen,
                                  const std::function<ItemEditor::Outcome(ItemEditor&)>& aside) {
    const Editor::Row row{Editor::List::Reminder, name};
    const Editor::State& state = m_editor.state();
    if (state.adminView)
        return adminFileOpen();
    if (state.mode == Editor::Mode::Editing && state.onScreen == row)
        return beingEdited(name);
    if (!m_lists->rows(List::Reminder).contains(name))
        return notListed(name);
    try {
        if (!m_editor.editMode()) {
            // As if the user chose the reminder in its list and then the command.
            showRow(row);
            onScreen();
            return {};
        }
        // Another item is being edited or added: that edit stays as it is on screen. The command
        // runs on an editor of its own that holds the reminder, and only its writes and rows count.
        ItemEditor editor;
        editor.commit(editor.show(m_store.item(row, true), Platform::clock().now()));
        const Editor::Outcome outcome = aside(editor);
        if (!outcome.changed)
            return {};
        m_store.apply(outcome.writes);
        for (const Editor::Row& removed : outcome.removeRows)
            m_lists->rows(removed.list).removeName(removed.name);
        if (outcome.reload) {
            // Only the Reminder list is read again: the placement and the item being edited stay.
            m_lists->rows(List::Reminder).setReminders(m_store.read().reminderRows(Platform::clock().now()));
            applyLook();
        }
        return {};
    } catch (const std::exception& error) {
        QString message = errorMessage(error);
        Platform::dialogs().showError(message);
        return message;
    }
}
