#pragma once

#include <QStyledItemDelegate>

class TfmCopy;

// Rows of a fixed height of 29 (the Shortcut list).
class FixedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The Reminder list's rows, measured and drawn by the window's handlers.
class ReminderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReminderRowDelegate(TfmCopy* window);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TfmCopy* m_window;
};
