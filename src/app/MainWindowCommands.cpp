// The item commands: each handler asks the item editor for an outcome with what the panes hold
// and hands it to run(), which writes copy.ini through the store, commits the editor's state and
// shows the result in the panes.

#include "app/AdminView.h"
#include "app/ImagePane.h"
#include "app/ItemView.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/PictureCopies.h"
#include "app/Snippets.h"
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

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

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
        // The focus goes where the edit is typed: the text (the name of a picture).
        if (run(m_editor.edit()) && !m_editor.state().adminView)
            m_itemView->focusText();
        break;
    case Command::Delete:
        deleteItem();
        break;
    case Command::Undo:
        undo();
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
    case Command::AddFromClipboard:
        addFromClipboard();
        break;
    case Command::Rename:
        // Edit, and the name selected in its field: typing replaces it, Save moves the item.
        if (m_editor.state().adminView ||
            (m_editor.state().mode == Editor::Mode::ReadOnly && !m_editor.storedOnScreen()))
            break;
        if (m_editor.state().mode == Editor::Mode::ReadOnly)
            MainWindow::command(Command::Edit);
        m_itemView->focusName();
        break;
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
    case Row::Edit:
        MainWindow::command(CommandBar::Command::Edit);
        break;
    case Row::Rename:
        MainWindow::command(CommandBar::Command::Rename);
        break;
    }
}

bool MainWindow::run(const ItemEditor::Outcome& outcome) {
    if (outcome.disableUndo) {
        m_textUndo = false;
        updateUndoButton();
    }
    if (outcome.refusal) {
        Platform::dialogs().showMessage(*outcome.refusal);
        return false;
    }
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
    // A delete keeps the item's line and the count as they were, for its Undo.
    std::optional<Editor::DeletedItem> deleted;
    if (outcome.deleted) {
        const ItemStore::Snapshot before = m_store.read();
        if (const std::optional<QString> value = before.value(*outcome.deleted))
            deleted = Editor::DeletedItem{*outcome.deleted, *value, before.deletedCount()};
    }
    const ItemStore::Applied applied = m_store.apply(outcome.writes, request);
    if (!applied.merged.isEmpty())
        showSyncLine(applied.merged);
    // Declined, the edit stays on screen as it is.
    if (!applied.written)
        return false;
    // Before any row comes or goes: a new row is searched by its new text at once.
    m_lists->noteWritten(applied);
    m_editor.commit(outcome);
    // The latest delete is the one Undo puts back; one of an item no longer stored has nothing to.
    if (deleted) {
        m_deleted = deleted;
        m_lists->offerUndo(deleted->row.name);
        updateUndoButton();
    } else if (outcome.deleted) {
        m_lists->withdrawUndo();
    }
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
    if (outcome.disableUndo) {
        m_textUndo = false;
        updateUndoButton();
    }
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
    // The admin view beneath takes no focus while covered: its memo is never typed into unseen.
    m_adminView->setEnabled(!look.itemView);
    // A reminder read, not edited, tells its due and recurrence in one line.
    const Editor::State& state = m_editor.state();
    std::optional<QString> dueLine;
    if (look.itemView && !m_editor.editMode() && state.onScreen.list == List::Reminder)
        dueLine = DueSummary::text(state.sel.reminderDue, state.sel.recurKind, state.sel.recurDay, state.sel.recurRest,
                                   state.sel.dueFormat);
    m_itemView->applyLook(look, m_editor.editMode(), dueLine);
    m_adminView->setEditable(look.memoEditable);
    m_commandBar->setAdminHints(look.adminHints);
    // Exactly the row of the item on screen is selected, or none; while it is edited, its row stays
    // in sight through the search.
    m_lists->selectRow(look.selectedRow, state.mode == Editor::Mode::Editing ? state.onScreen : Editor::Row{});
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
        ItemEditor::Outcome outcome = m_editor.save(m_itemView->inputs(), storedKey, Platform::clock().now());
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
            step = occurrenceStep(m_editor.selection(), Platform::clock().now());
        }
        return m_editor.deleteOccurrence(m_itemView->inputs(), step, m_lists->lists());
    });
}

void MainWindow::undo() {
    if (m_itemView->undoTargetFocused() || !m_deleted)
        m_itemView->undo();
    else
        undoDelete();
}

void MainWindow::undoDelete() {
    if (!m_deleted)
        return;
    const Editor::DeletedItem deleted = *m_deleted;
    const auto storedKey = [this](const QString& section, const QString& key) {
        return m_store.storedKey(section, key);
    };
    if (run(m_editor.undoDelete(deleted, storedKey)))
        m_lists->withdrawUndo();
}

void MainWindow::updateUndoButton() {
    m_commandBar->setUndoEnabled(m_textUndo || m_deleted.has_value());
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
        // Kept only once it loaded, so Save never stores a file that is no picture; a copy in the
        // data folder when the setting says so.
        m_editor.pictureChoice() =
            m_keepPictureCopies != nullptr && m_keepPictureCopies->isChecked() ? PictureCopies::keepCopy(*file) : *file;
    });
}

void MainWindow::addFromClipboard() {
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const bool picture = clip != nullptr && clip->hasImage();
    const QString text = clip != nullptr && clip->hasText() ? clip->text() : QString();
    if (!picture && text.isEmpty()) {
        Platform::dialogs().showMessage(
            QStringLiteral("The clipboard holds no text and no picture to make a shortcut of."));
        return;
    }
    QString name;
    QString picturePath;
    if (picture) {
        const QImage image = qvariant_cast<QImage>(clip->imageData());
        name =
            QStringLiteral("Picture %1").arg(Platform::clock().now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
        // Kept in the data folder at once: the clipboard may hold something else by the Save.
        picturePath = PictureCopies::save(image, name);
    } else {
        name = PictureCopies::suggestedName(text);
    }
    const Editor::Mode kind = picture ? Editor::Mode::AddingImage : Editor::Mode::AddingText;
    if (!picture)
        m_itemView->textPane()->loadFormattingBar();
    if (!run(m_editor.add(kind, Platform::clock().now())))
        return;
    if (picture) {
        m_itemView->imagePane()->loadPicture(picturePath);
        m_editor.pictureChoice() = picturePath;
    } else {
        m_itemView->textPane()->setText(text);
    }
    // The suggested name is selected: typing replaces it, Ctrl+S keeps it.
    m_itemView->setName(name);
    m_itemView->focusName();
}

void MainWindow::copyRow(const ItemEditor::Row& wanted) {
    if (wanted.name.isEmpty() || wanted.list == List::None || !m_lists->rows(wanted.list).contains(wanted.name))
        return;
    // Once it is on the clipboard: at once, or when the fill-in window has been answered.
    const auto copied = [this, name = wanted.name] {
        m_lists->showCopied(name);
        Q_EMIT copiedFromList(name);
        if (m_lists->hideAfterCopying())
            // Into the tray where there is one (see changeEvent), else the task bar.
            showMinimized();
    };
    guarded([&] {
        if (m_editor.editMode() && m_editor.state().onScreen != wanted) {
            // An edit in progress stays as it is: the item is copied as stored, without showing it,
            // filled in as Copy All fills it in.
            copyStored(wanted, copied);
            return;
        }
        // Shown as choosing its row shows it (also when it is on screen already); the item being
        // edited stays as the edit has it.
        if (!m_editor.editMode())
            showRow(wanted);
        // A row that could not be shown is not copied: Copy All copies the item on screen.
        if (m_editor.state().onScreen != wanted || m_itemView->textPane()->text().isEmpty())
            return;
        m_itemView->textPane()->copyAll(copied);
    });
}

void MainWindow::copyStored(const ItemEditor::Row& row, const std::function<void()>& copied) {
    const ItemEditor::StoredItem item = m_store.item(row);
    // An empty text puts nothing on the clipboard, as Copy All does, and is not said copied.
    if (item.text.isEmpty())
        return;
    SnippetCopy::Options options;
    options.lookup = Snippets::lookupIn(m_store);
    options.parent = this;
    // Values are remembered per shortcut, and only a shortcut can take itself in.
    const QString name = row.list == List::Shortcut ? row.name : QString();
    const QPointer<MainWindow> self(this);
    Snippets::copy({name, item.text, item.image}, copyFont(), options,
                   [self, copied, shown = row.name](const SnippetCopy::Result& result) {
                       if (self.isNull())
                           return;
                       guarded([&] {
                           result.check();
                           const QString notice = result.expansion.unknownNotice();
                           self->m_itemView->textPane()->showNotice(
                               notice.isEmpty() ? notice : QStringLiteral("“%1”: %2").arg(shown, notice));
                           if (result.copied())
                               copied();
                       });
                   });
}
