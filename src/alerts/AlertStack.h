#pragma once

#include "alerts/AlertTypes.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class DesktopAlertPopup;

// Pop-ups placed at a corner share one stack per corner for the whole application: the
// newest goes after the ones still open, from the corner inwards, and when one closes the
// later ones close the gap.
class AlertStack {
public:
    // Space between two stacked pop-ups.
    static constexpr int Gap = 4;

    static AlertStack& instance();

    // Appends the pop-up to its corner's stack and lays that stack out (moves the pop-ups).
    void add(DesktopAlertPopup* popup, AlertPlacement corner);
    // Takes the pop-up out (closed or dragged away) and closes the gap; unknown pop-ups are ignored.
    void remove(DesktopAlertPopup* popup);
    // The open pop-ups of a corner, oldest first.
    QList<DesktopAlertPopup*> popups(AlertPlacement corner) const;

    // Where a pop-up of the given size goes in a corner of the area, after `offset` pixels
    // taken by the pop-ups before it.
    static QRect cornerRect(AlertPlacement corner, const QSize& size, const QRect& area, int offset);
    // A rectangle of the given size centred on a point.
    static QRect centredRect(const QSize& size, const QPoint& centre);
    // The work area pop-ups are placed over: the primary screen less panels and docks.
    static QRect workArea();

private:
    AlertStack() = default;
    void layout(int corner);

    QList<QPointer<DesktopAlertPopup>> m_stacks[4];
};
