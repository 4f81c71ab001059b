#include "app/QuickAccessPaste.h"

#include "app/X11Input.h"
#include "texttools/ClipboardPayload.h"
#include "wayland/WaylandDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>

namespace {

// How long the desktop may take to hand the focus back once the picker has gone.
constexpr int FocusBackMs = 1500;
constexpr int AskForFocusAfterMs = 300;
// How long the caret waits for the target to read the pasted text: a program that reads the
// clipboard as it goes on handling keys (GTK) would take the Left presses before the paste. One
// that is served by a clipboard manager is never seen reading.
constexpr int ReadWaitMs = 500;
// After the read, for the target to put the text in.
constexpr int AfterReadMs = 50;

} // namespace

QuickAccessPaste::QuickAccessPaste(QObject* parent)
    : QObject(parent) {}

bool QuickAccessPaste::canType() const {
    return (m_wayland != nullptr && m_wayland->offersTyping()) || X11Input::available();
}

void QuickAccessPaste::rememberTarget() {
    m_askedForFocus = false;
    m_viaWayland = m_wayland != nullptr && m_wayland->offersTyping();
    m_waylandWindow = m_viaWayland ? m_wayland->activeWindow() : 0;
    if (m_viaWayland)
        m_wayland->prepareTyping();
    m_xWindow = m_viaWayland ? 0 : X11Input::focusedWindow();
    // Through XWayland the X focus may rest on a window of the compositor's own (KWin's) while the
    // user works in a native window: only a program's window is one to paste into.
    if (m_wayland != nullptr && !X11Input::isProgramWindow(m_xWindow))
        m_xWindow = 0;
}

void QuickAccessPaste::pasteAfterPick(const QString& name, int caretSteps) {
    // Once the picker's window is gone, so the desktop no longer hands the focus to it.
    QTimer::singleShot(150, this, [this, name, caretSteps] { deliver(name, caretSteps); });
}

void QuickAccessPaste::deliver(const QString& name, int caretSteps) {
    if (m_viaWayland) {
        if (m_waylandWindow == 0)
            return tell(name, QStringLiteral("Snipdock could not tell which window you were in"));
        QElapsedTimer waited;
        waited.start();
        tryWayland(name, waited);
        return;
    }
    const quint64 readsBefore = ClipboardPayload::timesRead();
    switch (X11Input::pasteInto(m_xWindow)) {
    case X11Input::Paste::Done:
        if (caretSteps > 0) {
            QElapsedTimer waited;
            waited.start();
            moveCaretBack(caretSteps, readsBefore, waited);
        }
        return;
    case X11Input::Paste::Gone:
        return tell(name, QStringLiteral("the window you were in has closed"));
    case X11Input::Paste::FocusRefused:
        return tell(name, QStringLiteral("the window you were in did not get the focus back"));
    case X11Input::Paste::NoWindow:
        return tell(name, QStringLiteral("Snipdock could not tell which window you were in"));
    case X11Input::Paste::Unavailable:
        break;
    }
    tell(name, QStringLiteral("this desktop does not let Snipdock type into other windows"));
}

void QuickAccessPaste::tryWayland(const QString& name, QElapsedTimer waited) {
    // The compositor gives the focus back on its own as the picker goes; if it has not after a
    // moment, it is asked once.
    const bool ask = waited.elapsed() >= AskForFocusAfterMs && !m_askedForFocus;
    m_askedForFocus = m_askedForFocus || ask;
    switch (m_wayland->pasteIfFocused(m_waylandWindow, ask)) {
    case WaylandDesktop::Paste::Done:
        return;
    case WaylandDesktop::Paste::Gone:
        return tell(name, QStringLiteral("the window you were in has closed"));
    case WaylandDesktop::Paste::NotFocused:
        if (waited.elapsed() < FocusBackMs) {
            QTimer::singleShot(50, this, [this, name, waited] { tryWayland(name, waited); });
            return;
        }
        return tell(name, QStringLiteral("the window you were in did not get the focus back"));
    case WaylandDesktop::Paste::Unavailable:
        break;
    }
    tell(name, QStringLiteral("this desktop does not let Snipdock type into other windows"));
}

void QuickAccessPaste::moveCaretBack(int steps, quint64 readsBefore, QElapsedTimer waited) {
    if (ClipboardPayload::timesRead() == readsBefore && waited.elapsed() < ReadWaitMs) {
        QTimer::singleShot(10, this, [this, steps, readsBefore, waited] { moveCaretBack(steps, readsBefore, waited); });
        return;
    }
    QTimer::singleShot(AfterReadMs, this, [this, steps] {
        // Only into the window pasted into: one that took the focus meanwhile gets no keys.
        if (X11Input::pressLeft(m_xWindow, steps) != X11Input::Paste::Done)
            qInfo("Snipdock: the caret stays at the end of the pasted text: the window you were in lost the focus");
    });
}

void QuickAccessPaste::tell(const QString& name, const QString& reason) {
    const QString summary = QStringLiteral("Copied \u2014 press Ctrl+V");
    const QString body =
        QStringLiteral("\u201C%1\u201D is on the clipboard; %2, so nothing was typed.").arg(name, reason);
    qInfo("Snipdock: %s: %s", qPrintable(summary), qPrintable(body));
    Q_EMIT told(summary + QStringLiteral(": ") + body);
    notify(summary, body);
}

void QuickAccessPaste::notify(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
                            {QStringLiteral("transient"), true}};
    message << QStringLiteral("Snipdock") << uint(0) << QStringLiteral("snipdock") << summary << body << QStringList()
            << hints << int(5000);
    // Not waited for: the desktop shows it when it can.
    bus.call(message, QDBus::NoBlock);
}
