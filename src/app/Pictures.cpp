/*
 * Paints the two marks for reminder rows and hands out the icons for the window, tray, toolbar and
 * menus. dueMark and notDueMark paint at once, on every call, over a solid key colour instead of
 * real transparency. The icons go through an engine that holds a function instead of a picture:
 * the first question that needs the real icon runs the function, and later ones reuse its result.
 * toolIcon prefers the desktop theme and falls back to such a deferred icon around paintTool.
 */
#include "app/Pictures.h"

#include "packaging/AppIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <memory>

namespace {

// Makes its icon on first use. The window is shown long before most of its pictures are drawn,
// and an icon read from files decodes every size at once (and looks through the image plugins
// to do it), which would otherwise hold up the start. The icons made here are never null, so
// isNull() does not make one early.
class DeferredIconEngine : public QIconEngine {
public:
    // make has to hold a callable: an empty std::function would throw on the first use of the
    // icon, far from the place that passed it.
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_state(std::make_shared<State>()) {
        m_state->make = std::move(make);
    }

    // The copy shares m_state, so when QIcon detaches and clones its engine, a picture made
    // through either copy serves both.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // Before the icon is made this answers false without running make; afterwards it reports what
    // make really returned.
    bool isNull() override { return m_state->made && m_state->icon.isNull(); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    // Size questions run make too, because only the real icon knows its sizes. Of the overrides,
    // just clone, key and isNull leave the icon unmade.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }

private:
    // made is a flag of its own because a null icon could mean either "not made yet" or "made, and
    // empty".
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        bool made = false;
    };
    // Shared with the clones, so the icon is made once.
    const QIcon& icon() {
        if (!m_state->made) {
            m_state->icon = m_state->make();
            // Set only after make has returned: if make throws, the flag stays false and the next
            // use tries again.
            m_state->made = true;
        }
        return m_state->icon;
    }
    std::shared_ptr<State> m_state;
};

// QIcon takes ownership of the engine, so nobody else may delete it.
QIcon deferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

// An opaque red despite its name: fromRgb ignores alpha, and the row drawing swaps this exact
// colour for its background.
const QColor kTransparent = QColor::fromRgb(Pictures::kTransparentRgb);

QPixmap canvas(int size, const QColor& fill) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so it must be filled before anything is painted on it.
    pixmap.fill(fill);
    return pixmap;
}

// A painted fallback for a toolbar picture, 32 x 32, in a calm blue-grey.
QPixmap paintTool(const QString& kind) {
    QPixmap pixmap = canvas(32, Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x3a, 0x5f, 0x8f);
    const QColor paper(0xf4, 0xf6, 0xf9);
    QPen pen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Ink outline and paper fill are the starting state; each branch below changes only what it
    // needs to differ.
    p.setBrush(paper);

    if (kind == QLatin1String("save")) {
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
        p.setBrush(ink);
        p.drawRect(QRectF(10, 5, 12, 7));
        p.setBrush(paper);
        p.drawRect(QRectF(9, 17, 14, 10));
    } else if (kind == QLatin1String("add")) {
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(16, 6, 16, 26);
        p.drawLine(6, 16, 26, 16);
    } else if (kind == QLatin1String("edit")) {
        // The pencil is drawn upright around the origin, its body from y -12 to 6 and its tip down
        // to 12. Moving to the centre and turning by 45 degrees puts the tip at about (7.5, 24.5),
        // the lower left.
        p.save();
        p.translate(16, 16);
        p.rotate(45);
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.drawRect(QRectF(-3.5, -12, 7, 18));
        p.setBrush(ink);
        QPainterPath tip;
        tip.moveTo(-3.5, 6);
        tip.lineTo(3.5, 6);
        tip.lineTo(0, 12);
        tip.closeSubpath();
        p.drawPath(tip);
        p.restore();
    } else if (kind == QLatin1String("delete") || kind == QLatin1String("cancel")) {
        // Both kinds share the cross; "cancel" gets grey here in spite of the variable's name.
        const QColor red = kind == QLatin1String("delete") ? QColor(0xc0, 0x39, 0x2b) : QColor(0x7f, 0x8c, 0x8d);
        p.setPen(QPen(red, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
    } else if (kind == QLatin1String("undo")) {
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. This starts
        // at the top (90) and runs 200 degrees clockwise, ending just past the bottom; the arrow
        // head beside the start points left.
        p.drawArc(QRectF(8, 9, 18, 16), 90 * 16, -200 * 16);
        p.setBrush(ink);
        QPainterPath head;
        head.moveTo(5, 12);
        head.lineTo(13, 6);
        head.lineTo(13, 17);
        head.closeSubpath();
        p.drawPath(head);
    } else if (kind == QLatin1String("copy")) {
        p.drawRoundedRect(QRectF(5, 4, 15, 19), 2, 2);
        // Drawn second, so its paper fill covers the corner of the sheet behind.
        p.drawRoundedRect(QRectF(12, 10, 15, 19), 2, 2);
    } else if (kind == QLatin1String("spell")) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 2, 32, 14), Qt::AlignCenter, QStringLiteral("abc"));
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(9, 22), QPointF(14, 27), QPointF(24, 17)}));
    } else if (kind == QLatin1String("admin")) {
        p.drawRoundedRect(QRectF(6, 4, 20, 24), 2, 2);
        for (int y = 10; y <= 22; y += 4)
            p.drawLine(10, y, 22, y);
    } else if (kind == QLatin1String("font")) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(24);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
    } else if (kind == QLatin1String("lock")) {
        p.setBrush(Qt::NoBrush);
        // The upper half of the ellipse ends at y = 11, where the two legs take over. The body is
        // painted last, from y = 14, and hides the ends of the legs.
        p.drawArc(QRectF(10, 4, 12, 14), 0, 180 * 16);
        p.drawLine(10, 11, 10, 15);
        p.drawLine(22, 11, 22, 15);
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.drawRoundedRect(QRectF(7, 14, 18, 14), 2, 2);
    } else if (kind == QLatin1String("view")) {
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setBrush(ink);
        p.drawRect(QRectF(4, 6, 9, 20));
    } else if (kind == QLatin1String("image")) {
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setBrush(QColor(0x2e, 0x8b, 0x57));
        QPainterPath hill;
        hill.moveTo(5, 25);
        hill.lineTo(13, 14);
        hill.lineTo(19, 21);
        hill.lineTo(22, 18);
        hill.lineTo(27, 25);
        hill.closeSubpath();
        p.drawPath(hill);
    } else if (kind == QLatin1String("settings")) {
        // A gear: eight teeth around a ring.
        p.save();
        p.translate(16, 16);
        // Eight turns of 45 degrees make the full circle. The ring has radius 9, where the teeth
        // begin, and is painted after them so that it covers their rounded inner ends.
        for (int tooth = 0; tooth < 8; ++tooth) {
            p.drawLine(QPointF(0, -9), QPointF(0, -13));
            p.rotate(45);
        }
        p.restore();
        p.drawEllipse(QRectF(7, 7, 18, 18));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(12.5, 12.5, 7, 7));
    } else if (kind == QLatin1String("reminder")) {
        p.setBrush(paper);
        p.drawEllipse(QRectF(5, 5, 22, 22));
        p.drawLine(16, 16, 16, 9);
        p.drawLine(16, 16, 21, 18);
    } else { // text and anything else: a page with lines
        // Also the answer to an unknown kind, so a misspelt name gives a page and not an empty
        // picture.
        p.drawRect(QRectF(7, 4, 18, 24));
        for (int y = 10; y <= 22; y += 4)
            p.drawLine(11, y, 21, y);
    }
    return pixmap;
}

} // namespace

namespace Pictures {

QPixmap dueMark() {
    QPixmap pixmap = canvas(24, kTransparent);
    QPainter p(&pixmap);
    // Smoothing would blend edges with the red fill, and the blended pixels would no longer match
    // the key colour and would stay as a reddish fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0xb3, 0x5c, 0x00));
    p.setBrush(QColor(0xff, 0x9f, 0x1a));
    // The one-pixel outline adds a column and a row: 19 wide from 2 covers pixels 2 to 21, leaving
    // two free on each side of the 24.
    p.drawRect(2, 2, 19, 19);
    // Dark red, not the pure red that a row turns into its background.
    const QColor mark(0xc8, 0x10, 0x10);
    // Without a pen a rectangle covers exactly its size: the bar fills columns 10 to 13, with
    // eight columns of the square on either side.
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawRect(10, 5, 4, 10);
    p.drawRect(10, 17, 4, 3);
    return pixmap;
}

QPixmap notDueMark() {
    QPixmap pixmap = canvas(24, kTransparent);
    QPainter p(&pixmap);
    // Off for the same reason as in dueMark: only untouched pure red is replaced by the row.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.setBrush(QColor(0xc8, 0xc8, 0xc8));
    p.drawRect(2, 5, 19, 15);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawLine(5, 12, 18, 12);
    p.drawLine(5, 16, 15, 16);
    // The pin: a blue head on a short needle.
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(12, 5, 12, 9);
    p.setPen(QColor(0x10, 0x30, 0x90));
    p.setBrush(QColor(0x20, 0x60, 0xe0));
    // Painted after the needle, so the head covers its upper part and only the lower end shows.
    p.drawEllipse(9, 1, 6, 6);
    return pixmap;
}

QIcon appIcon() {
    // Each call builds a new engine with its own state; copy the returned icon rather than calling
    // again, or the picture is made again.
    return deferredIcon(&snipdockAppIcon);
}

QIcon toolIcon(const QString& themeName, const QString& kind) {
    // Asked first because fromTheme gives a null icon for a name the theme lacks, which would
    // leave the button without a picture.
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    // kind is captured by value since the function runs long after this call has returned.
    return deferredIcon([kind] { return QIcon(paintTool(kind)); });
}

} // namespace Pictures
