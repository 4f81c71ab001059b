#pragma once

#include "editor/Catalog.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

// The rows of one list of the main window (or of the quick picker): each row an item's name, and
// for a reminder its due and its due mark. The list views show this model (through the search's
// ItemFilterProxy); nothing reads rows back from a widget.
//
// Rows change one at a time (a Save appends or marks one, a delete removes one) or all at once
// when the list is loaded; the model keeps its own order and never sorts.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // A reminder's due, the local wall-clock time its due text names; none for a shortcut or
        // a row whose due is not known yet.
        DueRole = Qt::UserRole + 1,
        // The row's mark: true for the due mark, false for the not-yet-due mark; none: no mark.
        DueMarkRole,
        // A recurring reminder's mark ("weekly", "monthly", "yearly"); empty for one due once.
        RecurrenceRole,
    };

    explicit ItemListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The names in row order; shared, so taking them costs nothing.
    const QStringList& names() const { return m_names; }
    QString nameAt(int row) const;
    // The first row of that name, or -1.
    int rowOf(const QString& name) const;
    bool contains(const QString& name) const { return rowOf(name) >= 0; }

    // Every row anew: names without a mark (shortcuts), or reminders with their due and mark.
    void setNames(const QStringList& names);
    void setReminders(const QList<Catalog::ReminderRow>& reminders);
    // One row more at the end, with a mark or none.
    void appendRow(const QString& name, std::optional<bool> dueMark = std::nullopt);
    // The first row of that name goes; false when there is none.
    bool removeName(const QString& name);
    // A row's mark and due as written just now; false when there is no row of that name.
    bool setDue(const QString& name, bool dueMark, const QDate& date = {}, const QTime& time = {},
                const QString& recurrence = {});
    // The row of that name moves to where its due puts it among the others (Catalog::dueLess),
    // as a load would list it; a row whose due is not known stays.
    void placeByDue(const QString& name);

private:
    struct Due {
        signed char mark = -1; // -1 none, 0 not yet due, 1 due
        QDate date;
        QTime time;
        QString recurrence;
    };

    QStringList m_names;
    QList<Due> m_dues;
    // The first row of each name, made when first asked for after the rows moved.
    mutable QHash<QString, int> m_rowOf;
    mutable bool m_rowOfValid = false;
};
