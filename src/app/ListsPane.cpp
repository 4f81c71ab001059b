/*
 * Runs the two lists of shortcuts and reminders, the search field that filters them, their row
 * menus and the offer to undo a delete. What the user does leaves as signals such as rowChosen,
 * copyWanted and rowCommand; the selection comes in through selectRow, which remembers the wanted
 * row and the edited row. applySearch filters both lists and selects again from those two
 * remembered rows, so either path ends in the same selection. The search works on texts read from
 * the store, renewed when its stamp has changed or a filter calls its entries stale. Changes to
 * the rows go through a timer, so filtering waits until the change is over.
 */
#include "app/ListsPane.h"

#include "app/EmptyHint.h"
#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "app/PaneParts.h"
#include "app/Pictures.h"
#include "app/RowDelegates.h"
#include "app/Snippets.h"
#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"
#include "editor/ItemStore.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/DateTimeText.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

using namespace PaneParts;

// Text that starts a search when typed into a list: no command keys, nothing unprintable.
bool startsSearch(const QKeyEvent* event) {
    // Shift is left out of the test, so a capital letter starts a search while Ctrl+A does not.
    // Arrow keys carry no text, and Enter or Delete carry a character that is not printable. A
    // space stays with the list.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
}

} // namespace

ListsPane::ListsPane(const ItemStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store) {
    auto* layout = new QVBoxLayout(this);
    zeroMargins(layout);
    // Comes before the lists because their connections below use the search timer and the search
    // field.
    buildSearch();
    layout->addWidget(m_searchField);
    layout->addWidget(m_searchStatus);
    layout->addWidget(m_copiedLabel);

    m_listSplitter = splitter(Qt::Vertical, this);
    layout->addWidget(m_listSplitter);
    // buildBlock fills the member pointers through its out parameters, so the lists and their row
    // models can be used from here on. The splitter must exist already, as it is the block's
    // parent.
    m_shortcutsBlock = buildBlock(QStringLiteral("Shortcuts"), &m_shortcutsHeader, &m_shortcutsLabel, &m_shortcutList,
                                  &m_shortcutRows);
    m_shortcutList->setItemDelegate(new FixedRowDelegate(m_shortcutList));
    m_remindersBlock = buildBlock(QStringLiteral("Reminders"), &m_remindersHeader, &m_remindersLabel, &m_reminderList,
                                  &m_reminderRows);
    // The Reminder list's rows carry the due marks.
    m_reminderList->setItemDelegate(
        new ReminderRowDelegate(m_reminderList, Pictures::dueMark(), Pictures::notDueMark()));
    // What to do while a list is empty, the first start above all.
    new EmptyHint(m_shortcutList, QStringLiteral("Add \u203A Shortcut to make one."));
    new EmptyHint(m_reminderList, QStringLiteral("Add \u203A Reminder to make one."));
    m_listSplitter->addWidget(m_shortcutsBlock);
    m_listSplitter->addWidget(m_remindersBlock);
    // Extra height goes to the reminders, and the shortcuts block keeps its own.
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 1);
    m_listSplitter->setSizes({280, 240});
    buildUndoLine();
    layout->addWidget(m_undoLine);

    buildMenus();
    // The menus exist by now, and so do both lists; each one's signals are sent on with the list
    // they came from, since the receiver sees only the pane.
    for (ListBox* list : {m_shortcutList, m_reminderList}) {
        const List which = list == m_reminderList ? List::Reminder : List::Shortcut;
        connect(list, &ListBox::rowChosen, this, [this, which] { Q_EMIT rowChosen(which); });
        connect(list, &ListBox::focusEntered, this, &ListsPane::listEntered);
        // A filter on the list sees a key before the list's own key handling does, which lets
        // searchKey take Delete, Enter and typed letters.
        list->installEventFilter(this);
        // Rows loaded again, added or removed: filter them once the change is over.
        for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(list->items(), change, m_searchTimer, [this] {
                if (!m_searchField->text().isEmpty())
                    m_searchTimer->start();
            });
        // Connected apart from the loop above because modelReset has no row arguments and so
        // another pointer type. Starting a timer that is already running restarts it, so a burst
        // of changes ends in one search.
        connect(list->items(), &QAbstractItemModel::modelReset, m_searchTimer, [this] {
            if (!m_searchField->text().isEmpty())
                m_searchTimer->start();
        });
    }
    // Double clicking copies in the shortcut list alone; the first click of the pair has already
    // reported the row as chosen.
    connect(m_shortcutList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& row) {
        Q_EMIT copyWanted({List::Shortcut, row.data().toString()});
    });
    for (QLabel* label : {m_shortcutsLabel, m_remindersLabel})
        label->installEventFilter(this);
    nameControls();
}

// Makes one titled list with its model and returns the block for the splitter. The model belongs
// to the pane, the widgets to the block.
QWidget* ListsPane::buildBlock(const QString& title, QWidget** header, QLabel** label, ListBox** list,
                               ItemListModel** rows) {
    auto* block = new QWidget(m_listSplitter);
    auto* layout = new QVBoxLayout(block);
    zeroMargins(layout);
    *header = titleRow(block, title, label);
    (*label)->setAccessibleName(title);
    layout->addWidget(*header);
    *rows = new ItemListModel(this);
    auto* box = new ListBox(block);
    box->setItems(*rows);
    box->setFont(pixelFont(DesignFamily, 24, true));
    FieldColours::apply(box, FieldColours::readOnly());
    // A long name ends in "…" with the whole name as its tooltip, rather than a scroll bar.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setToolTip(QStringLiteral("Right Click for Options"));
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    box->setFrameShape(QFrame::StyledPanel);
    // The view then measures one row and uses that height for the rest, so a row of another height
    // would be drawn wrong.
    box->setUniformItemSizes(true); // every row is 29 high
    layout->addWidget(box, 1);
    *list = box;
    return block;
}

// Needs both lists, since the last loop connects each one to its menu.
void ListsPane::buildMenus() {
    m_shortcutMenu = new QMenu(this);
    m_copyShortcutAction = m_shortcutMenu->addAction(QStringLiteral("&Copy To Clipboard"));
    m_decryptShortcutAction = m_shortcutMenu->addAction(QStringLiteral("&Decrypt and Copy"));

    m_reminderMenu = new QMenu(this);
    m_snoozeMenu = m_reminderMenu->addMenu(QStringLiteral("&Snooze"));
    m_snooze15MinutesAction = m_snoozeMenu->addAction(QStringLiteral("15 Minutes"));
    m_snooze1HourAction = m_snoozeMenu->addAction(QStringLiteral("1 Hour"));
    m_snooze1DayAction = m_snoozeMenu->addAction(QStringLiteral("1 Day"));
    m_reminderDeleteAction = m_reminderMenu->addAction(QStringLiteral("&Delete"));

    // Every command on a row, after the entries of old; each shows its key (the window's keys do
    // the work: these keys stay the menu's own).
    const auto entry = [](QMenu* menu, const QString& caption, const QKeySequence& key) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    m_shortcutMenu->addSeparator();
    m_editShortcutAction = entry(m_shortcutMenu, QStringLiteral("&Edit"), QKeySequence(Qt::CTRL | Qt::Key_E));
    m_renameShortcutAction = entry(m_shortcutMenu, QStringLiteral("&Rename"), QKeySequence(Qt::Key_F2));
    m_deleteShortcutAction = entry(m_shortcutMenu, QStringLiteral("De&lete"), QKeySequence(QKeySequence::Delete));
    m_reminderMenu->addSeparator();
    m_copyReminderAction = entry(m_reminderMenu, QStringLiteral("&Copy To Clipboard"), {});
    m_decryptReminderAction = entry(m_reminderMenu, QStringLiteral("Decrypt and Co&py"), {});
    m_editReminderAction = entry(m_reminderMenu, QStringLiteral("&Edit"), QKeySequence(Qt::CTRL | Qt::Key_E));
    m_renameReminderAction = entry(m_reminderMenu, QStringLiteral("&Rename"), QKeySequence(Qt::Key_F2));
    // Delete was added before the entry helper existed, so its key and the context that goes with
    // it are set by hand.
    m_reminderDeleteAction->setShortcut(QKeySequence(QKeySequence::Delete));
    m_reminderDeleteAction->setShortcutContext(Qt::WidgetShortcut);

    // Both menus lead to the same commands, and rowCommand carries neither list nor row. An action
    // added to a menu has to be entered here too, or choosing it does nothing.
    const std::pair<QAction*, RowCommand> entries[] = {
        {m_copyShortcutAction, RowCommand::Copy},
        {m_decryptShortcutAction, RowCommand::DecryptAndCopy},
        {m_snooze15MinutesAction, RowCommand::Snooze15Minutes},
        {m_snooze1HourAction, RowCommand::Snooze1Hour},
        {m_snooze1DayAction, RowCommand::Snooze1Day},
        {m_reminderDeleteAction, RowCommand::Delete},
        {m_editShortcutAction, RowCommand::Edit},
        {m_renameShortcutAction, RowCommand::Rename},
        {m_deleteShortcutAction, RowCommand::Delete},
        {m_copyReminderAction, RowCommand::Copy},
        {m_decryptReminderAction, RowCommand::DecryptAndCopy},
        {m_editReminderAction, RowCommand::Edit},
        {m_renameReminderAction, RowCommand::Rename},
    };
    // The init capture copies the command into the lambda, because a structured binding can't be
    // captured by plain name in C++17.
    for (const auto& [action, command] : entries)
        connect(action, &QAction::triggered, this, [this, command = command] { Q_EMIT rowCommand(command); });
    for (const auto& [list, menu] :
         {std::pair{m_shortcutList, m_shortcutMenu}, std::pair{m_reminderList, m_reminderMenu}})
        connect(list, &QWidget::customContextMenuRequested, menu,
                [list = list, menu = menu](const QPoint& at) { menu->popup(list->mapToGlobal(at)); });
}

void ListsPane::buildSearch() {
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("Search (Ctrl+F)"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setToolTip(QStringLiteral("Type to filter both lists by name and text"));
    m_searchField->installEventFilter(this);
    m_searchStatus = new QLabel(QStringLiteral("No match"), this);
    m_searchStatus->setContentsMargins(4, 1, 4, 1);
    m_searchStatus->hide();
    m_copiedLabel = new QLabel(this);
    // The line keeps its room while it is empty: coming and going, it moves none of the rows.
    QSizePolicy keepRoom = m_copiedLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_copiedLabel->setSizePolicy(keepRoom);
    m_copiedLabel->hide();
    m_copiedTimer = new QTimer(this);
    m_copiedTimer->setSingleShot(true);
    // Starting the timer again gives a new message its full three seconds, even when the one
    // before was still showing.
    m_copiedTimer->setInterval(3000);
    connect(m_copiedTimer, &QTimer::timeout, m_copiedLabel, &QWidget::hide);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    // An interval of 0 fires when control is back in the event loop, after the model change or
    // mouse click in progress has been dealt with.
    m_searchTimer->setInterval(0);
    onSignal(this, m_searchTimer, &QTimer::timeout, [this] { applySearch(); });
    // Typing filters at once; the timer above serves changes of rows and ends of edits, which have
    // to wait.
    onSignal(this, m_searchField, &QLineEdit::textChanged, [this] { applySearch(); });
}

void ListsPane::buildUndoLine() {
    m_undoLine = new QLabel(this);
    m_undoLine->setContentsMargins(4, 2, 4, 2);
    m_undoLine->setTextFormat(Qt::RichText);
    // The link can be reached by keyboard as well as by mouse, so the undo does not depend on the
    // pointer.
    m_undoLine->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_undoLine->setToolTip(QStringLiteral("Undo the delete (Ctrl+Z)"));
    m_undoLine->hide();
    connect(m_undoLine, &QLabel::linkActivated, this, &ListsPane::undoWanted);
    m_undoTimer = new QTimer(this);
    m_undoTimer->setSingleShot(true);
    m_undoTimer->setInterval(UndoOfferMs);
    connect(m_undoTimer, &QTimer::timeout, this, &ListsPane::withdrawUndo);
}

void ListsPane::offerUndo(const QString& name) {
    const QString line = QStringLiteral("Deleted \u201C%1\u201D \u2014 ").arg(name);
    // The label shows rich text, so the name is escaped and a name such as "a<b" appears as typed.
    // The link is added after the escaping, or it would show as plain characters. The accessible
    // name below uses the unescaped line, as it is read out as it stands.
    m_undoLine->setText(line.toHtmlEscaped() + QStringLiteral("<a href=\"undo\">Undo</a>"));
    m_undoLine->setAccessibleName(line + QStringLiteral("Undo"));
    m_undoLine->show();
    // A second delete replaces the line and starts the time afresh, without undoWithdrawn being
    // sent for the first.
    m_undoTimer->start();
}

void ListsPane::withdrawUndo() {
    // Makes a repeated call harmless: undoWithdrawn goes out once for an offer. When the timer has
    // run out it is no longer active, but the line still shows, so the call goes through.
    if (m_undoLine->isHidden() && !m_undoTimer->isActive())
        return;
    m_undoTimer->stop();
    m_undoLine->hide();
    Q_EMIT undoWithdrawn();
}

bool ListsPane::undoOffered() const {
    // Asks for the line's own hidden flag, not isVisible, so an offer still counts while the
    // window is hidden.
    return !m_undoLine->isHidden();
}

// Runs at the end of the constructor, when the listed pointers are set. The action for hiding
// after a copy is not among them: offerSettingsIn creates it later and names it there.
void ListsPane::nameControls() {
    applyNames({
        {this, "Panel2"},
        {m_searchField, "SearchField"},
        {m_searchStatus, "SearchStatus"},
        {m_copiedLabel, "CopiedStatus"},
        {m_undoLine, "UndoLine"},
        {m_undoTimer, "UndoTimer"},
        {m_listSplitter, "Splitter2"},
        {m_shortcutsBlock, "Panel12"},
        {m_shortcutsHeader, "Panel9"},
        {m_shortcutsLabel, "Label4"},
        {m_shortcutList, "Shortcut"},
        {m_remindersBlock, "Panel13"},
        {m_remindersHeader, "Panel10"},
        {m_remindersLabel, "Label5"},
        {m_reminderList, "Reminder"},
        {m_shortcutMenu, "PopupMenu2"},
        {m_copyShortcutAction, "CopytoClipboard1"},
        {m_decryptShortcutAction, "DecryptandCopy1"},
        {m_reminderMenu, "PopupMenu4"},
        {m_snoozeMenu, "Snooze1"},
        {m_snooze15MinutesAction, "N15Minutes1"},
        {m_snooze1HourAction, "N1Hour1"},
        {m_snooze1DayAction, "N1Day1"},
        {m_reminderDeleteAction, "Snoozefor1Hour1"},
        {m_editShortcutAction, "EditShortcut1"},
        {m_renameShortcutAction, "RenameShortcut1"},
        {m_deleteShortcutAction, "DeleteShortcut1"},
        {m_copyReminderAction, "CopyReminder1"},
        {m_decryptReminderAction, "DecryptReminder1"},
        {m_editReminderAction, "EditReminder1"},
        {m_renameReminderAction, "RenameReminder1"},
    });
    applySpokenNames({
        {m_shortcutList, "Shortcuts"},
        {m_reminderList, "Reminders"},
        {m_searchField, "Search"},
        {m_copiedLabel, "Status"},
    });
}

void ListsPane::offerSettingsIn(QMenu* settings) {
    m_hideAfterCopyingAction = settings->addAction(QStringLiteral("Hide after copying"));
    m_hideAfterCopyingAction->setObjectName(QStringLiteral("HideAfterCopying"));
    m_hideAfterCopyingAction->setCheckable(true);
    // The stored value is set before the connection is made, so loading it does not write it
    // straight back. Without a stored value the setting is off.
    m_hideAfterCopyingAction->setChecked(UserSettings::readBool(HideAfterCopyingKey, false));
    connect(m_hideAfterCopyingAction, &QAction::toggled, this,
            [](bool on) { guarded([&] { UserSettings::writeBool(HideAfterCopyingKey, on); }); });
}

bool ListsPane::hideAfterCopying() const {
    // Answers false until offerSettingsIn has created the action.
    return m_hideAfterCopyingAction != nullptr && m_hideAfterCopyingAction->isChecked();
}

ItemListModel& ListsPane::rows(List list) const {
    return list == List::Reminder ? *m_reminderRows : *m_shortcutRows;
}

ListBox* ListsPane::list(List list) const {
    // Anything but Reminder yields the shortcut list, List::None included, so the callers in this
    // class test for None first.
    return list == List::Reminder ? m_reminderList : m_shortcutList;
}

ItemEditor::Lists ListsPane::lists() const {
    // Taken from the row models, not from the filters, so names the search hides are included.
    return {m_shortcutRows->names(), m_reminderRows->names()};
}

// Remembers which row to select and which is being edited, then either hands over to applySearch,
// which filters and selects, or selects in both lists itself. While a click is pending the steps
// that would move rows are put off, because the row under the pointer must still be the one the
// user aimed at.
void ListsPane::selectRow(const ItemEditor::Row& row, const ItemEditor::Row& edited) {
    // Worked out before m_edited is overwritten. Going from an edited reminder to none, or to
    // another row, counts as an end; being told the same row again does not.
    const bool editEnded = m_edited.list != List::None && !(edited == m_edited);
    m_wanted = row;
    m_edited = edited;
    const bool clickPending = m_shortcutList->clickPending() || m_reminderList->clickPending();
    const bool filtering = m_shortcutList->filter()->filtering() || m_reminderList->filter()->filtering();
    // A click into a list that ends an edit must not move the rows under the pointer before it
    // selects its own row: the search leaves out the row no longer edited once the click is over.
    if (editEnded && filtering) {
        // Without a pending click the filter can run now, and applySearch does the selecting as
        // well. With one, the timer is started and the selection below goes on over the rows as
        // they are.
        if (!clickPending) {
            applySearch();
            return;
        }
        m_searchTimer->start();
    }
    // A command wrote the file or added a row: the search matches the texts as they are now, so
    // the row of the item on screen is in sight exactly when it matches.
    if (filtering && !clickPending &&
        (m_store.stamp() != m_textsStamp || m_shortcutList->filter()->entriesStale() ||
         m_reminderList->filter()->entriesStale())) {
        // applySearch reads the store's texts again before it filters, and it selects from
        // m_wanted, so nothing is left to do here.
        applySearch();
        return;
    }
    // Both lists are visited so that the one without the wanted row is cleared; otherwise each
    // could show a selection of its own.
    for (ListBox* box : {m_shortcutList, m_reminderList}) {
        const bool here = row.list != List::None && box == list(row.list) && box->items()->contains(row.name);
        const QString wanted = here ? row.name : QString();
        const bool kept = edited.list != List::None && box == list(edited.list) && box->items()->contains(edited.name);
        // The item being edited stays in sight, also one the search hid before; likewise once the
        // click that chose it is over.
        if (kept && box->filter()->shownRow(edited.name) < 0) {
            // The delayed call passes the members, not this call's arguments, so a newer selectRow
            // made in between is not overruled by an old one.
            if (box->clickPending())
                QTimer::singleShot(0, this, [this] { selectRow(m_wanted, m_edited); });
            else
                box->filter()->keep(edited.name);
        }
        // Comes after keep, because selectName finds only rows in sight and would clear the
        // selection for a hidden one.
        box->selectName(wanted);
    }
}

void ListsPane::markWrittenReminders(const QList<ItemEditor::StoreOp>& writes) {
    // A new row as well as one already listed; one whose due cannot be read keeps the due mark.
    std::optional<ItemStore::Snapshot> store;
    // One reading of the clock serves the whole batch, so two reminders due at the same moment get
    // the same mark.
    const QDateTime now = Platform::clock().now();
    // Writes of shortcuts, operations of other kinds and names missing from the list are skipped.
    for (const ItemEditor::StoreOp& op : writes) {
        if (op.kind != ItemEditor::StoreOp::Kind::WriteItem || !op.item.reminder() ||
            !m_reminderRows->contains(op.item.key))
            continue;
        // The store is read at the first reminder that needs it and the snapshot is reused for the
        // rest; a batch without any reads nothing.
        if (!store)
            store = m_store.read();
        // The try stands inside the loop, so one unreadable due does not stop the reminders after
        // it. That row is marked due and is not moved, as there is no time to place it by.
        try {
            const ItemEditor::StoredItem stored = store->item({List::Reminder, op.item.key});
            const DateTimeText::WallClock due = DateTimeText::parseWallClock(stored.due, stored.dueFormat);
            m_reminderRows->setDue(op.item.key, DateTimeText::reached(due, DateTimeText::latestReading(now)), due.date,
                                   due.time, DueSummary::recurrenceMark(stored.kind, stored.day));
            // Where a load would list it: the list stays in due order.
            m_reminderRows->placeByDue(op.item.key);
        } catch (const InvalidDateTimeError&) {
            m_reminderRows->setDue(op.item.key, true);
        }
    }
}

void ListsPane::setSnoozeOffered(bool offered) {
    // Turns off the submenu's entry in the reminder menu, so Snooze stays in sight but can't be
    // opened.
    m_snoozeMenu->menuAction()->setEnabled(offered);
}

void ListsPane::focusSearch() {
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    // The old query is selected, so typing replaces it.
    m_searchField->selectAll();
}

// Tells whether there was anything to clear, which lets searchKey pass Escape on when the field is
// empty. A query of spaces alone counts as text and is cleared, although it doesn't filter.
bool ListsPane::clearSearch() {
    if (m_searchField->text().isEmpty())
        return false;
    m_searchField->clear();
    return true;
}

void ListsPane::showCopied(const QString& name) {
    m_copiedLabel->setText(QStringLiteral("Copied \u201C%1\u201D").arg(name));
    m_copiedLabel->show();
    m_copiedTimer->start();
}

QFont ListsPane::shortcutFont() const {
    return m_shortcutList->font();
}

void ListsPane::setShortcutFont(const QFont& font) {
    m_shortcutList->setFont(font);
}

int ListsPane::shortcutsBlockHeight() const {
    // The height of the whole block, its title row included; setShortcutsBlockHeight takes the
    // same measure.
    return m_shortcutsBlock->height();
}

void ListsPane::setShortcutsBlockHeight(int height) {
    setLeadingSize(m_listSplitter, height);
}

void ListsPane::refreshSearchTexts() {
    // The stamp is taken before the texts are read. Should the store change in between, the
    // remembered stamp is the older one and the next call reads again; taken afterwards, it could
    // hide that change.
    const QString stamp = m_store.stamp();
    if (stamp == m_textsStamp && !m_shortcutList->filter()->entriesStale() && !m_reminderList->filter()->entriesStale())
        return;
    const ItemStore::Snapshot store = m_store.read();
    m_shortcutList->filter()->setEntries(Snippets::searchEntries(Snippets::shortcuts(store)));
    m_reminderList->filter()->setEntries(Snippets::searchEntries(Snippets::reminders(store)));
    // Stored last, so if reading throws, the old stamp stays and the next search tries again.
    m_textsStamp = stamp;
}

// Filters both lists by the field's text and restores the selection. A blank query needs no texts,
// so the store is not read for it.
void ListsPane::applySearch() {
    const QString query = m_searchField->text();
    if (!query.trimmed().isEmpty())
        refreshSearchTexts();
    for (ListBox* box : {m_shortcutList, m_reminderList}) {
        const bool here = m_wanted.list != List::None && box == list(m_wanted.list);
        // Only the item being edited stays in sight without a match: a row in sight is a match
        // otherwise, so Enter and Down never take another item than the one they show.
        const bool edited = m_edited.list != List::None && box == list(m_edited.list);
        // The edited name goes only to the list it belongs to; the other list gets an empty name
        // and keeps nothing extra.
        box->filter()->setQuery(query, edited ? m_edited.name : QString());
        // The row of the item on screen is selected whenever it is in sight.
        box->selectName(here ? m_wanted.name : QString());
    }
    const bool none = m_shortcutList->filter()->firstMatch() < 0 && m_reminderList->filter()->firstMatch() < 0;
    // Asking one filter is enough, since both have just been given the same query. With no filter
    // on, two empty lists do not count as a failed search.
    m_searchStatus->setVisible(m_shortcutList->filter()->filtering() && none);
}

// Shortcuts come before reminders: with no shortcut matching and two reminders matching, the
// result is the first of those reminders. When nothing matches, the row returned names no list.
ItemEditor::Row ListsPane::firstMatch() const {
    for (ListBox* box : {m_shortcutList, m_reminderList}) {
        const int row = box->filter()->firstMatch();
        if (row >= 0)
            return {box == m_reminderList ? List::Reminder : List::Shortcut,
                    box->model()->index(row, 0).data().toString()};
    }
    return {};
}

// Down in the search field moves into the list that holds the first match. Without a filter it
// takes the shortcuts, or the reminders when there are no shortcuts.
void ListsPane::enterListFromSearch() {
    const bool filtering = m_shortcutList->filter()->filtering();
    ListBox* box = nullptr;
    if (filtering) {
        const ItemEditor::Row match = firstMatch();
        if (match.list == List::None)
            return;
        box = list(match.list);
    } else {
        box = m_shortcutList->model()->rowCount() > 0 ? m_shortcutList : m_reminderList;
    }
    // Read before the focus moves, because focusEntered goes out during setFocus and its receivers
    // may change the selection.
    const bool none = box->selectedName().isEmpty();
    // Entering a list is the user's move, as a click on it is (it ends an edit).
    box->setFocus(Qt::TabFocusReason);
    // The match is looked up again, as ending an edit may have filtered the rows anew. Without a
    // filter, row 0 is taken if nothing was selected, and -1 leaves an existing selection alone.
    const int row = filtering ? box->filter()->firstMatch() : (none ? 0 : -1);
    // Also catches an empty list, where row 0 does not exist.
    if (row < 0 || row >= box->model()->rowCount())
        return;
    const QModelIndex wanted = box->model()->index(row, 0);
    if (box->currentIndex() == wanted && box->selectedName() == wanted.data().toString())
        return;
    box->setCurrentIndex(wanted);
    // ListBox reports only clicks and its own key moves, so a row set by program has to be
    // reported here.
    Q_EMIT rowChosen(box == m_shortcutList ? List::Shortcut : List::Reminder);
}

// Returns true when the key has been used up, and the watched widget then never sees it; false
// lets the widget handle it as usual.
bool ListsPane::searchKey(QObject* watched, QKeyEvent* event) {
    if (watched == m_searchField) {
        if (event->key() == Qt::Key_Escape && clearSearch())
            return true;
        if (event->key() == Qt::Key_Down) {
            enterListFromSearch();
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // What Enter copies is what the lists show first; with nothing typed, nothing.
            const ItemEditor::Row match = m_shortcutList->filter()->filtering() ? firstMatch() : ItemEditor::Row{};
            if (match.list != List::None)
                Q_EMIT copyWanted(match);
            // Used up even when there was nothing to copy, so Enter goes no further than this
            // field.
            return true;
        }
        return false;
    }
    if ((watched == m_shortcutList || watched == m_reminderList) && event->matches(QKeySequence::Delete)) {
        // Delete on a row: a shortcut at once, a reminder's Series/Occurrence menu.
        if (!static_cast<ListBox*>(watched)->selectedName().isEmpty())
            Q_EMIT rowCommand(RowCommand::Delete);
        // Taken on an empty selection too, so Delete does not reach the list's own handling.
        return true;
    }
    if (watched == m_shortcutList && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // An invalid current index gives empty data, so the name is empty and nothing is copied.
        const QString name = m_shortcutList->currentIndex().data().toString();
        if (!name.isEmpty())
            Q_EMIT copyWanted({List::Shortcut, name});
        return true;
    }
    if (startsSearch(event)) {
        m_searchField->setFocus(Qt::OtherFocusReason);
        // Inserts at the cursor instead of replacing the query: with "ab" in the field and the
        // cursor at its end, typing "c" in a list gives "abc". This focus reason does not select
        // the old text.
        m_searchField->insert(event->text());
        return true;
    }
    return false;
}

void ListsPane::openMenuAtCurrentRow(ListBox* box) {
    QMenu* menu = box == m_reminderList ? m_reminderMenu : m_shortcutMenu;
    const QModelIndex current = box->currentIndex();
    // visualRect is in the viewport's coordinates, hence the mapping through the viewport. The
    // menu opens below the row, or in the top left corner when there is no current row.
    const QPoint at = current.isValid() ? box->visualRect(current).bottomLeft() : QPoint(0, 0);
    menu->popup(box->viewport()->mapToGlobal(at));
    // popup returns at once, so an entry can be highlighted after it; the keyboard user then
    // starts on Edit.
    menu->setActiveAction(box == m_reminderList ? m_editReminderAction : m_editShortcutAction);
}

bool ListsPane::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+E is Edit, also from the search field (whose own end-of-line key it would be).
    if (event->type() == QEvent::ShortcutOverride && watched == m_searchField &&
        static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_E)) {
        // Left unaccepted, the key goes on to be matched as a shortcut; returning true keeps the
        // line edit from accepting it for itself.
        event->ignore();
        return true;
    }
    // The Menu key (or Shift+F10) on a list: its menu at the current row.
    if (event->type() == QEvent::ContextMenu && (watched == m_shortcutList || watched == m_reminderList) &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        openMenuAtCurrentRow(static_cast<ListBox*>(watched));
        // Stops the event here, or the custom menu signal would open the menu a second time.
        return true;
    }
    if (event->type() == QEvent::KeyPress && searchKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Enter && (watched == m_shortcutsLabel || watched == m_remindersLabel))
        Q_EMIT headerEntered();
    // The pointer entering a title is reported above but not used up, so the label still gets the
    // event.
    return QWidget::eventFilter(watched, event);
}
