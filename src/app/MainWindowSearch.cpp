// The search field above the lists, filtering both as the user types, and copying a shortcut row
// in one action (double click or Enter).

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/Snippets.h"
#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"
#include "platform/Guard.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include <functional>

namespace {

// Hands the key presses of the search field and the lists to the window's search.
class SearchKeys : public QObject {
public:
    SearchKeys(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handle)
        : QObject(parent)
        , m_handle(std::move(handle)) {}

protected:
    // A press that the handler takes ends here, so the watched widget never sees it. Other events,
    // and presses the handler declines, go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && m_handle(watched, static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> m_handle;
};

// Text that starts a search when typed into a list: no command keys, nothing unprintable.
bool startsSearch(const QKeyEvent* event) {
    // Shift is not in the mask, so a capital letter starts a search while Ctrl+C stays a command.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Arrow keys bring no text, and Enter brings a control character, so both stay with the list.
    // Space is left to it too.
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
}

} // namespace

// Needs the left column, both lists with their row models and the settings menu to exist already,
// since it hooks into each of them.
void MainWindow::buildSearch() {
    m_searchField = new QLineEdit(m_leftColumn);
    m_searchField->setPlaceholderText(QStringLiteral("Search (Ctrl+F)"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setToolTip(QStringLiteral("Type to filter both lists by name and text"));
    m_copiedLabel = new QLabel(m_leftColumn);
    m_copiedLabel->hide();
    if (auto* column = qobject_cast<QBoxLayout*>(m_leftColumn->layout())) {
        column->insertWidget(0, m_searchField);
        column->insertWidget(1, m_copiedLabel);
    }
    m_copiedTimer = new QTimer(this);
    // Starting a running timer begins its time again, so a second copy after 2 seconds keeps the
    // label up for 3 more.
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(3000);
    connect(m_copiedTimer, &QTimer::timeout, m_copiedLabel, &QWidget::hide);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    // Zero means the next turn of the event loop. A load that inserts 200 rows one by one restarts
    // the timer 200 times but filters once.
    m_searchTimer->setInterval(0);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { guarded([&] { applySearch(); }); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { guarded([&] { applySearch(); }); });
    // Rows loaded again come back unfiltered: filter them once the load is over.
    m_searchConnections = std::make_unique<QObject>();
    for (ItemListModel* model : {m_shortcutRows, m_reminderRows}) {
        const auto again = [this] {
            if (!m_searchField->text().isEmpty())
                m_searchTimer->start();
        };
        // The context is m_searchConnections, not the window, so destroying that object cuts these
        // links and leaves the window's others in place.
        connect(model, &QAbstractItemModel::rowsInserted, m_searchConnections.get(), again);
        connect(model, &QAbstractItemModel::rowsRemoved, m_searchConnections.get(), again);
        connect(model, &QAbstractItemModel::modelReset, m_searchConnections.get(), again);
    }

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        // With the old query selected, the next key typed replaces it.
        m_searchField->selectAll();
    });
    // One filter object serves the field and both lists; searchKey tells them apart by the watched
    // pointer.
    auto* keys = new SearchKeys(this, [this](QObject* watched, QKeyEvent* event) { return searchKey(watched, event); });
    for (QObject* watched : {static_cast<QObject*>(m_searchField), static_cast<QObject*>(m_shortcutList),
                             static_cast<QObject*>(m_reminderList)})
        watched->installEventFilter(keys);
    connect(m_shortcutList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& row) { copyShortcutRow(row.data().toString()); });

    m_hideAfterCopyingAction = m_settingsMenu->addAction(QStringLiteral("Hide after copying"));
    m_hideAfterCopyingAction->setCheckable(true);
    m_hideAfterCopyingAction->setChecked(UserSettings::readBool(HideAfterCopyingKey, false));
    // Connected after setChecked, so reading the stored value does not write it back.
    connect(m_hideAfterCopyingAction, &QAction::toggled, this,
            [](bool on) { guarded([&] { UserSettings::writeBool(HideAfterCopyingKey, on); }); });
    nameSearchControls();
}

void MainWindow::refreshSearchIndex() {
    // Taken before the read: if the store changes between the two, the older stamp is kept, and
    // the next search sees a difference and reads again.
    const QString stamp = m_store.stamp();
    if (stamp == m_searchIndexKey && !m_shortcutList->filter()->entriesStale() &&
        !m_reminderList->filter()->entriesStale())
        return;
    const ItemStore::Snapshot store = m_store.read();
    m_shortcutList->filter()->setEntries(Snippets::searchEntries(Snippets::shortcuts(store)));
    m_reminderList->filter()->setEntries(Snippets::searchEntries(Snippets::reminders(store)));
    // Kept last, so a read that throws leaves the old key and the next search tries again.
    m_searchIndexKey = stamp;
}

void MainWindow::applySearch() {
    const QString query = m_searchField->text();
    // A blank query needs no index, but it still goes to both filters below, so clearing the field
    // reaches them.
    if (!query.trimmed().isEmpty())
        refreshSearchIndex();
    // The selected row is the item on screen: it stays in sight, so the selection and the item
    // view never part.
    for (ListBox* list : {m_shortcutList, m_reminderList})
        list->filter()->setQuery(query, list->selectedName());
}

// Returns true when the key is used up here, which makes SearchKeys withhold it from the widget.
bool MainWindow::searchKey(QObject* watched, QKeyEvent* event) {
    if (watched == m_searchField) {
        if (event->key() == Qt::Key_Escape && !m_searchField->text().isEmpty()) {
            m_searchField->clear();
            return true;
        }
        if (event->key() == Qt::Key_Down) {
            // Goes by the rows left after filtering: with no shortcut and 3 reminders showing,
            // Down enters the reminders.
            ListBox* list = m_shortcutList->model()->rowCount() > 0 ? m_shortcutList : m_reminderList;
            // Read before the focus moves, so the test below goes by the selection the user had.
            // An existing selection is kept; otherwise the first row is chosen.
            const QString selected = list->selectedName();
            // Entering a list is the user's move, as a click on it is.
            list->setFocus(Qt::TabFocusReason);
            if (selected.isEmpty() && list->model()->rowCount() > 0) {
                list->setCurrentIndex(list->model()->index(0, 0));
                guarded([&] {
                    chooseRow(list == m_shortcutList ? ItemEditor::List::Shortcut : ItemEditor::List::Reminder);
                });
            }
            return true;
        }
        return false;
    }
    if (watched == m_shortcutList && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        copyShortcutRow(m_shortcutList->currentIndex().data().toString());
        return true;
    }
    // Only the lists get this far, as the field's keys have all returned above.
    if (startsSearch(event)) {
        m_searchField->setFocus(Qt::OtherFocusReason);
        // The typed character joins the query already there: "ab" and then "c" gives "abc" with
        // the cursor at the end. The textChanged signal then filters.
        m_searchField->insert(event->text());
        return true;
    }
    return false;
}

void MainWindow::copyShortcutRow(const QString& name) {
    const int row = m_shortcutList->filter()->shownRow(name);
    // Enter with no current row arrives as an empty name, and a row the filter does not show gives
    // a negative number; neither copies.
    if (name.isEmpty() || row < 0)
        return;
    const ItemEditor::Row wanted{ItemEditor::List::Shortcut, name};
    // Becomes true only once copyAllText has returned. Leaving the block earlier means no label,
    // no signal and no minimising.
    bool copied = false;
    guarded([&] {
        // An item already on screen is not chosen again, so it is copied as it stands there.
        if (m_editor.state().onScreen != wanted) {
            m_shortcutList->setCurrentIndex(m_shortcutList->model()->index(row, 0));
            chooseRow(ItemEditor::List::Shortcut);
        }
        // A row that could not be shown is not copied: Copy All copies the item on screen.
        if (m_editor.state().onScreen != wanted)
            return;
        copyAllText();
        copied = true;
    });
    if (!copied)
        return;
    m_copiedLabel->setText(QStringLiteral("Copied \u201C%1\u201D").arg(name));
    m_copiedLabel->show();
    m_copiedTimer->start();
    Q_EMIT copiedFromList(name);
    if (m_hideAfterCopyingAction->isChecked())
        // Into the tray where there is one (see changeEvent), else the task bar.
        showMinimized();
}
