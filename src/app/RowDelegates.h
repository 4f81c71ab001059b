#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class QLabel;
class QListWidget;

// Rows of a fixed height of 29 (the Shortcut list).
class FixedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The Reminder list's rows: 29 high, each with the due or the not-yet-due mark in front of its
// name, as the row's DueRole says.
class ReminderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A row's data under this role: whether it was due when the list was loaded.
    static constexpr int DueRole = Qt::UserRole + 1;

    // The marks are the pictures of the two hidden labels.
    ReminderRowDelegate(QListWidget* list, const QLabel* dueMark, const QLabel* notDueMark);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QListWidget* m_list;
    const QLabel* m_marks[2];         // not-yet-due, due
    mutable QPixmap m_maskedMarks[2]; // the same with pure red masked out, made when first drawn
};
