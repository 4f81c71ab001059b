// The item commands: each handler asks the item editor for an outcome with what the panes hold
// and hands it to run(), which writes copy.ini through the store, commits the editor's state and
// shows the result in the panes.

#include "app/AdminView.h"
#include "app/ImagePane.h"
#include "app/ItemView.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/TextPane.h"
#include "app/WindowPlacement.h"
#include "editor/ItemListModel.h"
#include "editor/OccurrenceStep.h"
#include "platform/DesktopPlatform.h"
#include "platform/Errors.h"
#include "platform/FontDialog.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/DateTimeText.h"

#include <algorithm>
#include <functional>

namespace {

using Editor = ItemEditor;
using Command = CommandBar::Command;

// Runs its function when it leaves scope, also when a later step of a command fails: the mode
// label never disagrees with the mode.
class AtExit {
public:
    explicit AtExit(std::function<void()> run)
        : m_run(std::move(run)) {}
    ~AtExit() { m_run(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    std::function<void()> m_run;
};

} // namespace

void MainWindow::command(CommandBar::Command command) {
    TextPane* text = m_itemView->textPane();
    switch (command) {
    case Command::Save:
        save();
        break;
    case Command::Edit:
        // The formatting bar shows whenever the editor is editable; its boxes say what the text is
        // set in (loading them must not restyle the text through their handlers).
        text->loadFormattingBar();
        run(m_editor.edit());
        break;
    case Command::Delete:
        deleteItem();
        break;
    case Command::Undo:
        m_itemView->undo();
        break;
    case Command::CopyAll:
        text->copyAll();
        break;
    case Command::SpellCheck:
        text->checkSpelling();
        break;
    case Command::Cancel:
        run(m_editor.cancel(m_lists->lists()));
        break;
    case Command::Admin: {
        QStringList lines;
        try {
            lines = m_store.read().lines();
        } catch (...) {
            // The admin view still shows, with the memo as it was; the error box follows.
            run(m_editor.admin(false));
            throw;
        }
        run(m_editor.admin(true));
        m_adminView->showLines(lines);
        break;
    }
    case Command::Font: {
        if (const std::optional<QFont> chosen = DesktopPlatform::fontDialog().chooseFont(m_placement->dialogFont()))
            m_placement->setDialogFont(*chosen);
        // Confirmed or not, the dialog's font goes to the three controls; the Reminder list keeps its own.
        const QFont font = m_placement->dialogFont();
        m_lists->setShortcutFont(font);
        m_itemView->setItemFonts([&font](const QFont&) { return font; });
        break;
    }
    case Command::Scramble:
        text->scramble();
        break;
    case Command::ChangeView:
        m_placement->changeView();
        break;
    case Command::AddText:
    case Command::AddImage:
    case Command::AddReminder: {
        const Editor::Mode kind = command == Command::AddText    ? Editor::Mode::AddingText
                                  : command == Command::AddImage ? Editor::Mode::AddingImage
                                                                 : Editor::Mode::AddingReminder;
        // The bar shows over the editor's text: its boxes say what that text is set in.
        if (kind != Editor::Mode::AddingImage)
            text->loadFormattingBar();
        // The new item's name comes first: typing goes there, not into the list the Add left
        // (whose keys go to the search field).
        if (run(m_editor.add(kind, Platform::clock().now())))
            m_itemView->focusName();
        break;
    }
    case Command::DeleteSeries:
        run(m_editor.deleteSeries(m_lists->lists()));
        break;
    case Command::DeleteOccurrence:
        deleteOccurrence();
        break;
    }
}

void MainWindow::rowCommand(ListsPane::RowCommand command) {
    using Row = ListsPane::RowCommand;
    switch (command) {
    case Row::Copy:
        m_itemView->textPane()->copyAll();
        break;
    case Row::DecryptAndCopy:
        m_itemView->textPane()->decryptAndCopy();
        break;
    case Row::Snooze15Minutes:
        snoozeFor(NextOccurrence::Snooze::Minutes15);
        break;
    case Row::Snooze1Hour:
        snoozeFor(NextOccurrence::Snooze::Hour1);
        break;
    case Row::Snooze1Day:
        snoozeFor(NextOccurrence::Snooze::Day1);
        break;
    case Row::Delete:
        // The Reminder list's "&Delete" is the Delete button.
        deleteItem();
        break;
    }
}

bool MainWindow::run(const ItemEditor::Outcome& outcome) {
    if (outcome.disableUndo)
        m_commandBar->setUndoEnabled(false);
    if (!outcome.changed)
        return false;
    ItemStore::Request request;
    if (outcome.askReplace)
        request.confirm = [&outcome] {
            return Platform::dialogs().ask(
                       QStringLiteral("An item named '%1' exists. Replace it?").arg(*outcome.askReplace),
                       Dialogs::Answer::Yes | Dialogs::Answer::No, Dialogs::Answer::No) == Dialogs::Answer::Yes;
        };
    if (std::any_of(outcome.writes.cbegin(), outcome.writes.cend(),
                    [](const Editor::StoreOp& op) { return op.kind == Editor::StoreOp::Kind::WriteAdmin; })) {
        request.adminRead = m_adminView->linesAsRead();
        request.adminLines = m_adminView->lines();
    }
    const ItemStore::Applied applied = m_store.apply(outcome.writes, request);
    if (!applied.merged.isEmpty())
        showSyncLine(applied.merged);
    // Declined, the edit stays on screen as it is.
    if (!applied.written)
        return false;
    m_editor.commit(outcome);
    // Showing an item lays the panes out afresh, as its kind wants them.
    if (outcome.show && outcome.show->picture)
        m_itemView->layOutPanesAgain();
    // The look first, so no control that it hides hands the focus on after the fields are set;
    // and again at the end, whatever fails in between.
    applyLook();
    const AtExit look([this] { applyLook(); });
    for (const Editor::Row& row : outcome.removeRows)
        m_lists->rows(row.list).removeName(row.name);
    for (const Editor::Row& row : outcome.addRows) {
        ItemListModel& rows = m_lists->rows(row.list);
        // A new reminder carries the due mark until its due is read.
        if (!rows.contains(row.name))
            rows.appendRow(row.name, row.list == List::Reminder ? std::optional<bool>(true) : std::nullopt);
    }
    m_lists->markWrittenReminders(outcome.writes);
    if (outcome.show)
        m_itemView->showFields(*outcome.show);
    if (outcome.disableUndo)
        m_commandBar->setUndoEnabled(false);
    if (outcome.writePlacement)
        writePlacement();
    if (outcome.reload) {
        m_lists->rows(List::Shortcut).setNames({});
        loadStore();
    }
    switch (outcome.then) {
    case Editor::Then::Nothing:
        break;
    case Editor::Then::Refresh:
        m_editor.refresh(m_store.item(outcome.thenRow));
        break;
    case Editor::Then::ShowItem:
        showRow(outcome.thenRow);
        break;
    case Editor::Then::ShowFirst:
        if (const QStringList& names = m_lists->rows(outcome.thenRow.list).names(); !names.isEmpty())
            showRow({outcome.thenRow.list, names.first()});
        break;
    }
    return true;
}

void MainWindow::applyLook() {
    const Editor::Look look = m_editor.look();
    if (look.itemView) {
        if (m_workArea->isHidden()) {
            m_workArea->show();
            m_workArea->raise();
        }
    } else {
        m_workArea->hide();
    }
    // A reminder read, not edited, tells its due and recurrence in one line.
    const Editor::State& state = m_editor.state();
    std::optional<QString> dueLine;
    if (look.itemView && !m_editor.editMode() && state.onScreen.list == List::Reminder)
        dueLine = DueSummary::text(state.sel.reminderDue, state.sel.recurKind, state.sel.recurDay, state.sel.recurRest,
                                   state.sel.dueFormat);
    m_itemView->applyLook(look, m_editor.editMode(), dueLine);
    m_adminView->setEditable(look.memoEditable);
    m_commandBar->setAdminHints(look.adminHints);
    // Exactly the row of the item on screen is selected, or none.
    m_lists->selectRow(look.selectedRow);
    // Snooze acts on the reminder on screen; with none there it has nothing to put off.
    const std::optional<Editor::Row> onScreen = m_editor.storedOnScreen();
    m_lists->setSnoozeOffered(onScreen && onScreen->list == List::Reminder);
}

void MainWindow::showRow(const ItemEditor::Row& row) {
    run(m_editor.show(m_store.item(row, row.list == List::Reminder), Platform::clock().now()));
}

void MainWindow::chooseRow(List list) {
    // Whatever happens, the lists end up selecting the item on screen, never another row.
    const AtExit look([this] { applyLook(); });
    const QString name = m_lists->list(list)->selectedName();
    if (!name.isEmpty())
        showRow({list, name});
}

void MainWindow::save() {
    // Whether an item of the name exists decides whether Save asks before replacing it.
    const auto storedKey = [this](const QString& section, const QString& key) {
        return m_store.storedKey(section, key);
    };
    bool reminder = false;
    const bool written = runKeepingOutsideVersion([&] {
        ItemEditor::Outcome outcome = m_editor.save(m_itemView->inputs(), storedKey);
        reminder = std::any_of(outcome.writes.cbegin(), outcome.writes.cend(), [](const Editor::StoreOp& op) {
            return op.kind == Editor::StoreOp::Kind::WriteItem && op.item.reminder();
        });
        return outcome;
    });
    if (written && reminder)
        emit reminderSaved();
}

void MainWindow::deleteItem() {
    // The admin view shows no item, so there is nothing to delete.
    if (m_editor.state().adminView)
        return;
    if (m_editor.deletesAtOnce())
        run(m_editor.deleteSeries(m_lists->lists()));
    else
        m_commandBar->showDeleteMenu();
}

void MainWindow::deleteOccurrence() {
    runKeepingOutsideVersion([this] {
        ItemEditor::Occurrence step;
        const std::optional<Editor::Row> row = m_editor.storedOnScreen();
        if (row && row->list == List::Reminder) {
            // As the file holds it now; a due text that cannot be read stops here, before any write.
            m_editor.refresh(m_store.item(*row));
            step = occurrenceStep(m_editor.selection());
        }
        return m_editor.deleteOccurrence(m_itemView->inputs(), step, m_lists->lists());
    });
}

void MainWindow::snoozeFor(NextOccurrence::Snooze period) {
    const QDateTime until = NextOccurrence::snoozeUntil(Platform::clock().now(), period);
    // Only a stored reminder on screen is put off, its due written in its file's format; anything
    // else is left alone.
    const DateTimeText::Format dueFormat = m_editor.state().sel.dueFormat;
    runKeepingOutsideVersion(
        [&] { return m_editor.snooze(m_itemView->inputs(), DateTimeText::defaultForm(until, dueFormat), until); });
}

void MainWindow::choosePicture() {
    guarded([&] {
        if (!m_editor.editMode() && !m_editor.addPending())
            return;
        const std::optional<QString> file = Platform::dialogs().openPicture(QStringLiteral("Choose a Picture"));
        if (!file)
            return;
        m_itemView->imagePane()->loadPicture(*file);
        // Kept only once it loaded, so Save never stores a file that is no picture.
        m_editor.pictureChoice() = *file;
    });
}

void MainWindow::copyShortcutRow(const QString& name) {
    if (name.isEmpty() || !m_lists->rows(List::Shortcut).contains(name))
        return;
    const Editor::Row wanted{List::Shortcut, name};
    guarded([&] {
        if (m_editor.state().onScreen != wanted) {
            m_lists->list(List::Shortcut)->selectName(name);
            chooseRow(List::Shortcut);
        }
        // A row that could not be shown is not copied: Copy All copies the item on screen.
        if (m_editor.state().onScreen != wanted)
            return;
        // Once it is on the clipboard: at once, or when the fill-in window has been answered.
        m_itemView->textPane()->copyAll([this, name] {
            m_lists->showCopied(name);
            Q_EMIT copiedFromList(name);
            if (m_lists->hideAfterCopying())
                // Into the tray where there is one (see changeEvent), else the task bar.
                showMinimized();
        });
    });
}
