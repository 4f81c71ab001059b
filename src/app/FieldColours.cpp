/*
 * Works out field, caption and panel colours from the application's palette and puts them on
 * widgets. Each apply function also stores a kind in a dynamic property of the widget, not the
 * colour itself. After a palette change refresh() reads that kind and computes the colour anew.
 * The choices rest on contrast(), which compares the luminance of two colours.
 */
#include "app/FieldColours.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The classic inactive-caption colour of the design.
const QColor kInactiveCaption(0xbf, 0xcd, 0xdb);

// What a widget was given, kept on it so that a change of the desktop's palette gives it the new
// colours: "readOnly", "editable", "caption" or "face".
const char* const kColourProperty = "snipdockColour";

// Turns an sRGB channel of 0 to 255 into linear light of 0 to 1, as the luminance weights need.
double channel(double value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

void setField(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    // Both roles are set because some widgets fill their background with Base and others with
    // Window. The text colours below follow the same idea, and are copied group by group so that
    // disabled text keeps its own shade.
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    const QPalette& desktop = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, desktop.color(group, QPalette::Text));
        palette.setColor(group, QPalette::WindowText, desktop.color(group, QPalette::Text));
    }
    field->setPalette(palette);
}

void setCaption(QWidget* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, FieldColours::caption(QApplication::palette()));
    label->setPalette(palette);
}

void setFace(QWidget* panel) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    panel->setPalette(palette);
}

} // namespace

namespace FieldColours {

QColor editable() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor readOnly() {
    return readOnly(QApplication::palette());
}

QColor readOnly(const QPalette& palette) {
    if (!isDark(palette))
        return kInactiveCaption;
    // A tint of the blue-grey over the base, darkened where the theme's text would not read on it.
    QColor shade = mix(palette.color(QPalette::Active, QPalette::Base), kInactiveCaption, 0.2);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // Each step divides the brightness by 1.12. The limit of ten ends the loop even where 4.5
    // cannot be reached, as with dark text.
    for (int step = 0; step < 10 && contrast(text, shade) < 4.5; ++step)
        shade = shade.darker(112);
    // As 8-bit channels, the way a row is drawn and compared.
    return QColor::fromRgb(shade.rgb());
}

void apply(QWidget* field, const QColor& colour) {
    // The kind is found by comparing with the read-only colour in force now. Any other colour is
    // kept as "editable", so refresh() later replaces it with the desktop's base colour.
    field->setProperty(kColourProperty, colour == readOnly() ? QStringLiteral("readOnly") : QStringLiteral("editable"));
    setField(field, colour);
}

QColor caption(const QPalette& palette) {
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    // Lighter or darker, whichever reads sooner: the nearest red that does.
    const auto nearest = [&background](const QColor& toward) -> std::pair<int, QColor> {
        // Goes from pure red in steps of 5 percent. On a window of grey 128, going to black first
        // reaches 3:1 at step 11, with red 115, while going to white takes until step 17, so the
        // darker red is chosen.
        for (int step = 0; step <= 20; ++step) {
            const QColor red = mix(QColor(Qt::red), toward, step * 0.05);
            if (contrast(red, background) >= 3.0)
                return {step, red};
        }
        // One more than the last step, so a direction that never reads loses to one that does.
        return {21, toward};
    };
    const auto lighter = nearest(Qt::white);
    const auto darker = nearest(Qt::black);
    // On a tie the darker one is taken; where pure red already reads, both are step 0 and the same
    // colour.
    return lighter.first < darker.first ? lighter.second : darker.second;
}

void applyCaption(QWidget* label) {
    label->setProperty(kColourProperty, QStringLiteral("caption"));
    setCaption(label);
}

void applyFace(QWidget* panel) {
    panel->setProperty(kColourProperty, QStringLiteral("face"));
    setFace(panel);
}

void refresh(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root itself. Widgets without the property give an empty kind and
    // are left as they are.
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        const QString kind = widget->property(kColourProperty).toString();
        if (kind == QLatin1String("caption"))
            setCaption(widget);
        else if (kind == QLatin1String("face"))
            setFace(widget);
        else if (kind == QLatin1String("readOnly"))
            setField(widget, readOnly());
        else if (kind == QLatin1String("editable"))
            setField(widget, editable());
    }
}

bool isDark(const QPalette& palette) {
    return luminance(palette.color(QPalette::Active, QPalette::Text)) >
           luminance(palette.color(QPalette::Active, QPalette::Base));
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the divisor above zero and sets the range: black on white is 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    // Each channel is rounded to the nearest integer: from 32 toward 191 at 0.2 is 63.8, so 64.
    // The result is opaque, as alpha is not carried over.
    const auto blend = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

} // namespace FieldColours
