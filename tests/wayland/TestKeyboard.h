#pragma once

// A keyboard of the compositor tests' own: a virtual keyboard with the standard US layout, as a
// real keyboard has (wtype hands the compositor a keymap of only the keys it types: its first key
// is keycode 9, Escape in every usual layout, and Xwayland reads a keycode with whichever keymap
// it was handed last, so a program under XWayland would get other keys than were typed).
//
// KWin offers no virtual keyboard; there the keys go through its fake input, which it hands only
// to a program whose desktop entry asks for it (X-KDE-Wayland-Interfaces), with KWin's own keymap.

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <string>

class TestKeyboard {
public:
    // On the compositor WAYLAND_DISPLAY names; nothing (and why in problem) when it offers no
    // way to type. name tells KWin who asks.
    static std::unique_ptr<TestKeyboard> connect(const char* name, std::string& problem);
    ~TestKeyboard();
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    // Presses or releases the key of a keysym in the layout's first group, with Shift for a
    // keysym of the shifted level; false when no key gives it.
    bool keysym(xkb_keysym_t keysym, bool down);
    // Presses or releases a key by its evdev code.
    void keycode(uint32_t evdevCode, bool down);

    struct Connection;

private:
    explicit TestKeyboard(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};
