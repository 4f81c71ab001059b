/*
 * Types keys into a Wayland compositor, through a virtual keyboard where the compositor offers one
 * and through KWin's fake input otherwise. connect collects the compositor's globals, compiles a
 * US keymap and hands it over when it makes a virtual keyboard; without a display, a way to type
 * or a keymap it returns null and says why in problem. keysym looks its key up in the keymap and
 * keycode takes one directly, and both go through Connection::send, which waits for the compositor
 * after each key. Connection owns the handles and releases them when the TestKeyboard goes.
 */
#include "TestKeyboard.h"

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
};

// Called for each global the registry announces; data is the Connection's Globals. Fake input
// needs version 4, the first with keyboard_key, and an older one is passed over as if absent.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

} // namespace

// connect may give up halfway, so every handle starts out null (the descriptor at -1) and the
// destructor releases only what was made.
struct TestKeyboard::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    Globals globals;
    zwp_virtual_keyboard_v1* keyboard = nullptr; // else KWin's fake input
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    char* keymapText = nullptr;
    int keymapFd = -1;
    xkb_keycode_t shift = 0;
    uint32_t time = 1;

    ~Connection() {
        // The programs that read the last keys read them with this keyboard's keymap: let them,
        // before the compositor hands the seat another one.
        if (keyboard != nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            zwp_virtual_keyboard_v1_destroy(keyboard);
            wl_display_roundtrip(display);
        }
        if (state != nullptr)
            xkb_state_unref(state);
        std::free(keymapText);
        if (keymap != nullptr)
            xkb_keymap_unref(keymap);
        if (context != nullptr)
            xkb_context_unref(context);
        if (keymapFd >= 0)
            ::close(keymapFd);
        if (globals.manager != nullptr)
            zwp_virtual_keyboard_manager_v1_destroy(globals.manager);
        if (globals.fakeInput != nullptr)
            org_kde_kwin_fake_input_destroy(globals.fakeInput);
        if (globals.seat != nullptr)
            wl_seat_destroy(globals.seat);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }

    // The key (and whether Shift goes with it) that gives the keysym in the keymap's first group.
    bool find(xkb_keysym_t wanted, xkb_keycode_t& code, bool& shifted) const {
        // Level 0 is the plain key and level 1 the one with Shift: on the US layout 'v' is found
        // at level 0 and 'V' at level 1 of the same key, so only the second sets shifted. The
        // lowest keycode that gives the keysym wins; code and shifted stay untouched when none
        // does.
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap); ++key)
            for (xkb_level_index_t level = 0; level < 2 && level < xkb_keymap_num_levels_for_key(keymap, key, 0);
                 ++level) {
                const xkb_keysym_t* syms = nullptr;
                if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) == 1 && syms[0] == wanted) {
                    code = key;
                    shifted = level == 1;
                    return true;
                }
            }
        return false;
    }

    void send(xkb_keycode_t code, bool down) {
        const uint32_t keyState = down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED;
        if (keyboard == nullptr) {
            // XKB keycodes are the evdev codes plus 8, and both protocols want evdev: keycode 55,
            // the V key, goes out as 47.
            org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code - 8, keyState);
        } else {
            zwp_virtual_keyboard_v1_key(keyboard, time++, code - 8, keyState);
            // A virtual keyboard must report modifiers itself. The state takes in this key first,
            // so pressing Shift sends a modifier mask with Shift already in it for the key that
            // follows.
            xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
            zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                              xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                              xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                              xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
        }
        wl_display_roundtrip(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
};

std::unique_ptr<TestKeyboard> TestKeyboard::connect(const char* name, std::string& problem) {
    auto c = std::make_unique<Connection>();
    c->display = wl_display_connect(nullptr);
    if (c->display == nullptr) {
        problem = "no Wayland display";
        return nullptr;
    }
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &registryListener, &c->globals);
    // The globals arrive as events, so nothing is bound until this roundtrip has delivered them.
    wl_display_roundtrip(c->display);
    if (c->globals.seat == nullptr || (c->globals.manager == nullptr && c->globals.fakeInput == nullptr)) {
        problem = "the compositor offers no virtual keyboard";
        return nullptr;
    }
    c->context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    c->keymap =
        c->context != nullptr ? xkb_keymap_new_from_names(c->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    c->keymapText = c->keymap != nullptr ? xkb_keymap_get_as_string(c->keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    bool shifted = false;
    if (c->keymapText == nullptr || !c->find(XKB_KEY_Shift_L, c->shift, shifted)) {
        problem = "no keymap";
        return nullptr;
    }
    c->state = xkb_state_new(c->keymap);
    if (c->globals.manager != nullptr) {
        // The terminating zero is counted, as the compositor maps this many bytes and reads the
        // keymap as a string.
        const size_t size = std::strlen(c->keymapText) + 1;
        c->keymapFd = memfd_create("test-keyboard-keymap", MFD_CLOEXEC);
        if (c->keymapFd < 0 || ::write(c->keymapFd, c->keymapText, size) != ssize_t(size)) {
            problem = "cannot hand over the keymap";
            return nullptr;
        }
        c->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c->globals.manager, c->globals.seat);
        zwp_virtual_keyboard_v1_keymap(c->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, c->keymapFd, uint32_t(size));
    } else {
        org_kde_kwin_fake_input_authenticate(c->globals.fakeInput, name, "the compositor tests' keyboard");
    }
    wl_display_roundtrip(c->display);
    return std::unique_ptr<TestKeyboard>(new TestKeyboard(std::move(c)));
}

TestKeyboard::TestKeyboard(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

TestKeyboard::~TestKeyboard() = default;

bool TestKeyboard::keysym(xkb_keysym_t keysym, bool down) {
    xkb_keycode_t code = 0;
    bool shifted = false;
    if (!m_connection->find(keysym, code, shifted))
        return false;
    // Shift goes down before its key and comes up after it, so a shifted keysym needs a matching
    // release call, or Shift stays held.
    if (shifted && down)
        m_connection->send(m_connection->shift, true);
    m_connection->send(code, down);
    if (shifted && !down)
        m_connection->send(m_connection->shift, false);
    return true;
}

void TestKeyboard::keycode(uint32_t evdevCode, bool down) {
    // send expects an XKB keycode, since it also feeds the XKB state, and takes the 8 off again.
    m_connection->send(evdevCode + 8, down);
}
