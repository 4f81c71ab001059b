#pragma once

#include <QIcon>

// The name desktops know Snipdock by: the launcher file, the icon in the theme and the AppStream
// id all carry it. Give it to QGuiApplication::setDesktopFileName so Wayland docks match the window.
inline constexpr char snipdockDesktopFileName[] = "io.snipdock.Snipdock";

// The program's icon, from the bitmaps built into the executable (16 to 256 pixels), so the
// window and the tray show it without depending on the icon theme or the SVG plugin.
QIcon snipdockAppIcon();
