// The user's keyboard, for the compositor tests: types its arguments into the focused window
// through a keyboard of the tests' own (TestKeyboard.h). Text is typed as it stands; an argument
// ":Name" is the key of that keysym name (":Return"). "-s MS" first waits that long after the
// keyboard joins the seat.

#include "TestKeyboard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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
    std::string problem;
    const std::unique_ptr<TestKeyboard> keyboard = TestKeyboard::connect("type_keys", problem);
    if (keyboard == nullptr) {
        std::fprintf(stderr, "type_keys: %s\n", problem.c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    for (const xkb_keysym_t keysym : keysyms) {
        if (!keyboard->keysym(keysym, true) || !keyboard->keysym(keysym, false)) {
            std::fprintf(stderr, "type_keys: no key for keysym 0x%x\n", keysym);
            return 1;
        }
    }
    return 0;
}
