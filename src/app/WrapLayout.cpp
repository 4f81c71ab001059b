/*
 * Keeps a list of owned layout items and flows them left to right into lines, breaking when the
 * next one would overrun the width. One routine, arrange, does both measuring and placing, so the
 * height reported by heightForWidth and the positions given by setGeometry come from the same line
 * breaks. The size hints are worked out separately, straight from the items.
 */
#include "app/WrapLayout.h"

#include <QWidget>

#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int lineHeight, int gap)
    : QLayout(parent)
    , m_lineHeight(lineHeight)
    , m_gap(gap) {}

WrapLayout::~WrapLayout() {
    // Relies on takeAt returning null once the list is empty; that is what ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int WrapLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    // An index out of range gives null, which is how callers walking a layout find its end.
    return m_items.value(index);
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations WrapLayout::expandingDirections() const {
    return {};
}

bool WrapLayout::hasHeightForWidth() const {
    return true;
}

int WrapLayout::heightForWidth(int width) const {
    // The zero height does no harm: arrange breaks lines by width alone and adds up the height
    // itself.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const {
    // As narrow as the widest item, each on a line of its own.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapLayout::sizeHint() const {
    // All on one line.
    int width = 0;
    int height = m_lineHeight;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_gap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // The lines first: which items go on each, and how high each line is.
    struct Line {
        QList<QLayoutItem*> items;
        int height = 0;
    };
    // Starts with one empty line, so last() is valid from the first item on; with no visible items
    // its height stays 0.
    QList<Line> lines(1);
    int x = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An exact fit stays: in a width of 100 with gap 8, items of 40 and 52 share a line (40 +
        // 8 + 52 = 100). An item too wide for any line still gets one, as an empty line is never
        // broken.
        if (!lines.constLast().items.isEmpty() && x + m_gap + hint.width() > area.width()) {
            lines.append(Line{});
            x = 0;
        }
        x += (lines.constLast().items.isEmpty() ? 0 : m_gap) + hint.width();
        lines.last().items.append(item);
        lines.last().height = std::max({lines.last().height, m_lineHeight, hint.height()});
    }
    int y = area.top();
    for (const Line& line : std::as_const(lines)) {
        int left = area.left();
        for (QLayoutItem* item : line.items) {
            const QSize hint = item->sizeHint();
            // The last item of a line may be narrower than it would like only when it is alone.
            const int width = std::min(hint.width(), area.right() + 1 - left);
            if (place)
                item->setGeometry(QRect(left, y + (line.height - hint.height()) / 2, width, hint.height()));
            left += width + m_gap;
        }
        y += line.height;
    }
    const QMargins margins = contentsMargins();
    return y - area.top() + margins.top() + margins.bottom();
}
