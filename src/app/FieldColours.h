#pragma once

#include <QColor>

class QPalette;
class QWidget;

// The colours of the main window, taken from the desktop's palette so that light and dark themes
// both read well: whether a field can be edited, and the red of the captions.
namespace FieldColours {

// An editable field: the desktop's base colour.
QColor editable();
// A read-only field: the classic inactive-caption colour under a light theme; under a dark one a
// dark shade of the same blue-grey, on which the theme's light text reads.
QColor readOnly();
QColor readOnly(const QPalette& palette);
// Gives a field the colour of its state, and its text the theme's text colour; the field keeps it
// when the desktop's palette changes (refresh).
void apply(QWidget* field, const QColor& colour);

// The captions' red on the window's colour: pure red where it reads there (a contrast of at least
// 3:1, as large bold text needs), else the nearest red that does.
QColor caption(const QPalette& palette);
// Gives a caption label that red; it follows the palette as fields do.
void applyCaption(QWidget* label);

// Gives a panel the button-face colour of the window's background.
void applyFace(QWidget* panel);

// Every field and caption under `root` takes its colours again, from the palette in force now.
void refresh(QWidget* root);

// Whether the palette is a dark theme's: its text lighter than its base.
bool isDark(const QPalette& palette);
// The contrast ratio of two colours as WCAG 2 defines it, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// `a` moved the fraction `t` of the way to `b`.
QColor mix(const QColor& a, const QColor& b, double t);

} // namespace FieldColours
