#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// Desktop alerts have to sit in a corner of the screen, and a Wayland client cannot place its
// own windows. On a Wayland session with XWayland the program therefore runs as an X11 client
// (falling back to Wayland if that fails), unless a platform was chosen explicitly.
namespace PlatformChoice {

// The QT_QPA_PLATFORM value to use for this environment; empty to leave the choice to Qt.
QByteArray platformFor(const QProcessEnvironment& environment);

// Applies platformFor to this process; call before the QApplication is made.
void preferXcbOnWayland();

} // namespace PlatformChoice
