// The search field above the lists, filtering both as the user types, and copying a shortcut row
// in one action (double click or Enter).

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/Snippets.h"
#include "platform/Guard.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QHash>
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
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
}

int firstShownRow(const ListBox* list) {
    for (int row = 0; row < list->count(); ++row)
        if (!list->isRowHidden(row))
            return row;
    return -1;
}

} // namespace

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
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(3000);
    connect(m_copiedTimer, &QTimer::timeout, m_copiedLabel, &QWidget::hide);

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(0);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { guarded([&] { applySearch(); }); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { guarded([&] { applySearch(); }); });
    // Rows loaded again come back unfiltered: filter them once the load is over.
    m_searchConnections = std::make_unique<QObject>();
    for (ListBox* list : {m_shortcutList, m_reminderList}) {
        QAbstractItemModel* model = list->model();
        const auto again = [this] {
            m_searchIndexKey.clear();
            if (!m_searchField->text().isEmpty())
                m_searchTimer->start();
        };
        connect(model, &QAbstractItemModel::rowsInserted, m_searchConnections.get(), again);
        connect(model, &QAbstractItemModel::rowsRemoved, m_searchConnections.get(), again);
        connect(model, &QAbstractItemModel::modelReset, m_searchConnections.get(), again);
        connect(model, &QAbstractItemModel::dataChanged, m_searchConnections.get(), again);
    }

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_searchField->setFocus(Qt::ShortcutFocusReason);
        m_searchField->selectAll();
    });
    auto* keys = new SearchKeys(this, [this](QObject* watched, QKeyEvent* event) { return searchKey(watched, event); });
    for (QObject* watched : {static_cast<QObject*>(m_searchField), static_cast<QObject*>(m_shortcutList),
                             static_cast<QObject*>(m_reminderList)})
        watched->installEventFilter(keys);
    connect(m_shortcutList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { copyShortcutRow(m_shortcutList->row(item)); });

    m_hideAfterCopyingAction = m_settingsMenu->addAction(QStringLiteral("Hide after copying"));
    m_hideAfterCopyingAction->setCheckable(true);
    m_hideAfterCopyingAction->setChecked(UserSettings::readBool(HideAfterCopyingKey, false));
    connect(m_hideAfterCopyingAction, &QAction::toggled, this,
            [](bool on) { guarded([&] { UserSettings::writeBool(HideAfterCopyingKey, on); }); });
    nameSearchControls();
}

void MainWindow::refreshSearchIndex() {
    const QString key =
        QStringLiteral("%1/%2/%3").arg(m_store.stamp()).arg(m_shortcutList->count()).arg(m_reminderList->count());
    if (key == m_searchIndexKey && m_shortcutFilter && m_reminderFilter)
        return;
    const ItemStore::Snapshot store = m_store.read();
    // The rows are what the filters cover, in their order; the store gives each row its text.
    const auto build = [](const ListBox* list, const QList<Snippets::Item>& items) {
        QHash<QString, SnippetSearch::Entry> byName;
        for (const Snippets::Item& item : items)
            byName.insert(item.name, Snippets::searchEntry(item));
        QList<SnippetSearch::Entry> entries;
        entries.reserve(list->count());
        for (int row = 0; row < list->count(); ++row) {
            const QString name = list->item(row)->text();
            entries.append(byName.value(name, SnippetSearch::Entry{name, QString()}));
        }
        auto filter = std::make_unique<SnippetSearch::Filter>();
        filter->setEntries(entries);
        return filter;
    };
    m_shortcutFilter = build(m_shortcutList, Snippets::shortcuts(store));
    m_reminderFilter = build(m_reminderList, Snippets::reminders(store));
    m_searchIndexKey = key;
}

void MainWindow::applySearch() {
    const QString query = m_searchField->text();
    if (query.trimmed().isEmpty()) {
        for (ListBox* list : {m_shortcutList, m_reminderList})
            for (int row = 0; row < list->count(); ++row)
                list->setRowHidden(row, false);
        return;
    }
    refreshSearchIndex();
    const QStringList words = SnippetSearch::Filter::queryWords(query);
    for (const auto& [list, filter] :
         {std::pair{m_shortcutList, m_shortcutFilter.get()}, std::pair{m_reminderList, m_reminderFilter.get()}}) {
        // The selected row is the item on screen: it stays in sight, so the selection and the item
        // view never part.
        const int selected = list->selectedRow();
        list->setUpdatesEnabled(false);
        for (int row = 0; row < list->count(); ++row)
            list->setRowHidden(row, row != selected && !(row < filter->size() && filter->matches(row, words)));
        list->setUpdatesEnabled(true);
    }
}

bool MainWindow::searchKey(QObject* watched, QKeyEvent* event) {
    if (watched == m_searchField) {
        if (event->key() == Qt::Key_Escape && !m_searchField->text().isEmpty()) {
            m_searchField->clear();
            return true;
        }
        if (event->key() == Qt::Key_Down) {
            ListBox* list = firstShownRow(m_shortcutList) >= 0 ? m_shortcutList : m_reminderList;
            const int selected = list->selectedRow();
            // Entering a list is the user's move, as a click on it is.
            list->setFocus(Qt::TabFocusReason);
            if (selected < 0 || list->isRowHidden(selected)) {
                const int row = firstShownRow(list);
                if (row >= 0) {
                    list->setCurrentRow(row);
                    guarded([&] {
                        chooseRow(list == m_shortcutList ? ItemEditor::List::Shortcut : ItemEditor::List::Reminder);
                    });
                }
            }
            return true;
        }
        return false;
    }
    if (watched == m_shortcutList && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        copyShortcutRow(m_shortcutList->currentRow());
        return true;
    }
    if (startsSearch(event)) {
        m_searchField->setFocus(Qt::OtherFocusReason);
        m_searchField->insert(event->text());
        return true;
    }
    return false;
}

void MainWindow::copyShortcutRow(int row) {
    if (row < 0 || row >= m_shortcutList->count())
        return;
    const QString name = m_shortcutList->item(row)->text();
    const ItemEditor::Row wanted{ItemEditor::List::Shortcut, name};
    bool copied = false;
    guarded([&] {
        if (m_editor.state().onScreen != wanted) {
            m_shortcutList->setCurrentRow(row);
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
