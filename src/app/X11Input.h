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
// Whether the window belongs to a program's window that the window manager manages (it or a
// window above or just below it carries WM_STATE), rather than a window of the manager's own: on a
// Wayland desktop the X focus rests on such a window while the user works in a native one.
bool isProgramWindow(unsigned long window);
// What came of a paste.
enum class Paste {
    Done,         // Ctrl+V went to the window
    NoWindow,     // no window was known to paste into
    Gone,         // the window has closed (or is no longer shown)
    FocusRefused, // the focus did not go back to it
    Unavailable,  // no X server with XTest
};
// Gives the focus back to the window and sends it Ctrl+V, only once the window is checked to have
// the focus, just before the keys go out; otherwise sends nothing.
Paste pasteInto(unsigned long window);
// Presses Left that many times in the window, checked to have the focus as for a paste: the caret
// goes back from the end of the text just pasted.
Paste pressLeft(unsigned long window, int times);

// The key code and modifier mask of a key combination, as X names them; false for a
// combination of several keys or a key this keyboard lacks.
bool keyOf(const QKeyCombination& key, unsigned& keycode, unsigned& modifiers);

} // namespace X11Input
