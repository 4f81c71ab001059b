#pragma once

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Sound.h"

// The seams the program talks to the desktop through. The program runs with the real
// ones; a test installs scripted ones with Platform::install before it builds a window.
namespace Platform {

Dialogs& dialogs();
Clock& clock();
Sound& sound();
Shell& shell();

// Installs the given implementations; a null pointer keeps the current one.
// The caller keeps ownership and must outlive every use.
void install(Dialogs* dialogs, Clock* clock, Sound* sound, Shell* shell);
// Back to the defaults.
void reset();

// The defaults: the desktop's, once the program has set them (DesktopPlatform::makeDefault);
// until then the system clock, dialogs that only log (a question gets its default answer),
// silence and a shell that opens and starts nothing. They must outlive every use.
void setDefaults(Dialogs* dialogs, Sound* sound, Shell* shell);

} // namespace Platform
