/*
 * Hands a copy's formats to WaylandDesktop and turns the failure text it may return into advice
 * for the person; an empty string means success.
 */
#include "wayland/WaylandClipboard.h"

#include "wayland/WaylandDesktop.h"

QString WaylandClipboard::put(const ClipboardPayload& payload) {
    const QString problem = m_desktop.setClipboard(payload.formats());
    if (problem.isEmpty())
        return {};
    return QStringLiteral("Nothing was copied: %1. Try again; if it keeps failing, copy from Snipdock's window, "
                          "or start Snipdock through XWayland (QT_QPA_PLATFORM=xcb).")
        .arg(problem);
}
