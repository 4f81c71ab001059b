/*
 * Draws and measures the rows of the two lists, and decides when a row's tooltip must show its
 * whole text. The plain rows leave the painting to Qt and adjust its height and font. The two-line
 * rows are painted here: sizeHint, linesOf and dueFont settle the geometry that paint draws into
 * and that helpEvent measures against, so a change to one of them has to be carried through to the
 * others.
 */
#include "app/RowDelegates.h"

#include "app/FieldColours.h"
#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/DateTimeText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// The whole text of a row as its tooltip when the row shows less of it; otherwise the list's own
// hint (the event goes on to the list).
bool showWholeText(QHelpEvent* event, QAbstractItemView* view, bool cut, const QString& whole) {
    if (event->type() != QEvent::ToolTip || !cut)
        return false;
    QToolTip::showText(event->globalPos(), whole, view);
    return true;
}

} // namespace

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

bool FixedRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (!index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The option is filled in on a copy, so the text and the font measured here include the
    // italics of a kept row.
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QStyle* style = view->style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view);
    // The style leaves a margin on each side of the text inside its rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // The margin comes off both sides: with a text rectangle of 200 and a margin of 3, a name
    // wider than 194 counts as cut.
    const bool cut = row.fontMetrics.horizontalAdvance(row.text) > text.width() - 2 * margin;
    return showWholeText(event, view, cut, row.text) || QStyledItemDelegate::helpEvent(event, view, option, index);
}

// The marks are stored not-yet-due first, so that the row's due flag, as 0 or 1, is the index of
// its picture.
ReminderRowDelegate::ReminderRowDelegate(QAbstractItemView* list, const QPixmap& dueMark, const QPixmap& notDueMark)
    : QStyledItemDelegate(list)
    , m_list(list)
    , m_marks{notDueMark, dueMark} {}

// Scales the list's font to 11/20 of its size, with a floor of 11 pixels or 8 points: 30 pixels
// give 16 in whole numbers, and 16 pixels give 8, raised to 11. A font set in points reports a
// pixel size of -1, hence the second branch.
QFont ReminderRowDelegate::dueFont() const {
    QFont font = m_list->font();
    font.setBold(false);
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(11, font.pixelSize() * 11 / 20));
    else
        font.setPointSizeF(std::max(8.0, font.pointSizeF() * 0.55));
    return font;
}

// Builds the line from the row's due and today's date on the platform's clock. Without a valid due
// the line is empty, even if the row has a recurrence.
QString ReminderRowDelegate::dueLine(const QModelIndex& index) {
    const QDateTime due = index.data(ItemListModel::DueRole).toDateTime();
    if (!due.isValid())
        return {};
    QString line = DueSummary::shortDue({due.date(), due.time()}, Platform::clock().now().date());
    const QString recurrence = index.data(ItemListModel::RecurrenceRole).toString();
    if (!recurrence.isEmpty())
        line += QStringLiteral("  \u21BB ") + recurrence;
    return line;
}

// Splits a row into its two text rectangles, for painting and for the tooltip test alike. The due
// line starts 2 pixels inside the name line: in a row with its top at 0 and its bottom at 44, the
// name takes 0 to 28 and the due starts at 27 with a height of 17. A row without a mark starts its
// text at the left edge; both kinds of mark are given the width of the first picture.
ReminderRowDelegate::Lines ReminderRowDelegate::linesOf(const QRect& row, const QModelIndex& index) const {
    int textLeft = row.left();
    if (index.data(ItemListModel::DueMarkRole).isValid())
        textLeft = row.left() + m_marks[0].width() + 8;
    const QRect name(textLeft, row.top(), row.right() - textLeft, NameLineHeight);
    const QRect due(textLeft, row.top() + NameLineHeight - 2, row.right() - textLeft,
                    row.bottom() - (row.top() + NameLineHeight - 2));
    return {name, due};
}

// The height follows the small font: a font height of 14 gives 18 for the due line and 27 + 18 =
// 45 for the row. The 2 taken off are the overlap that linesOf gives the two lines.
QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int dueHeight = QFontMetrics(dueFont()).height() + 4;
    return {QStyledItemDelegate::sizeHint(option, index).width() + 32, NameLineHeight - 2 + dueHeight};
}

void ReminderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid())
        return;
    const QRect& rect = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = m_list->palette();
    const QColor brush = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor ink = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    // Font and pen are changed below, so the painter's state is saved here and restored at the
    // end; the return for an invalid index comes before the save and keeps the two paired.
    painter->save();
    painter->fillRect(rect, brush);

    const QVariant mark = index.data(ItemListModel::DueMarkRole);
    if (mark.isValid()) {
        const int which = mark.toBool() ? 1 : 0;
        QPixmap& picture = m_marks[which];
        // Each picture is masked once and kept, which is why the marks and these flags are mutable
        // in a const paint.
        if (!m_masked[which]) {
            // Pure red in a mark is drawn in the row's colour.
            picture.setMask(picture.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor));
            m_masked[which] = true;
        }
        painter->drawPixmap(rect.left() + 2, rect.top() + 2, picture);
    }
    const Lines lines = linesOf(rect, index);
    QFont font = m_list->font();
    // The item being edited, kept in sight although the search does not match it.
    font.setItalic(index.data(ItemFilterProxy::KeptRole).toBool());
    painter->setFont(font);
    painter->setPen(ink);
    const QString name = index.data().toString();
    painter->drawText(lines.name, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(name, Qt::ElideRight, lines.name.width()));
    const QFont small = dueFont();
    painter->setFont(small);
    // Softer than the name, yet as readable on a light row as on a dark one.
    painter->setPen(FieldColours::mix(ink, brush, 0.25));
    painter->drawText(lines.due, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(small).elidedText(dueLine(index), Qt::ElideRight, lines.due.width()));
    painter->restore();
}

bool ReminderRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (!index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Lines lines = linesOf(option.rect, index);
    const QString name = index.data().toString();
    const QString due = dueLine(index);
    // Either line being too wide is enough, and the tooltip then gives both; a row without a due
    // gives its name alone, with no empty second line.
    const bool cut = QFontMetrics(m_list->font()).horizontalAdvance(name) > lines.name.width() ||
                     QFontMetrics(dueFont()).horizontalAdvance(due) > lines.due.width();
    return showWholeText(event, view, cut, due.isEmpty() ? name : name + QLatin1Char('\n') + due) ||
           QStyledItemDelegate::helpEvent(event, view, option, index);
}
