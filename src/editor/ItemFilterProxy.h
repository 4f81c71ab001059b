#pragma once

#include "search/SnippetSearch.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <vector>

class ItemListModel;

// The rows of an ItemListModel that match what the user typed: the search field's filter over
// each list of the main window, and the quick picker's. The matching is SnippetSearch::Filter's,
// over each row's name and readable text; a query changes the filter once, with no call per row
// from outside.
//
// The texts come with setEntries(), by name, or one at a time with setEntry(); a row whose name
// they do not cover (one added since) matches by its name alone until they come. Rows can be kept
// in sight whatever the query (the item being edited): until the next query. A kept row that does
// not match says so (an italic font and a tooltip), so it is never taken for a match.
//
// A query works out which rows match once, for every row (typing on only looks again at the rows
// the last keys found), and then shows them in one change of the rows in sight.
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

    // The names and texts folded for the filter; made on any thread, shared when copied.
    class Entries {
    public:
        Entries() = default;
        explicit Entries(const QList<SnippetSearch::Entry>& entries);
        qsizetype size() const { return filter.size(); }

    private:
        friend class ItemFilterProxy;
        SnippetSearch::Filter filter;
        QHash<QString, qsizetype> entryOf; // name -> entry of filter, the first one of a name
    };
    // The name and readable text of each item, in any order.
    void setEntries(const QList<SnippetSearch::Entry>& entries) { setPrepared(Entries(entries)); }
    // The same, folded already (off the GUI thread, or another filter's).
    void setPrepared(Entries entries);
    const Entries& entries() const { return m_entries; }
    // One item's name and readable text, as written just now.
    void setEntry(const SnippetSearch::Entry& entry);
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
    QString nameOf(int sourceRow) const;
    // Whether a row matches the words by its entry (or its name, without one); kept rows aside.
    bool rowMatches(int sourceRow) const;
    // Works out m_accepted for every row (from the last matches when the words narrow them).
    void matchRows();
    void acceptKept();
    void markKept(const QString& name);
    void rowsInsertedAt(int first, int last);
    void rowsRemovedAt(int first, int last);
    void rowsMovedAt(int first, int last, int before);
    void forgetMatches();
    // The entries of every row afresh (after the rows or the entries changed as a whole).
    void mapEntries();

    ItemListModel* m_items = nullptr;
    Entries m_entries;
    bool m_stale = true;
    QString m_query;
    QStringList m_words;
    QList<QByteArray> m_wordBytes;
    QSet<QString> m_kept;

    // Per source row: its entry (-1: none), and for the current words whether it matches
    // (m_matched) and whether it is in sight (m_accepted: matched or kept). Valid while m_perRow;
    // rows that come or go are followed, a reset or a new set of entries forgets them.
    std::vector<qsizetype> m_entryOfRow;
    std::vector<char> m_matched;
    std::vector<char> m_accepted;
    bool m_perRow = false;
    bool m_shownBehind = false; // m_accepted changed since the rows in sight were filtered
    // The last queries' matches, newest first: a query they narrow looks only at their rows.
    struct Earlier {
        QList<QByteArray> words;
        std::vector<char> matched;
    };
    QList<Earlier> m_earlier;
};
