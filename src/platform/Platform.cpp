/*
 * Resolves each seam on every call: the installed replacement if its pointer is set, otherwise the
 * shared default. The pointers are borrowed and have no lock. A reference obtained earlier doesn't
 * follow a later install or reset.
 */
#include "platform/Platform.h"

#include "platform/CanberraSound.h"

namespace {

struct Defaults {
    QtDialogs dialogs;
    SystemClock clock;
    CanberraSound sound;
    DesktopShell shell;
};

Defaults& defaults() {
    // Built on the first lookup without a replacement, all four members together.
    static Defaults instance;
    return instance;
}

Dialogs* g_dialogs = nullptr;
Clock* g_clock = nullptr;
Sound* g_sound = nullptr;
Shell* g_shell = nullptr;

} // namespace

namespace Platform {

Dialogs& dialogs() {
    return g_dialogs ? *g_dialogs : defaults().dialogs;
}
Clock& clock() {
    return g_clock ? *g_clock : defaults().clock;
}
Sound& sound() {
    return g_sound ? *g_sound : defaults().sound;
}
Shell& shell() {
    return g_shell ? *g_shell : defaults().shell;
}

void install(Dialogs* dialogs, Clock* clock, Sound* sound, Shell* shell) {
    if (dialogs)
        g_dialogs = dialogs;
    if (clock)
        g_clock = clock;
    if (sound)
        g_sound = sound;
    if (shell)
        g_shell = shell;
}

void reset() {
    g_dialogs = nullptr;
    g_clock = nullptr;
    g_sound = nullptr;
    g_shell = nullptr;
}

} // namespace Platform
