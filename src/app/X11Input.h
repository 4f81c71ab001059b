#pragma once

#include <QKeySequence>

// What the quick picker needs from an X server (also XWayland): the window that has the keyboard
// focus, and typing Ctrl+V into it through the XTest extension. Everything here does nothing and
// says so where the program does not run on X.
namespace X11Input {

// Whether the program runs on X with the XTest extension.
bool available();
// The window with the keyboard focus, or 0.
unsigned long focusedWindow();
// Gives the focus back to the window and sends it Ctrl+V; false when it could not.
bool pasteInto(unsigned long window);

// The key code and modifier mask of a key combination, as X names them; false for a
// combination of several keys or a key this keyboard lacks.
bool keyOf(const QKeyCombination& key, unsigned& keycode, unsigned& modifiers);

} // namespace X11Input
