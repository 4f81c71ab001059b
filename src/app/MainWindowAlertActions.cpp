// A reminder acted on from its desktop alert: Snooze and Done run the window's own commands on it,
// so copy.ini and the lists end up exactly as the same commands in the window leave them.

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "editor/Catalog.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "reminders/NextOccurrence.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"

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

void MainWindow::checkDueNow() {
    guarded([this] { checkDue(); });
}

bool MainWindow::finishingDeletes(const QString& name) const {
    const Catalog::ReminderFields fields = Catalog::reminderFields(IniFile(AppDir::copyIni()), name);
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
    const Catalog::ReminderFields fields = Catalog::reminderFields(IniFile(AppDir::copyIni()), name);
    const bool recurring = fields.kind == QLatin1String("Daily") || fields.kind == QLatin1String("Monthly") ||
                           fields.kind == QLatin1String("Yearly");
    // A kind with no next occurrence would be written back unchanged: nothing would be done.
    if (!NextOccurrence::isOneOff(fields.kind, fields.day) && !recurring &&
        m_reminderList->findItems(name, Qt::MatchExactly).size() > 0)
        return noNextOccurrence(name);
    const auto onScreen = [this] { deleteOccurrence(); };
    const auto aside = [this](ItemEditor& editor) {
        return editor.deleteOccurrence(Editor::Inputs{}, occurrenceOf(editor.selection()), lists());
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
    if (m_reminderList->findItems(name, Qt::MatchExactly).isEmpty())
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
        editor.commit(editor.show(storedItem(row, true), Platform::clock().now()));
        const Editor::Outcome outcome = aside(editor);
        if (!outcome.changed)
            return {};
        writeStore(outcome.writes, std::nullopt);
        for (const Editor::Row& removed : outcome.removeRows) {
            const QList<QListWidgetItem*> found = listOf(removed.list)->findItems(removed.name, Qt::MatchExactly);
            if (!found.isEmpty())
                delete listOf(removed.list)->takeItem(listOf(removed.list)->row(found.first()));
        }
        if (outcome.reload) {
            // Only the Reminder list is read again: the placement and the item being edited stay.
            fillReminderList(IniFile(AppDir::copyIni()));
            applyLook();
        }
        return {};
    } catch (const std::exception& error) {
        const QString message = errorMessage(error);
        Platform::dialogs().showError(message);
        return message;
    }
}
