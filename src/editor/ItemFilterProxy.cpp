#include "editor/ItemFilterProxy.h"

#include "editor/ItemListModel.h"

ItemFilterProxy::ItemFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent) {
    // The rows keep the model's order: nothing is sorted, and a changed row is filtered again.
    setDynamicSortFilter(true);
}

void ItemFilterProxy::setSourceModel(QAbstractItemModel* source) {
    if (sourceModel() != nullptr)
        disconnect(sourceModel(), nullptr, this, nullptr);
    m_items = qobject_cast<ItemListModel*>(source);
    QSortFilterProxyModel::setSourceModel(source);
    m_stale = true;
    if (source == nullptr)
        return;
    const auto stale = [this] { m_stale = true; };
    connect(source, &QAbstractItemModel::rowsInserted, this, stale);
    connect(source, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(source, &QAbstractItemModel::modelReset, this, stale);
    connect(source, &QAbstractItemModel::layoutChanged, this, stale);
}

void ItemFilterProxy::setEntries(const QList<SnippetSearch::Entry>& entries) {
    m_filter.setEntries(entries);
    m_entryOf.clear();
    m_entryOf.reserve(entries.size());
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        m_entryOf.insert(entries.at(i).name, i);
    m_stale = false;
}

void ItemFilterProxy::setQuery(const QString& query, const QString& kept) {
    const QStringList words = SnippetSearch::Filter::queryWords(query);
    m_query = query;
    m_kept.clear();
    if (!kept.isEmpty())
        m_kept.insert(kept);
    if (words.isEmpty() && m_words.isEmpty())
        return; // everything was in sight and stays so
    m_words = words;
    invalidateRowsFilter();
}

void ItemFilterProxy::keep(const QString& name) {
    if (name.isEmpty() || m_kept.contains(name))
        return;
    m_kept.insert(name);
    if (filtering() && shownRow(name) < 0)
        invalidateRowsFilter();
}

int ItemFilterProxy::sourceRow(int row) const {
    return mapToSource(index(row, 0)).row();
}

int ItemFilterProxy::shownRow(const QString& name) const {
    if (m_items == nullptr)
        return -1;
    const int row = m_items->rowOf(name);
    return row < 0 ? -1 : mapFromSource(m_items->index(row)).row();
}

int ItemFilterProxy::firstMatch() const {
    for (int row = 0; row < rowCount(); ++row)
        if (isMatch(row))
            return row;
    return -1;
}

bool ItemFilterProxy::isMatch(int row) const {
    if (row < 0 || row >= rowCount())
        return false;
    return m_words.isEmpty() || matchesName(index(row, 0).data().toString());
}

QVariant ItemFilterProxy::data(const QModelIndex& index, int role) const {
    if (role == KeptRole || role == Qt::ToolTipRole) {
        const bool kept = filtering() && index.isValid() && !isMatch(index.row());
        if (role == KeptRole)
            return kept;
        if (kept)
            return QStringLiteral("Being edited: shown although it does not match the search");
    }
    return QSortFilterProxyModel::data(index, role);
}

bool ItemFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_words.isEmpty())
        return true;
    const QString name = m_items != nullptr ? m_items->nameAt(sourceRow)
                                            : sourceModel()->index(sourceRow, 0, sourceParent).data().toString();
    return m_kept.contains(name) || matchesName(name);
}

bool ItemFilterProxy::matchesName(const QString& name) const {
    const auto entry = m_entryOf.constFind(name);
    if (entry != m_entryOf.constEnd())
        return m_filter.matches(*entry, m_words);
    // Not covered by the texts yet: the name alone decides.
    SnippetSearch::Filter byName;
    byName.setEntries({{name, QString()}});
    return byName.matches(0, m_words);
}
