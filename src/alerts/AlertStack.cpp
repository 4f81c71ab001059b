/*
 * Keeps a list of weak pointers for each corner and moves the pop-ups in it so that they don't
 * overlap. add() appends a pop-up and lays out its corner; remove() searches the four lists and
 * lays out again just those that lost an entry. The layout starts at the edge of the work area and
 * pushes each live entry further in by the heights before it.
 */
#include "alerts/AlertStack.h"

#include "alerts/DesktopAlertPopup.h"

#include <QGuiApplication>
#include <QScreen>

AlertStack& AlertStack::instance() {
    static AlertStack stack;
    return stack;
}

void AlertStack::add(DesktopAlertPopup* popup, AlertPlacement corner) {
    if (!popup || !isCornerPlacement(corner))
        return;
    // Taking it out first means that a pop-up added twice moves to the end, or to its new corner,
    // and is never listed twice.
    remove(popup);
    const int index = static_cast<int>(corner);
    m_stacks[index].append(popup);
    layout(index);
}

void AlertStack::remove(DesktopAlertPopup* popup) {
    for (int index = 0; index < 4; ++index) {
        auto& stack = m_stacks[index];
        const qsizetype before = stack.size();
        // Entries whose pop-up is already destroyed go in the same pass and also count as a
        // change.
        stack.removeIf([popup](const QPointer<DesktopAlertPopup>& entry) { return entry.isNull() || entry == popup; });
        if (stack.size() != before)
            layout(index);
    }
}

QList<DesktopAlertPopup*> AlertStack::popups(AlertPlacement corner) const {
    QList<DesktopAlertPopup*> result;
    if (!isCornerPlacement(corner))
        return result;
    for (const auto& entry : m_stacks[static_cast<int>(corner)])
        if (entry)
            result.append(entry.data());
    return result;
}

QRect AlertStack::cornerRect(AlertPlacement corner, const QSize& size, const QRect& area, int offset) {
    const bool right = corner == AlertPlacement::TopRight || corner == AlertPlacement::BottomRight;
    const bool bottom = corner == AlertPlacement::BottomLeft || corner == AlertPlacement::BottomRight;
    const int x = right ? area.x() + area.width() - size.width() : area.x();
    // In a 1040 high area at y 0, a 76 high pop-up sits at 964 at the bottom; the next, with
    // offset 80, at 884.
    const int y = bottom ? area.y() + area.height() - offset - size.height() : area.y() + offset;
    return QRect(QPoint(x, y), size);
}

QRect AlertStack::centredRect(const QSize& size, const QPoint& centre) {
    return QRect(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size);
}

QRect AlertStack::workArea() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void AlertStack::layout(int corner) {
    const QRect area = workArea();
    const auto placement = static_cast<AlertPlacement>(corner);
    int offset = 0;
    for (const auto& entry : m_stacks[corner]) {
        if (!entry)
            continue;
        const QRect rect = cornerRect(placement, entry->size(), area, offset);
        entry->move(rect.topLeft());
        offset += rect.height() + Gap;
    }
}
