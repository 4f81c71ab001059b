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
    buildSearch();
    layout->addWidget(m_searchField);
    layout->addWidget(m_copiedLabel);

    m_listSplitter = splitter(Qt::Vertical, this);
    layout->addWidget(m_listSplitter);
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
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 1);
    m_listSplitter->setSizes({280, 240});

    buildMenus();
    for (ListBox* list : {m_shortcutList, m_reminderList}) {
        const List which = list == m_reminderList ? List::Reminder : List::Shortcut;
        connect(list, &ListBox::rowChosen, this, [this, which] { Q_EMIT rowChosen(which); });
        connect(list, &ListBox::focusEntered, this, &ListsPane::listEntered);
        list->installEventFilter(this);
        // Rows loaded again, added or removed: filter them once the change is over.
        for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(list->items(), change, m_searchTimer, [this] {
                if (!m_searchField->text().isEmpty())
                    m_searchTimer->start();
            });
        connect(list->items(), &QAbstractItemModel::modelReset, m_searchTimer, [this] {
            if (!m_searchField->text().isEmpty())
                m_searchTimer->start();
        });
    }
    connect(m_shortcutList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& row) { Q_EMIT copyWanted(row.data().toString()); });
    for (QLabel* label : {m_shortcutsLabel, m_remindersLabel})
        label->installEventFilter(this);
    nameControls();
}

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
    box->setUniformItemSizes(true); // every row is 29 high
    layout->addWidget(box, 1);
    *list = box;
    return block;
}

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

    const std::pair<QAction*, RowCommand> entries[] = {
        {m_copyShortcutAction, RowCommand::Copy},
        {m_decryptShortcutAction, RowCommand::DecryptAndCopy},
        {m_snooze15MinutesAction, RowCommand::Snooze15Minutes},
        {m_snooze1HourAction, RowCommand::Snooze1Hour},
        {m_snooze1DayAction, RowCommand::Snooze1Day},
        {m_reminderDeleteAction, RowCommand::Delete},
    };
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
    m_copiedLabel = new QLabel(this);
    // The line keeps its room while it is empty: coming and going, it moves none of the rows.
    QSizePolicy keepRoom = m_copiedLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_copiedLabel->setSizePolicy(keepRoom);
    m_copiedLabel->hide();
    m_copiedTimer = new QTimer(this);
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(3000);
    connect(m_copiedTimer, &QTimer::timeout, m_copiedLabel, &QWidget::hide);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(0);
    onSignal(this, m_searchTimer, &QTimer::timeout, [this] { applySearch(); });
    onSignal(this, m_searchField, &QLineEdit::textChanged, [this] { applySearch(); });
}

void ListsPane::nameControls() {
    applyNames({
        {this, "Panel2"},
        {m_searchField, "SearchField"},
        {m_copiedLabel, "CopiedStatus"},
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
    m_hideAfterCopyingAction->setChecked(UserSettings::readBool(HideAfterCopyingKey, false));
    connect(m_hideAfterCopyingAction, &QAction::toggled, this,
            [](bool on) { guarded([&] { UserSettings::writeBool(HideAfterCopyingKey, on); }); });
}

bool ListsPane::hideAfterCopying() const {
    return m_hideAfterCopyingAction != nullptr && m_hideAfterCopyingAction->isChecked();
}

ItemListModel& ListsPane::rows(List list) const {
    return list == List::Reminder ? *m_reminderRows : *m_shortcutRows;
}

ListBox* ListsPane::list(List list) const {
    return list == List::Reminder ? m_reminderList : m_shortcutList;
}

ItemEditor::Lists ListsPane::lists() const {
    return {m_shortcutRows->names(), m_reminderRows->names()};
}

void ListsPane::selectRow(const ItemEditor::Row& row) {
    m_wanted = row;
    for (ListBox* box : {m_shortcutList, m_reminderList}) {
        const bool here = row.list != List::None && box == list(row.list) && box->items()->contains(row.name);
        const QString wanted = here ? row.name : QString();
        // The selected row stays in sight, also one the search hid before it was selected; but a
        // click into the list that cancels an edit must not move the rows under the pointer before
        // it selects its own row: the row the window wants then is selected once the click is over.
        if (!wanted.isEmpty() && box->filter()->shownRow(wanted) < 0) {
            if (box->clickPending())
                QTimer::singleShot(0, this, [this] { selectRow(m_wanted); });
            else
                box->filter()->keep(wanted);
        }
        box->selectName(wanted);
    }
}

void ListsPane::markWrittenReminders(const QList<ItemEditor::StoreOp>& writes) {
    // A new row as well as one already listed; one whose due cannot be read keeps the due mark.
    std::optional<ItemStore::Snapshot> store;
    const QDateTime now = Platform::clock().now();
    for (const ItemEditor::StoreOp& op : writes) {
        if (op.kind != ItemEditor::StoreOp::Kind::WriteItem || !op.item.reminder() ||
            !m_reminderRows->contains(op.item.key))
            continue;
        if (!store)
            store = m_store.read();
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
    m_snoozeMenu->menuAction()->setEnabled(offered);
}

void ListsPane::focusSearch() {
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    m_searchField->selectAll();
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
    return m_shortcutsBlock->height();
}

void ListsPane::setShortcutsBlockHeight(int height) {
    setLeadingSize(m_listSplitter, height);
}

void ListsPane::refreshSearchTexts() {
    const QString stamp = m_store.stamp();
    if (stamp == m_textsStamp && !m_shortcutList->filter()->entriesStale() && !m_reminderList->filter()->entriesStale())
        return;
    const ItemStore::Snapshot store = m_store.read();
    m_shortcutList->filter()->setEntries(Snippets::searchEntries(Snippets::shortcuts(store)));
    m_reminderList->filter()->setEntries(Snippets::searchEntries(Snippets::reminders(store)));
    m_textsStamp = stamp;
}

void ListsPane::applySearch() {
    const QString query = m_searchField->text();
    if (!query.trimmed().isEmpty())
        refreshSearchTexts();
    // The selected row is the item on screen: it stays in sight, so the selection and the item
    // view never part.
    for (ListBox* box : {m_shortcutList, m_reminderList})
        box->filter()->setQuery(query, box->selectedName());
}

bool ListsPane::searchKey(QObject* watched, QKeyEvent* event) {
    if (watched == m_searchField) {
        if (event->key() == Qt::Key_Escape && !m_searchField->text().isEmpty()) {
            m_searchField->clear();
            return true;
        }
        if (event->key() == Qt::Key_Down) {
            ListBox* box = m_shortcutList->model()->rowCount() > 0 ? m_shortcutList : m_reminderList;
            const bool none = box->selectedName().isEmpty();
            // Entering a list is the user's move, as a click on it is.
            box->setFocus(Qt::TabFocusReason);
            if (none && box->model()->rowCount() > 0) {
                box->setCurrentIndex(box->model()->index(0, 0));
                Q_EMIT rowChosen(box == m_shortcutList ? List::Shortcut : List::Reminder);
            }
            return true;
        }
        return false;
    }
    if (watched == m_shortcutList && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QString name = m_shortcutList->currentIndex().data().toString();
        if (!name.isEmpty())
            Q_EMIT copyWanted(name);
        return true;
    }
    if (startsSearch(event)) {
        m_searchField->setFocus(Qt::OtherFocusReason);
        m_searchField->insert(event->text());
        return true;
    }
    return false;
}

bool ListsPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && searchKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Enter && (watched == m_shortcutsLabel || watched == m_remindersLabel))
        Q_EMIT headerEntered();
    return QWidget::eventFilter(watched, event);
}
