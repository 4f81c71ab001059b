#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, painted so that they need no files.
namespace Pictures {

// The colour that a reminder row draws in its background colour ("transparent" in the marks).
inline constexpr unsigned kTransparentRgb = 0xFF0000;

// 24 x 24: an orange square with a red exclamation mark.
QPixmap dueMark();
// 24 x 24: a grey card with a blue pin.
QPixmap notDueMark();

// The program's icon (window, tray).
QIcon appIcon();

// A toolbar or menu picture: the desktop theme's icon of that name, else a painted one.
// kind names the painted fallback: "save", "add", "edit", "delete", "undo", "copy", "spell",
// "cancel", "admin", "font", "lock", "view", "text", "image", "reminder".
QIcon toolIcon(const QString& themeName, const QString& kind);

} // namespace Pictures
