#include "app/RowDelegates.h"

#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"

#include <QAbstractItemView>
#include <QPainter>

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(29);
    return size;
}

void FixedRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The item being edited, kept in sight although the search does not match it.
    if (index.data(ItemFilterProxy::KeptRole).toBool())
        option->font.setItalic(true);
}

ReminderRowDelegate::ReminderRowDelegate(QAbstractItemView* list, const QPixmap& dueMark, const QPixmap& notDueMark)
    : QStyledItemDelegate(list)
    , m_list(list)
    , m_marks{notDueMark, dueMark} {}

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width() + 32, 29};
}

void ReminderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid())
        return;
    const QRect& rect = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = m_list->palette();
    const QColor brush = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor ink = selected ? palette.color(QPalette::HighlightedText) : QColor(Qt::black);
    painter->save();
    painter->fillRect(rect, brush);

    int textLeft = rect.left();
    const QVariant mark = index.data(ItemListModel::DueMarkRole);
    if (mark.isValid()) {
        const int which = mark.toBool() ? 1 : 0;
        QPixmap& picture = m_marks[which];
        if (!m_masked[which]) {
            // Pure red in a mark is drawn in the row's colour.
            picture.setMask(picture.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor));
            m_masked[which] = true;
        }
        painter->drawPixmap(rect.left() + 2, rect.top() + 2, picture);
        textLeft = rect.left() + picture.width() + 8;
    }
    QFont font = m_list->font();
    font.setItalic(index.data(ItemFilterProxy::KeptRole).toBool());
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(QRect(textLeft, rect.top(), rect.right() - textLeft, rect.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    painter->restore();
}
