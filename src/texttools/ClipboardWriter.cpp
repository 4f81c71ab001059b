#include "texttools/ClipboardWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

ClipboardBackend* installed = nullptr;

bool holds(const QMimeData* data, const ClipboardPayload& payload) {
    if (data == nullptr)
        return false;
    if (payload.isPicture())
        return data->hasImage();
    return data->text() == payload.plain && data->html() == payload.html;
}

} // namespace

namespace ClipboardWriter {

void setBackend(ClipboardBackend* backend) {
    installed = backend;
}

ClipboardBackend* backend() {
    return installed;
}

QString qtClipboardRefusal() {
    if (QGuiApplication::platformName() != QLatin1String("wayland") || QGuiApplication::focusWindow() != nullptr)
        return {};
    return QStringLiteral(
        "Nothing was copied: this Wayland desktop lets only the program you are working in set the clipboard, "
        "and Snipdock's window does not have the focus. Pick the shortcut in the quick picker (snipdock --pick) "
        "or in Snipdock's window, or start Snipdock through XWayland (QT_QPA_PLATFORM=xcb).");
}

void put(const ClipboardPayload& payload) {
    if (installed != nullptr) {
        const QString refusal = installed->put(payload);
        if (!refusal.isEmpty())
            throw ClipboardRefused(refusal);
        return;
    }
    const QString refusal = qtClipboardRefusal();
    if (!refusal.isEmpty())
        throw ClipboardRefused(refusal);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(payload.toMimeData());
    // On X the selection may be refused or taken over at once; what counts is that it is ours and
    // holds this payload now.
    const bool ours = QGuiApplication::platformName() != QLatin1String("xcb") || clipboard->ownsClipboard();
    if (!ours || !holds(clipboard->mimeData(), payload))
        throw ClipboardRefused(QStringLiteral(
            "Nothing was copied: the desktop's clipboard did not take it. Another program may be holding the "
            "clipboard (a clipboard manager); try again, or copy from Snipdock's window."));
}

} // namespace ClipboardWriter
