/*
 * Paints two independent sets of pictures with QPainter: an alarm clock at several icon sizes, and
 * a series of small coloured shapes. Nothing is cached, so each call paints its set anew and a
 * caller that needs the pictures again should keep them.
 */
#include "alerts/AlertImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QPixmap clockPixmap(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a grid of 48 units. A side of 24 gives a scale of 0.5, so the
    // 38-unit disc comes out 19 pixels wide.
    const qreal s = side / 48.0;
    painter.scale(s, s);

    // Bells on top, then the face.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd9, 0x4a, 0x38));
    painter.drawEllipse(QRectF(4, 3, 15, 15));
    painter.drawEllipse(QRectF(29, 3, 15, 15));
    // Painted after the bells so that it covers their lower parts; the white disc that follows
    // lies 4 units inside it and leaves a blue ring.
    painter.setBrush(QColor(0x2f, 0x5d, 0x9e));
    painter.drawEllipse(QRectF(5, 7, 38, 38));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(9, 11, 30, 30));

    QPen hand(QColor(0x22, 0x2a, 0x35), 3.2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(hand);
    const QPointF centre(24, 26);
    painter.drawLine(centre, QPointF(24, 16));
    painter.drawLine(centre, QPointF(31, 29));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd9, 0x4a, 0x38));
    painter.drawEllipse(centre, 2.2, 2.2);
    return pixmap;
}

// Uses the pen and brush already set on the painter. Any number outside 0 to 3 draws the star.
void drawShape(QPainter& painter, int shape, const QRectF& box) {
    switch (shape) {
    case 0:
        painter.drawEllipse(box);
        break;
    case 1:
        painter.drawRoundedRect(box, 2, 2);
        break;
    case 2: {
        const QPointF points[3] = {QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()};
        painter.drawPolygon(points, 3);
        break;
    }
    case 3: {
        const QPointF c = box.center();
        const QPointF points[4] = {QPointF(c.x(), box.top()), QPointF(box.right(), c.y()), QPointF(c.x(), box.bottom()),
                                   QPointF(box.left(), c.y())};
        painter.drawPolygon(points, 4);
        break;
    }
    default: {
        QPainterPath star;
        const QPointF c = box.center();
        for (int i = 0; i < 10; ++i) {
            // Even points lie on the outer radius and odd ones on the inner: for a box 11 wide,
            // 5.5 and about 2.4. The first angle of -90 degrees points up because y grows
            // downwards.
            const qreal radius = (i % 2 == 0) ? box.width() / 2 : box.width() / 4.5;
            const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF point(c.x() + radius * qCos(angle), c.y() + radius * qSin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.drawPath(star);
        break;
    }
    }
}

} // namespace

namespace AlertImages {

QIcon defaultPicture() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(clockPixmap(side));
    return icon;
}

QList<QPixmap> buttonImages() {
    QList<QPixmap> images;
    constexpr int Count = 38;
    for (int i = 0; i < Count; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hue wraps at 360: picture 7 has 329 and picture 8 has 376 - 360 = 16. No hue repeats
        // within the 38, so pictures with the same shape still differ in colour.
        const QColor colour = QColor::fromHsv((i * 47) % 360, 170, 200);
        painter.setPen(QPen(colour.darker(150), 1));
        painter.setBrush(colour);
        drawShape(painter, i % 5, QRectF(2.5, 2.5, 11, 11));
        images.append(pixmap);
    }
    return images;
}

} // namespace AlertImages
