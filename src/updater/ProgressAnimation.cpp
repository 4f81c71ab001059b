/*
 * Draws two looping clips from a frame counter. setResName picks a clip from the table and rewinds
 * it, the timer steps the counter and asks for a repaint, and paintEvent turns the counter into a
 * phase from 0 up to but not including 1 for the matching paint method. A clip has to be loaded
 * before setActive(true), which otherwise stops the timer.
 */
#include "updater/ProgressAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>
#include <numbers>

namespace {

struct Clip {
    const char* name;
    QSize size;
    int frames;
    int fps;
};

// The names also steer paintEvent, which draws every clip other than "IDS_SEARCH" as the copy
// scene; a new entry needs its own branch there.
constexpr Clip Clips[] = {
    {"IDS_SEARCH", QSize(48, 48), 140, 10},
    {"IDS_AVI_FILE", QSize(270, 60), 121, 20},
};

// The tab reaches 5 above box, so callers leave room there; a box 52 wide gets a tab 20.8 wide.
void paintFolder(QPainter& painter, const QRectF& box) {
    QPainterPath tab;
    tab.addRoundedRect(QRectF(box.left(), box.top() - 5, box.width() * 0.4, 8), 2, 2);
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(QColor(230, 180, 60));
    painter.drawPath(tab);
    painter.drawRoundedRect(box, 3, 3);
}

void paintSheet(QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.setPen(QPen(QColor(120, 140, 200), 1));
    // Text lines stand 4 apart and stop short of the lower edge: a box from 6 to 42 gets eight, at
    // 10 to 38.
    for (double y = box.top() + 4; y < box.bottom() - 2; y += 4)
        painter.drawLine(QPointF(box.left() + 3, y), QPointF(box.right() - 3, y));
}

} // namespace

ProgressAnimation::ProgressAnimation(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this)) {
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The timer may still run after an unknown name was loaded; without this test the modulo
        // would divide by zero.
        if (m_frames <= 0)
            return;
        m_frame = (m_frame + 1) % m_frames;
        update();
    });
}

// Resets everything first, so an unknown name leaves no trace of the previous clip. A running
// timer is not stopped and takes on the new interval.
void ProgressAnimation::setResName(const QString& name) {
    m_clip.clear();
    m_frames = 0;
    m_fps = 0;
    m_frame = 0;
    for (const Clip& clip : Clips) {
        if (name == QLatin1String(clip.name)) {
            m_clip = name;
            m_frames = clip.frames;
            m_fps = clip.fps;
        }
    }
    // 10 frames per second give 100 ms, 20 give 50 ms. Without a clip the old interval stays, as
    // m_fps is 0.
    if (m_fps > 0)
        m_timer->setInterval(1000 / m_fps);
    update();
}

// Without a clip the result is a default QSize, which is invalid (-1 x -1), not 0 x 0.
QSize ProgressAnimation::clipSize() const {
    for (const Clip& clip : Clips)
        if (m_clip == QLatin1String(clip.name))
            return clip.size;
    return {};
}

// Stopping keeps m_frame, so the next start goes on from the same picture.
void ProgressAnimation::setActive(bool active) {
    if (active && m_frames > 0)
        m_timer->start();
    else
        m_timer->stop();
}

bool ProgressAnimation::Active() const {
    return m_timer->isActive();
}

void ProgressAnimation::paintEvent(QPaintEvent*) {
    if (m_frames <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize size = clipSize();
    // The clip sits in the middle of the control, as a clip smaller than its control does.
    painter.translate((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
    // Set after the translation, so the rectangle is in the clip's own coordinates.
    painter.setClipRect(QRect(QPoint(0, 0), size));
    const double phase = double(m_frame) / m_frames;
    if (m_clip == QLatin1String("IDS_SEARCH"))
        paintSearch(painter, phase);
    else
        paintCopy(painter, phase);
}

void ProgressAnimation::paintSearch(QPainter& painter, double phase) const {
    paintSheet(painter, QRectF(10, 6, 28, 36));
    // At phase 0.25 the angle is pi, which puts the lens centre at (16, 22).
    const double angle = phase * 2 * std::numbers::pi * 2; // two rounds per loop
    const QPointF centre(24 + 8 * std::cos(angle), 22 + 8 * std::sin(angle));
    painter.setPen(QPen(QColor(70, 50, 30), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(6, 6), centre + QPointF(14, 14));
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(180, 220, 255, 160));
    painter.drawEllipse(centre, 8, 8);
}

void ProgressAnimation::paintCopy(QPainter& painter, double phase) const {
    paintFolder(painter, QRectF(8, 26, 52, 28));
    paintFolder(painter, QRectF(210, 26, 52, 28));
    // The sheet rises out of the left folder, arcs over and drops into the right one.
    const double x = 22 + phase * (224 - 22);
    // The height runs from 28 at phase 0 up to 6 at 0.5, where x is 123, and back towards 28.
    const double y = 28 - 22 * std::sin(phase * std::numbers::pi);
    paintSheet(painter, QRectF(x, y, 20, 26));
}
