#include "app/RowDelegates.h"

#include "app/ListBox.h"
#include "app/TfmCopy.h"

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(29);
    return size;
}

ReminderRowDelegate::ReminderRowDelegate(TfmCopy* window)
    : QStyledItemDelegate(window)
    , m_window(window) {}

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int height = 29;
    m_window->ReminderMeasureItem(m_window->Reminder, index.row(), height);
    return {QStyledItemDelegate::sizeHint(option, index).width() + 32, height};
}

void ReminderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    m_window->ReminderDrawItem(painter, index.row(), option.rect, option.state);
}
