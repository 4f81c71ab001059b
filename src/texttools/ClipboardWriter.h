#pragma once

#include "platform/Errors.h"
#include "texttools/ClipboardPayload.h"

// The one place that puts a payload on the clipboard and checks that it took. A copy that did
// not happen is never reported as done: put() throws ClipboardRefused, whose message names the
// cause and the way out; the window shows it, the command line prints it and ends with 1.
class ClipboardRefused : public SnipdockError {
public:
    using SnipdockError::SnipdockError;
};

// A way onto the desktop's clipboard other than Qt's own (on a Wayland desktop: the compositor's
// data-control protocol, which needs no focus). Installed by the entry point.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Offers the payload as the clipboard; empty when the desktop took it, else why not.
    virtual QString put(const ClipboardPayload& payload) = 0;
};

namespace ClipboardWriter {

// The backend every copy goes through from now on; nullptr: Qt's clipboard.
void setBackend(ClipboardBackend* backend);
ClipboardBackend* backend();

// Puts the payload on the clipboard and checks it; throws ClipboardRefused when it did not take.
void put(const ClipboardPayload& payload);

// What Qt's clipboard can be trusted with here: on a native Wayland session the compositor
// hands the clipboard only to the program the user is in, and Qt cannot tell a refusal.
// Empty when a copy through it can go ahead, else why not.
QString qtClipboardRefusal();

} // namespace ClipboardWriter
