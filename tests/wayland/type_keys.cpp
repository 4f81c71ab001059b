// The user's keyboard, for the compositor tests: types its arguments into the focused window
// through a virtual keyboard. Text is typed as it stands; an argument ":Name" is the key of that
// keysym name (":Return"). "-s MS" first waits that long after the keyboard joins the seat.
//
// Unlike wtype, the keyboard carries the standard US layout, as a real keyboard does: wtype
// hands the compositor a keymap of only the keys it types (its first key is keycode 9, Escape in
// every usual layout), and Xwayland reads a keycode with whichever keymap it was handed last, so
// a program under XWayland gets other keys than were typed (Escape first, which closes a picker).
//
// KWin offers no virtual keyboard; there the keys go through its fake input, which it hands only
// to a program whose desktop entry asks for it (X-KDE-Wayland-Interfaces), with KWin's own keymap.

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* manager = nullptr;
org_kde_kwin_fake_input* fakeInput = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

struct Key {
    xkb_keycode_t code = 0;
    bool shifted = false;
};

// The key (and whether Shift goes with it) that gives the keysym in the keymap's first layout.
bool find(xkb_keymap* keymap, xkb_keysym_t wanted, Key& key) {
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code)
        for (xkb_level_index_t level = 0; level < 2 && level < xkb_keymap_num_levels_for_key(keymap, code, 0);
             ++level) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) == 1 && syms[0] == wanted) {
                key = {code, level == 1};
                return true;
            }
        }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    int waitMs = 0;
    std::vector<xkb_keysym_t> keysyms;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
            waitMs = std::atoi(argv[++i]);
        } else if (argv[i][0] == ':') {
            keysyms.push_back(xkb_keysym_from_name(argv[i] + 1, XKB_KEYSYM_NO_FLAGS));
        } else {
            for (const char* c = argv[i]; *c != '\0'; ++c)
                keysyms.push_back(xkb_utf32_to_keysym(static_cast<unsigned char>(*c)));
        }
    }

    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "type_keys: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (seat == nullptr || (manager == nullptr && fakeInput == nullptr)) {
        std::fprintf(stderr, "type_keys: the compositor offers no virtual keyboard\n");
        return 1;
    }

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    Key shift;
    if (text == nullptr || !find(keymap, XKB_KEY_Shift_L, shift)) {
        std::fprintf(stderr, "type_keys: no keymap\n");
        return 1;
    }
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("type-keys-keymap", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, text, size) != ssize_t(size))
        return 1;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    if (manager != nullptr) {
        keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
    } else {
        org_kde_kwin_fake_input_authenticate(fakeInput, "type_keys", "the compositor tests' keyboard");
    }
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));

    xkb_state* state = xkb_state_new(keymap);
    uint32_t time = 1;
    const auto send = [&](xkb_keycode_t code, bool down) {
        if (keyboard == nullptr) {
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code - 8,
                                                 down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
            wl_display_roundtrip(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            return;
        }
        zwp_virtual_keyboard_v1_key(keyboard, time++, code - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
        wl_display_roundtrip(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    int status = 0;
    for (const xkb_keysym_t keysym : keysyms) {
        Key key;
        if (!find(keymap, keysym, key)) {
            std::fprintf(stderr, "type_keys: no key for keysym 0x%x\n", keysym);
            status = 1;
            break;
        }
        if (key.shifted)
            send(shift.code, true);
        send(key.code, true);
        send(key.code, false);
        if (key.shifted)
            send(shift.code, false);
    }
    // The programs that read these keys read them with this keyboard's keymap: let them, before
    // the compositor hands the seat another one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (keyboard != nullptr)
        zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    xkb_state_unref(state);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    ::close(fd);
    if (manager != nullptr)
        zwp_virtual_keyboard_manager_v1_destroy(manager);
    if (fakeInput != nullptr)
        org_kde_kwin_fake_input_destroy(fakeInput);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
