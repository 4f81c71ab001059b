/*
 * Takes a key from the X server for the whole desktop and emits activated() when it is pressed.
 * setKey() lets go of the old key, translates the new one into a keycode and modifiers, and grabs
 * it once for each lock state. The presses then arrive through the application's native event
 * filter, which compares them with the same keycode and modifiers. m_status says whether a grab is
 * held, and both ungrab() and the filter act only while it is Active.
 */
#include "app/GlobalShortcut.h"

#include "app/X11Input.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Caps Lock, Num Lock and both: a grab names its modifiers exactly, so each lock state needs one.
constexpr unsigned LockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Left out when a press is compared with the key. This has one modifier more than the grabs above
// cover, XCB_MOD_MASK_5.
constexpr unsigned IgnoredModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5;

// Null without a GUI application or on a platform other than X, which setKey() reports as
// Unsupported.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    return screen.rem > 0 ? screen.data->root : XCB_NONE;
}

} // namespace

GlobalShortcut::GlobalShortcut(QObject* parent)
    : QObject(parent) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalShortcut::~GlobalShortcut() {
    ungrab();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void GlobalShortcut::ungrab() {
    xcb_connection_t* c = connection();
    if (m_status == Status::Active && c != nullptr) {
        for (const unsigned variant : LockVariants)
            xcb_ungrab_key(c, xcb_keycode_t(m_keycode), rootWindow(c), uint16_t(m_modifiers | variant));
        // xcb buffers its requests; without the flush the key could stay grabbed until something
        // else is sent.
        xcb_flush(c);
    }
    m_status = Status::Off;
}

GlobalShortcut::Status GlobalShortcut::setKey(const QKeySequence& key) {
    // Must come before keyOf() below, which overwrites the keycode and modifiers that ungrab()
    // needs to release the old key.
    ungrab();
    // Kept whatever the outcome, so key() gives the key asked for even when the status is Taken or
    // Invalid.
    m_key = key;
    if (key.isEmpty())
        return m_status = Status::Off;
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return m_status = Status::Unsupported;
    if (key.count() != 1 || !X11Input::keyOf(key[0], m_keycode, m_modifiers))
        return m_status = Status::Invalid;
    const xcb_window_t root = rootWindow(c);
    bool taken = false;
    for (const unsigned variant : LockVariants) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(c, 1, root, uint16_t(m_modifiers | variant), xcb_keycode_t(m_keycode),
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's answer to this grab, so a refusal is known here and not as a
        // later event. The error belongs to the caller and must be freed.
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            taken = true;
            std::free(error);
        }
    }
    if (taken) {
        // Let go of the variants that did work: half a key is worse than none.
        m_status = Status::Active;
        ungrab();
        return m_status = Status::Taken;
    }
    return m_status = Status::Active;
}

QString GlobalShortcut::describe(Status status, const QKeySequence& key) {
    const QString name = key.toString(QKeySequence::NativeText);
    switch (status) {
    case Status::Off:
        return QStringLiteral("No key opens the quick picker.");
    case Status::Active:
        return QStringLiteral("%1 opens the quick picker.").arg(name);
    case Status::Taken:
        return QStringLiteral("%1 is held by another program; choose another key for the quick picker.").arg(name);
    case Status::Unsupported:
        return QStringLiteral("This desktop does not let programs take a key; bind \"snipdock --pick\" in its "
                              "keyboard settings.");
    case Status::Invalid:
        return QStringLiteral("\u201C%1\u201D is no key this keyboard has; press one it has, with Ctrl, Alt or Super, "
                              "such as Ctrl+Alt+V.")
            .arg(name);
    }
    return {};
}

bool GlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_status != Status::Active || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by a client; the rest is the event's type.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // The low 8 bits of the state are modifiers, the higher ones mouse buttons. With Num Lock on,
    // a state of 0x1c becomes 0x0c and matches modifiers of 0x0c.
    if (press->detail != m_keycode || (press->state & 0xffu & ~IgnoredModifiers) != m_modifiers)
        return false;
    Q_EMIT activated();
    // True ends the handling here, so the press does not also reach a window of this program.
    return true;
}
