#pragma once

class FontDialog;

// The desktop's side of the seams: the Qt dialogs, libcanberra's event sounds and the desktop's
// "open". Platform itself is Qt Core only and knows none of them.
namespace DesktopPlatform {

// Makes the desktop's dialogs, sound and shell the ones Platform gives (and goes back to on
// reset) whenever no test installed its own. The program calls this first.
void makeDefault();

// The font dialog; the Qt one unless a test installed another.
FontDialog& fontDialog();
// Installs a font dialog (the caller keeps ownership); null goes back to the Qt one.
void installFontDialog(FontDialog* dialog);

} // namespace DesktopPlatform
