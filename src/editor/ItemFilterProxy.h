#pragma once

#include "search/SnippetSearch.h"

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>

class ItemListModel;

// The rows of an ItemListModel that match what the user typed: the search field's filter over
// each list of the main window, and the quick picker's. The matching is SnippetSearch::Filter's,
// over each row's name and readable text; a query changes the filter once, with no call per row
// from outside.
//
// The texts come with setEntries(), by name; a row whose name they do not cover (one added since)
// matches by its name alone until they come again. Rows can be kept in sight whatever the query
// (the item being edited): until the next query. A kept row that does not match says so (an
// italic font and a tooltip), so it is never taken for a match.
class ItemFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Role {
        // True for a row in sight only because it is kept (the item being edited), not a match.
        KeptRole = Qt::UserRole + 16,
    };

    explicit ItemFilterProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    ItemListModel* items() const { return m_items; }

    // The name and readable text of each item, in any order.
    void setEntries(const QList<SnippetSearch::Entry>& entries);
    // The rows changed since the entries were given (or none were): the texts may be out of date.
    bool entriesStale() const { return m_stale; }

    // Filters by the query; `kept` (when given) stays in sight whatever it holds.
    void setQuery(const QString& query, const QString& kept = {});
    const QString& query() const { return m_query; }
    bool filtering() const { return !m_words.isEmpty(); }
    // One row more kept in sight until the next query.
    void keep(const QString& name);

    // The source row of a row in sight, and the row in sight of a name (-1 when filtered out).
    int sourceRow(int row) const;
    int shownRow(const QString& name) const;
    // The first row in sight that matches the query (a kept row that does not match is skipped);
    // -1 when none does.
    int firstMatch() const;
    // Whether a row in sight is there because it matches, not only because it is kept.
    bool isMatch(int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool matchesName(const QString& name) const;

    ItemListModel* m_items = nullptr;
    SnippetSearch::Filter m_filter;
    QHash<QString, qsizetype> m_entryOf; // name -> entry of m_filter
    bool m_stale = true;
    QString m_query;
    QStringList m_words;
    QSet<QString> m_kept;
};
