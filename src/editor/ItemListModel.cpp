/*
 * Keeps a list's names and due details in two parallel lists, m_names and m_dues, where one index
 * means the same row in both, so rows are added, removed and moved in the two together. These
 * changes run between the begin and end calls that tell views and proxies what happens. Lookups by
 * name go through m_rowOf, which rowOf() builds when it is needed and which is marked invalid once
 * row numbers shift.
 */
#include "editor/ItemListModel.h"

#include <QDateTime>

ItemListModel::ItemListModel(QObject* parent)
    : QAbstractListModel(parent) {}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_names.at(row);
    case DueRole: {
        const Due& due = m_dues.at(row);
        if (!due.date.isValid())
            return {};
        // A date without a time reads as midnight, 00:00 of that day.
        return QDateTime(due.date, due.time.isValid() ? due.time : QTime(0, 0));
    }
    case DueMarkRole: {
        const signed char mark = m_dues.at(row).mark;
        // Three states come out of one number: -1 gives an empty QVariant, 0 gives false and 1
        // gives true.
        return mark < 0 ? QVariant() : QVariant(mark > 0);
    }
    case RecurrenceRole:
        return m_dues.at(row).recurrence;
    default:
        return {};
    }
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(DueRole, "due");
    names.insert(DueMarkRole, "dueMark");
    names.insert(RecurrenceRole, "recurrence");
    return names;
}

QString ItemListModel::nameAt(int row) const {
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}

int ItemListModel::rowOf(const QString& name) const {
    if (!m_rowOfValid) {
        m_rowOf.clear();
        m_rowOf.reserve(m_names.size());
        // Runs backwards because insert() replaces the value of a key already there: with the
        // names a, b, a, row 2 is stored for a first and then replaced by row 0.
        for (qsizetype row = m_names.size() - 1; row >= 0; --row)
            m_rowOf.insert(m_names.at(row), static_cast<int>(row));
        m_rowOfValid = true;
    }
    return m_rowOf.value(name, -1);
}

void ItemListModel::setNames(const QStringList& names) {
    beginResetModel();
    m_names = names;
    m_dues = QList<Due>(names.size());
    m_rowOfValid = false;
    endResetModel();
}

void ItemListModel::setReminders(const QList<Catalog::ReminderRow>& reminders) {
    beginResetModel();
    m_names.clear();
    m_dues.clear();
    m_names.reserve(reminders.size());
    m_dues.reserve(reminders.size());
    for (const Catalog::ReminderRow& reminder : reminders) {
        m_names.append(reminder.name);
        m_dues.append(
            {static_cast<signed char>(reminder.due ? 1 : 0), reminder.dueDate, reminder.dueTime, reminder.recurrence});
    }
    m_rowOfValid = false;
    endResetModel();
}

void ItemListModel::appendRow(const QString& name, std::optional<bool> dueMark) {
    const int row = static_cast<int>(m_names.size());
    beginInsertRows({}, row, row);
    m_names.append(name);
    m_dues.append({static_cast<signed char>(dueMark ? (*dueMark ? 1 : 0) : -1), {}, {}, {}});
    // A duplicate name must not take the place of its first row, and an invalid index is left for
    // rowOf() to rebuild.
    if (m_rowOfValid && !m_rowOf.contains(name))
        m_rowOf.insert(name, row);
    endInsertRows();
}

bool ItemListModel::removeName(const QString& name) {
    const int row = rowOf(name);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    m_names.removeAt(row);
    m_dues.removeAt(row);
    m_rowOfValid = false;
    endRemoveRows();
    return true;
}

bool ItemListModel::setDue(const QString& name, bool dueMark, const QDate& date, const QTime& time,
                           const QString& recurrence) {
    const int row = rowOf(name);
    if (row < 0)
        return false;
    // Neither the name nor the row number changes, so m_rowOf stays valid.
    m_dues[row] = {static_cast<signed char>(dueMark ? 1 : 0), date, time, recurrence};
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {DueRole, DueMarkRole, RecurrenceRole});
    return true;
}

void ItemListModel::placeByDue(const QString& name) {
    const int row = rowOf(name);
    if (row < 0 || !m_dues.at(row).date.isValid())
        return;
    const Due& due = m_dues.at(row);
    const DateTimeText::WallClock when{due.date, due.time};
    // The first other row that comes after this one; the rest are in order already.
    int before = 0;
    // Rows without a valid date never stop the search; when no row comes after this one, before
    // ends at the row count and the row goes last.
    for (; before < m_names.size(); ++before) {
        if (before == row)
            continue;
        const Due& other = m_dues.at(before);
        if (other.date.isValid() &&
            Catalog::dueLess(when, name, DateTimeText::WallClock{other.date, other.time}, m_names.at(before)))
            break;
    }
    // The row is already in its place; beginMoveRows() refuses a move to such a destination.
    if (before == row || before == row + 1)
        return;
    beginMoveRows({}, row, row, {}, before);
    // beginMoveRows() counts the destination with the row still in place, move() with it taken
    // out: from row 1 to before row 3, the new index is 2.
    const int to = before > row ? before - 1 : before;
    m_names.move(row, to);
    m_dues.move(row, to);
    m_rowOfValid = false;
    endMoveRows();
}
