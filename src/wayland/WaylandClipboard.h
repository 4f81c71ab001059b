#pragma once

#include "texttools/ClipboardWriter.h"

class WaylandDesktop;

// Every copy through the compositor's data-control protocol, on a native Wayland session where the
// compositor offers it: the clipboard is then set whether or not a window of Snipdock has the
// focus, and the compositor's answer says whether it took.
class WaylandClipboard : public ClipboardBackend {
public:
    explicit WaylandClipboard(WaylandDesktop& desktop)
        : m_desktop(desktop) {}
    QString put(const ClipboardPayload& payload) override;

private:
    WaylandDesktop& m_desktop;
};
