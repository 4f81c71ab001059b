/*
 * Gives Platform the desktop's dialogs, sound and shell as its defaults, and chooses between an
 * installed font dialog and Qt's.
 */
#include "platform/DesktopPlatform.h"

#include "platform/CanberraSound.h"
#include "platform/DesktopShell.h"
#include "platform/FontDialog.h"
#include "platform/Platform.h"
#include "platform/QtDialogs.h"

namespace {

FontDialog* g_fontDialog = nullptr;

} // namespace

namespace DesktopPlatform {

void makeDefault() {
    // Static, because Platform keeps only the addresses and uses them after this returns.
    static QtDialogs dialogs;
    static CanberraSound sound;
    static DesktopShell shell;
    Platform::setDefaults(&dialogs, &sound, &shell);
}

FontDialog& fontDialog() {
    static QtFontDialog qtDialog;
    return g_fontDialog ? *g_fontDialog : qtDialog;
}

void installFontDialog(FontDialog* dialog) {
    g_fontDialog = dialog;
}

} // namespace DesktopPlatform
