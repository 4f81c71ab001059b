/*
 * Picks the object behind each seam at every call: the installed one first, then the default, then
 * a fallback that needs no desktop. install and reset change only the first step and setDefaults
 * only the second, so a reset leaves the defaults in place. The clock has no default step and
 * drops straight to the system clock.
 */
#include "platform/Platform.h"

#include <QDebug>

namespace {

// For a run without a desktop: what would be shown goes to the log.
class LoggedDialogs : public Dialogs {
public:
    void showMessage(const QString& text) override { qInfo().noquote() << text; }
    void showError(const QString& text) override { qWarning().noquote() << text; }
    Answer ask(const QString& text, Answers, Answer defaultAnswer) override {
        qInfo().noquote() << text;
        return defaultAnswer;
    }
    std::optional<QString> openFile(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openPicture(const QString&) override { return std::nullopt; }
};

class NoShell : public Shell {
public:
    bool openUrl(const QUrl&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

struct Fallbacks {
    LoggedDialogs dialogs;
    SystemClock clock;
    SilentSound sound;
    NoShell shell;
};

// Built on first use, so a seam asked for during static initialisation still finds its fallback.
Fallbacks& fallbacks() {
    static Fallbacks instance;
    return instance;
}

Dialogs* g_defaultDialogs = nullptr;
Sound* g_defaultSound = nullptr;
Shell* g_defaultShell = nullptr;

Dialogs* g_dialogs = nullptr;
Clock* g_clock = nullptr;
Sound* g_sound = nullptr;
Shell* g_shell = nullptr;

} // namespace

namespace Platform {

Dialogs& dialogs() {
    if (g_dialogs)
        return *g_dialogs;
    return g_defaultDialogs ? *g_defaultDialogs : fallbacks().dialogs;
}
Clock& clock() {
    return g_clock ? *g_clock : fallbacks().clock;
}
Sound& sound() {
    if (g_sound)
        return *g_sound;
    return g_defaultSound ? *g_defaultSound : fallbacks().sound;
}
Shell& shell() {
    if (g_shell)
        return *g_shell;
    return g_defaultShell ? *g_defaultShell : fallbacks().shell;
}

void install(Dialogs* dialogs, Clock* clock, Sound* sound, Shell* shell) {
    // Null is skipped, so install(nullptr, &clock, nullptr, nullptr) swaps the clock and leaves
    // the other three seams as they were.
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

// Unlike install, a null here is stored and brings back the fallback for that seam.
void setDefaults(Dialogs* dialogs, Sound* sound, Shell* shell) {
    g_defaultDialogs = dialogs;
    g_defaultSound = sound;
    g_defaultShell = shell;
}

} // namespace Platform
