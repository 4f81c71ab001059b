#include "editor/ItemFilterProxy.h"

#include "editor/ItemListModel.h"

#include <algorithm>

namespace {

// How many earlier queries' matches are kept to narrow from: enough for a backspace over a word.
constexpr qsizetype kEarlierKept = 8;

} // namespace

ItemFilterProxy::ItemFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent) {
    // The rows keep the model's order: nothing is sorted, and a changed row is filtered again.
    setDynamicSortFilter(true);
}

void ItemFilterProxy::setSourceModel(QAbstractItemModel* source) {
    if (sourceModel() != nullptr)
        disconnect(sourceModel(), nullptr, this, nullptr);
    m_items = qobject_cast<ItemListModel*>(source);
    m_stale = true;
    forgetMatches();
    // Connected before the base class connects its own: what is worked out per row follows the
    // rows before the base class filters the rows that came.
    if (source != nullptr) {
        connect(source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { rowsInsertedAt(first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { rowsRemovedAt(first, last); });
        connect(source, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex&, int first, int last, const QModelIndex&, int before) {
                    rowsMovedAt(first, last, before);
                });
        for (auto reset : {&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset})
            connect(source, reset, this, [this] {
                m_stale = true;
                forgetMatches();
            });
        for (auto changed : {&QAbstractItemModel::layoutAboutToBeChanged, &QAbstractItemModel::layoutChanged})
            connect(source, changed, this, [this] {
                m_stale = true;
                forgetMatches();
            });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            if (filtering())
                matchRows();
        });
    }
    QSortFilterProxyModel::setSourceModel(source);
}

ItemFilterProxy::Entries::Entries(const QList<SnippetSearch::Entry>& entries) {
    filter.setEntries(entries);
    entryOf.reserve(entries.size());
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        entryOf.insert(entries.at(i).name, i);
}

void ItemFilterProxy::setPrepared(Entries entries) {
    m_entries = std::move(entries);
    m_stale = false;
    forgetMatches();
}

void ItemFilterProxy::setEntry(const SnippetSearch::Entry& entry) {
    const auto known = m_entries.entryOf.constFind(entry.name);
    const bool isNew = known == m_entries.entryOf.constEnd();
    const qsizetype at = isNew ? m_entries.filter.size() : *known;
    m_entries.filter.setEntry(at, entry);
    m_earlier.clear();
    if (isNew)
        m_entries.entryOf.insert(entry.name, at);
    // The rows of that name take the entry; what they match follows when it is known.
    const int rows = static_cast<int>(m_entryOfRow.size());
    for (int row = 0; row < rows; ++row) {
        if (m_entryOfRow[size_t(row)] != at && (m_entryOfRow[size_t(row)] >= 0 || nameOf(row) != entry.name))
            continue;
        m_entryOfRow[size_t(row)] = at;
        if (!m_perRow)
            continue;
        m_matched[size_t(row)] = rowMatches(row) ? 1 : 0;
        const char accepted = m_matched[size_t(row)] || m_kept.contains(entry.name) ? 1 : 0;
        // The rows in sight follow at the next query.
        m_shownBehind = m_shownBehind || accepted != m_accepted[size_t(row)];
        m_accepted[size_t(row)] = accepted;
    }
}

void ItemFilterProxy::setQuery(const QString& query, const QString& kept) {
    const QStringList words = SnippetSearch::Filter::queryWords(query);
    m_query = query;
    QSet<QString> keep;
    if (!kept.isEmpty())
        keep.insert(kept);
    const bool wasFiltering = filtering();
    if (words.isEmpty() && !wasFiltering) {
        m_kept = keep;
        return; // everything was in sight and stays so
    }
    const bool sameWords = words == m_words;
    m_words = words;
    m_wordBytes = SnippetSearch::Filter::wordBytes(words);
    m_kept = keep;
    if (!filtering()) {
        m_perRow = false;
        m_shownBehind = false;
        invalidate();
        return;
    }
    // With the same rows and words only the kept rows can differ.
    std::vector<char> before;
    const bool known = wasFiltering && m_perRow;
    if (known)
        before = m_accepted;
    if (known && sameWords)
        acceptKept();
    else
        matchRows();
    if (known && before == m_accepted && !m_shownBehind)
        return; // nothing comes into sight or goes
    m_shownBehind = false;
    // One change of the rows in sight: a removal and an insertion for every stretch of rows that
    // comes or goes would cost as much again for each stretch.
    invalidate();
}

void ItemFilterProxy::keep(const QString& name) {
    if (name.isEmpty() || m_kept.contains(name))
        return;
    m_kept.insert(name);
    if (!filtering())
        return;
    if (m_perRow)
        markKept(name);
    if (shownRow(name) < 0)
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
    if (m_words.isEmpty())
        return true;
    const int source = sourceRow(row);
    if (m_perRow && source >= 0 && source < int(m_matched.size()))
        return m_matched[size_t(source)] != 0;
    return rowMatches(source);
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

QString ItemFilterProxy::nameOf(int sourceRow) const {
    return m_items != nullptr ? m_items->nameAt(sourceRow) : sourceModel()->index(sourceRow, 0).data().toString();
}

bool ItemFilterProxy::rowMatches(int sourceRow) const {
    const qsizetype entry = sourceRow < qsizetype(m_entryOfRow.size()) ? m_entryOfRow[size_t(sourceRow)]
                                                                       : m_entries.entryOf.value(nameOf(sourceRow), -1);
    if (entry >= 0)
        return m_entries.filter.matches(entry, m_wordBytes);
    // Not covered by the texts yet: the name alone decides.
    return SnippetSearch::Filter::nameMatches(nameOf(sourceRow), m_wordBytes);
}

bool ItemFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_words.isEmpty() || sourceParent.isValid())
        return true;
    if (m_perRow && sourceRow < int(m_accepted.size()))
        return m_accepted[size_t(sourceRow)] != 0;
    // Rows not worked out yet (the source is changing): one at a time.
    const QString name = nameOf(sourceRow);
    if (m_kept.contains(name))
        return true;
    const qsizetype entry = m_entries.entryOf.value(name, -1);
    return entry >= 0 ? m_entries.filter.matches(entry, m_wordBytes)
                      : SnippetSearch::Filter::nameMatches(name, m_wordBytes);
}

void ItemFilterProxy::mapEntries() {
    const int rows = sourceModel() != nullptr ? sourceModel()->rowCount() : 0;
    m_entryOfRow.assign(size_t(rows), -1);
    for (int row = 0; row < rows; ++row)
        m_entryOfRow[size_t(row)] = m_entries.entryOf.value(nameOf(row), -1);
}

void ItemFilterProxy::matchRows() {
    m_perRow = false;
    const int rows = sourceModel() != nullptr ? sourceModel()->rowCount() : 0;
    if (m_entryOfRow.size() != size_t(rows))
        mapEntries();
    // The newest earlier query whose matches hold every match of this one.
    const std::vector<char>* narrowed = nullptr;
    for (qsizetype i = 0; i < m_earlier.size(); ++i) {
        const Earlier& earlier = m_earlier.at(i);
        if (earlier.matched.size() != size_t(rows) || !SnippetSearch::narrows(m_wordBytes, earlier.words))
            continue;
        if (earlier.words == m_wordBytes) {
            m_matched = earlier.matched;
            m_earlier.move(i, 0);
            narrowed = nullptr;
            m_perRow = true;
            break;
        }
        narrowed = &earlier.matched;
        break;
    }
    if (!m_perRow) {
        m_perRow = true; // the entries of the rows are known from here on
        m_matched.assign(size_t(rows), 0);
        for (int row = 0; row < rows; ++row)
            if (narrowed == nullptr || (*narrowed)[size_t(row)])
                m_matched[size_t(row)] = rowMatches(row) ? 1 : 0;
        m_earlier.prepend({m_wordBytes, m_matched});
        if (m_earlier.size() > kEarlierKept)
            m_earlier.removeLast();
    }
    acceptKept();
}

void ItemFilterProxy::acceptKept() {
    m_accepted = m_matched;
    for (const QString& kept : std::as_const(m_kept))
        markKept(kept);
}

void ItemFilterProxy::markKept(const QString& name) {
    // A plain comparison of every name: most differ in length, and a name may have several rows.
    const QStringList& names = m_items != nullptr ? m_items->names() : QStringList();
    for (qsizetype row = 0; row < qsizetype(m_accepted.size()); ++row)
        if (m_items != nullptr ? names.at(row) == name : nameOf(int(row)) == name)
            m_accepted[size_t(row)] = 1;
}

void ItemFilterProxy::rowsInsertedAt(int first, int last) {
    m_stale = true;
    m_earlier.clear();
    if (!m_perRow || first > int(m_matched.size())) {
        forgetMatches();
        return;
    }
    const auto at = [first](auto& rows) { return rows.begin() + first; };
    const size_t count = size_t(last) - size_t(first) + 1;
    m_entryOfRow.insert(at(m_entryOfRow), count, -1);
    m_matched.insert(at(m_matched), count, 0);
    m_accepted.insert(at(m_accepted), count, 0);
    for (int row = first; row <= last; ++row) {
        const QString name = nameOf(row);
        m_entryOfRow[size_t(row)] = m_entries.entryOf.value(name, -1);
        m_matched[size_t(row)] = filtering() && rowMatches(row) ? 1 : 0;
        m_accepted[size_t(row)] = m_matched[size_t(row)] || m_kept.contains(name) ? 1 : 0;
    }
}

void ItemFilterProxy::rowsRemovedAt(int first, int last) {
    m_stale = true;
    m_earlier.clear();
    if (!m_perRow || last >= int(m_matched.size())) {
        forgetMatches();
        return;
    }
    for (auto* rows : {&m_matched, &m_accepted})
        rows->erase(rows->begin() + first, rows->begin() + last + 1);
    m_entryOfRow.erase(m_entryOfRow.begin() + first, m_entryOfRow.begin() + last + 1);
}

void ItemFilterProxy::rowsMovedAt(int first, int last, int before) {
    m_earlier.clear();
    if (!m_perRow || last >= int(m_matched.size()) || before > int(m_matched.size())) {
        forgetMatches();
        return;
    }
    // What was worked out moves with the rows (a Reminder row goes where its new due puts it).
    const auto move = [first, last, before](auto& rows) {
        if (before > last + 1)
            std::rotate(rows.begin() + first, rows.begin() + last + 1, rows.begin() + before);
        else if (before < first)
            std::rotate(rows.begin() + before, rows.begin() + first, rows.begin() + last + 1);
    };
    move(m_entryOfRow);
    move(m_matched);
    move(m_accepted);
}

void ItemFilterProxy::forgetMatches() {
    m_perRow = false;
    m_entryOfRow.clear();
    m_matched.clear();
    m_accepted.clear();
    m_earlier.clear();
}
