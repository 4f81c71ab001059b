#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Rows of a fixed height of 29 (the Shortcut list).
class FixedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The Reminder list's rows: 29 high, each with the due or the not-yet-due mark in front of its
// name, as the row's ItemListModel::DueMarkRole says.
class ReminderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ReminderRowDelegate(QAbstractItemView* list, const QPixmap& dueMark, const QPixmap& notDueMark);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView* m_list;
    // Not-yet-due, due; pure red is masked out of each when it is first drawn.
    mutable QPixmap m_marks[2];
    mutable bool m_masked[2] = {false, false};
};
