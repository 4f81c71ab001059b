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
// Back to the real implementations.
void reset();

} // namespace Platform
