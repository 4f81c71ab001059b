#include "app/X11Input.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace X11Input {

namespace {

// Null before the application object exists or on a platform other than X. The connection belongs
// to Qt and must not be closed here.
Display* display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Letters, digits and function keys run without gaps in both numberings, so an offset is enough:
// Key_C is 2 after Key_A and gives XK_a + 2, which is XK_c.
KeySym keysymOf(Qt::Key key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return XK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Insert:
        return XK_Insert;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_PageUp:
        return XK_Prior;
    case Qt::Key_PageDown:
        return XK_Next;
    case Qt::Key_Pause:
        return XK_Pause;
    case Qt::Key_Period:
        return XK_period;
    case Qt::Key_Comma:
        return XK_comma;
    case Qt::Key_Semicolon:
        return XK_semicolon;
    case Qt::Key_Slash:
        return XK_slash;
    case Qt::Key_Minus:
        return XK_minus;
    default:
        return NoSymbol;
    }
}

// Catches the X errors of the requests made while it lives (a window that has gone answers with
// one), instead of the default handler's report and exit.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* x)
        : m_x(x) {
        XSync(m_x, False);
        failed() = false;
        m_previous = XSetErrorHandler([](Display*, XErrorEvent*) -> int {
            failed() = true;
            return 0;
        });
    }
    ~ErrorTrap() {
        XSync(m_x, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Whether a request failed so far (after the requests are through: XSync first).
    bool caught() const { return failed(); }

private:
    static bool& failed() {
        static bool flag = false;
        return flag;
    }
    Display* m_x;
    XErrorHandler m_previous = nullptr;
};

} // namespace

bool available() {
    Display* x = display();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return x != nullptr && XTestQueryExtension(x, &event, &error, &major, &minor);
}

unsigned long focusedWindow() {
    Display* x = display();
    if (x == nullptr)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    // PointerRoot and None are no window to give the focus back to.
    return focus > PointerRoot ? focus : 0;
}

bool isProgramWindow(unsigned long window) {
    Display* x = display();
    if (x == nullptr || window == 0)
        return false;
    const Atom wmState = XInternAtom(x, "WM_STATE", True);
    if (wmState == None)
        return false;
    // A window that has gone answers with an X error: no program's window then.
    const ErrorTrap trap(x);
    const auto carries = [&](Window w) {
        int count = 0;
        Atom* properties = XListProperties(x, w, &count);
        bool found = false;
        for (int i = 0; i < count; ++i)
            found = found || properties[i] == wmState;
        if (properties != nullptr)
            XFree(properties);
        return found;
    };
    bool found = false;
    // Up to the root (the focus may be inside the program's window), and the windows just below
    // (a window manager may focus the frame it put around the program's window).
    Window current = window;
    for (int depth = 0; depth < 32 && current != 0 && !found && !trap.caught(); ++depth) {
        found = carries(current);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, current, &root, &parent, &children, &count) == 0)
            break;
        if (depth == 0)
            for (unsigned i = 0; i < count && !found; ++i)
                found = carries(children[i]);
        if (children != nullptr)
            XFree(children);
        current = parent == root ? 0 : parent;
    }
    XSync(x, False);
    return found && !trap.caught();
}

namespace {

// Gives the focus back to the window and checks it has it, just before keys go out.
Paste focusOn(Display* x, unsigned long window) {
    if (window == 0)
        return Paste::NoWindow;
    // A window that has gone answers with an X error; those are caught here, not reported.
    Window focus = 0;
    bool shown = false;
    bool gone = false;
    {
        const ErrorTrap trap(x);
        XWindowAttributes attributes{};
        shown =
            XGetWindowAttributes(x, window, &attributes) != 0 && !trap.caught() && attributes.map_state == IsViewable;
        if (shown) {
            XSetInputFocus(x, window, RevertToParent, CurrentTime);
            XSync(x, False);
        }
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        XSync(x, False);
        gone = trap.caught();
    }
    if (!shown || gone)
        return Paste::Gone;
    // The check just before the keys: whatever took the focus meanwhile gets nothing.
    return focus == window ? Paste::Done : Paste::FocusRefused;
}

} // namespace

Paste pasteInto(unsigned long window) {
    Display* x = display();
    if (x == nullptr || !available())
        return Paste::Unavailable;
    if (window == 0)
        return Paste::NoWindow;
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(x, XK_v);
    if (control == 0 || v == 0)
        return Paste::Unavailable;
    const Paste focused = focusOn(x, window);
    if (focused != Paste::Done)
        return focused;
    XTestFakeKeyEvent(x, control, True, CurrentTime);
    XTestFakeKeyEvent(x, v, True, CurrentTime);
    XTestFakeKeyEvent(x, v, False, CurrentTime);
    XTestFakeKeyEvent(x, control, False, CurrentTime);
    XFlush(x);
    return Paste::Done;
}

Paste pressLeft(unsigned long window, int times) {
    Display* x = display();
    if (x == nullptr || !available())
        return Paste::Unavailable;
    const KeyCode left = XKeysymToKeycode(x, XK_Left);
    if (left == 0)
        return Paste::Unavailable;
    const Paste focused = focusOn(x, window);
    if (focused != Paste::Done)
        return focused;
    for (int i = 0; i < times; ++i) {
        XTestFakeKeyEvent(x, left, True, CurrentTime);
        XTestFakeKeyEvent(x, left, False, CurrentTime);
    }
    XFlush(x);
    return Paste::Done;
}

// Use the outputs only on true. Ctrl+Shift+V gives ShiftMask | ControlMask, 1 | 4 = 5.
bool keyOf(const QKeyCombination& key, unsigned& keycode, unsigned& modifiers) {
    Display* x = display();
    const KeySym sym = keysymOf(key.key());
    if (x == nullptr || sym == NoSymbol)
        return false;
    keycode = XKeysymToKeycode(x, sym);
    modifiers = 0;
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        modifiers |= ShiftMask;
    if (mods & Qt::ControlModifier)
        modifiers |= ControlMask;
    if (mods & Qt::AltModifier)
        modifiers |= Mod1Mask;
    if (mods & Qt::MetaModifier)
        modifiers |= Mod4Mask;
    return keycode != 0;
}

} // namespace X11Input
