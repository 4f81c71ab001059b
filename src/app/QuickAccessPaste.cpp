#include "app/QuickAccessPaste.h"

#include "app/X11Input.h"
#include "platform/Guard.h"
#include "store/UserSettings.h"
#include "texttools/ClipboardPayload.h"
#include "wayland/RemoteDesktopPortal.h"
#include "wayland/WaylandDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QGuiApplication>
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

void QuickAccessPaste::setWayland(WaylandDesktop* wayland) {
    m_wayland = wayland;
    if (wayland == nullptr || wayland->offersTyping() || m_portal != nullptr ||
        !QDBusConnection::sessionBus().isConnected())
        return;
    m_portal = new RemoteDesktopPortal(this);
    m_portal->setRestoreToken(UserSettings::readString(RestoreTokenKey));
    m_portalRefused = UserSettings::readBool(RefusedKey, false);
    connect(m_portal, &RemoteDesktopPortal::restoreTokenChanged, this,
            [](const QString& token) { guarded([&] { UserSettings::writeString(RestoreTokenKey, token); }); });
    connect(m_portal, &RemoteDesktopPortal::stateChanged, this, [this](RemoteDesktopPortal::State state) {
        // Not asked again, in later runs too, until the person ticks "Paste after picking" again.
        if (state == RemoteDesktopPortal::State::Refused && m_portal->refusedByPerson() && !m_portalRefused) {
            m_portalRefused = true;
            guarded([&] { UserSettings::writeBool(RefusedKey, true); });
        }
    });
    m_portal->probe();
}

bool QuickAccessPaste::canType() const {
    return (m_wayland != nullptr && m_wayland->offersTyping()) || X11Input::available() ||
           (m_portal != nullptr && m_portal->state() != RemoteDesktopPortal::State::Unavailable && !m_portalRefused);
}

void QuickAccessPaste::setEnabled(bool on) {
    if (m_portal == nullptr)
        return;
    if (!on) {
        m_portal->close();
        return;
    }
    m_portal->allowAsking();
    if (m_portalRefused) {
        m_portalRefused = false;
        guarded([&] { UserSettings::writeBool(RefusedKey, false); });
    }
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
    // The portal where X cannot tell the window either (a native one, seen through XWayland).
    m_viaPortal = !m_viaWayland && m_portal != nullptr && m_xWindow == 0;
    m_fromSnipdock = QGuiApplication::focusWindow() != nullptr;
}

void QuickAccessPaste::pasteAfterPick(const QString& name, int caretSteps) {
    QElapsedTimer sincePick;
    sincePick.start();
    // The portal's session is made (or restored) while the picker goes.
    if (m_viaPortal && !m_fromSnipdock && !m_portalRefused)
        m_portal->open();
    // Once the picker's window is gone, so the desktop no longer hands the focus to it.
    QTimer::singleShot(150, this, [this, name, caretSteps, sincePick] {
        if (m_viaPortal)
            tryPortal(name, caretSteps, sincePick);
        else
            deliver(name, caretSteps);
    });
}

void QuickAccessPaste::deliver(const QString& name, int caretSteps) {
    if (m_viaWayland) {
        if (m_waylandWindow == 0)
            return tell(name, QStringLiteral("Snipdock could not tell which window you were in"));
        QElapsedTimer waited;
        waited.start();
        tryWayland(name, caretSteps, waited);
        return;
    }
    const quint64 readsBefore = timesRead();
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

void QuickAccessPaste::tryWayland(const QString& name, int caretSteps, QElapsedTimer waited) {
    // The compositor gives the focus back on its own as the picker goes; if it has not after a
    // moment, it is asked once.
    const bool ask = waited.elapsed() >= AskForFocusAfterMs && !m_askedForFocus;
    m_askedForFocus = m_askedForFocus || ask;
    const quint64 readsBefore = timesRead();
    switch (m_wayland->pasteIfFocused(m_waylandWindow, ask)) {
    case WaylandDesktop::Paste::Done:
        if (caretSteps > 0) {
            QElapsedTimer sincePaste;
            sincePaste.start();
            moveCaretBack(caretSteps, readsBefore, sincePaste);
        }
        return;
    case WaylandDesktop::Paste::Gone:
        return tell(name, QStringLiteral("the window you were in has closed"));
    case WaylandDesktop::Paste::NotFocused:
        if (waited.elapsed() < FocusBackMs) {
            QTimer::singleShot(50, this, [this, name, caretSteps, waited] { tryWayland(name, caretSteps, waited); });
            return;
        }
        return tell(name, QStringLiteral("the window you were in did not get the focus back"));
    case WaylandDesktop::Paste::Unavailable:
        break;
    }
    tell(name, QStringLiteral("this desktop does not let Snipdock type into other windows"));
}

void QuickAccessPaste::moveCaretBack(int steps, quint64 readsBefore, QElapsedTimer waited) {
    if (timesRead() == readsBefore && waited.elapsed() < ReadWaitMs) {
        QTimer::singleShot(10, this, [this, steps, readsBefore, waited] { moveCaretBack(steps, readsBefore, waited); });
        return;
    }
    QTimer::singleShot(AfterReadMs, this, [this, steps] {
        if (m_viaPortal) {
            // As for the paste: only while no window of Snipdock's has taken the keyboard back.
            if (QGuiApplication::focusWindow() != nullptr || m_portal->state() != RemoteDesktopPortal::State::Ready)
                qInfo("Snipdock: the caret stays at the end of the pasted text: the focus moved");
            else
                m_portal->pressLeft(steps, [](const QString& problem) {
                    if (!problem.isEmpty())
                        qInfo("Snipdock: the caret stays at the end: %s", qPrintable(problem));
                });
            return;
        }
        // Only into the window pasted into: one that took the focus meanwhile gets no keys.
        const bool pressed = m_viaWayland
                                 ? m_wayland->pressLeftIfFocused(m_waylandWindow, steps) == WaylandDesktop::Paste::Done
                                 : X11Input::pressLeft(m_xWindow, steps) == X11Input::Paste::Done;
        if (!pressed)
            qInfo("Snipdock: the caret stays at the end of the pasted text: the window you were in lost the focus");
    });
}

void QuickAccessPaste::tryPortal(const QString& name, int caretSteps, QElapsedTimer sincePick) {
    using State = RemoteDesktopPortal::State;
    if (m_portal->state() == State::Unavailable)
        return deliver(name, caretSteps); // no portal either: what X can do, else why not
    if (m_fromSnipdock)
        return tell(name, QStringLiteral("the picker was opened from a window of Snipdock's own"));
    if (m_portalRefused || m_portal->state() == State::Refused)
        return tell(name, portalRefusal());

    if (m_portal->state() == State::Closed) {
        if (!m_portal->problem().isEmpty())
            return tell(name, QStringLiteral("the desktop's portal failed (%1)").arg(m_portal->problem()));
        m_portal->open(); // the desktop ended the session since the pick
    }
    // No window of Snipdock's has the keyboard: the desktop has handed it on. Checked just before
    // the keys go out.
    const bool focusLeft = QGuiApplication::focusWindow() == nullptr;
    if (focusLeft && m_portal->state() == State::Ready) {
        const quint64 readsBefore = timesRead();
        m_portal->typePaste([this, name, caretSteps, readsBefore](const QString& problem) {
            if (!problem.isEmpty())
                return tell(name, QStringLiteral("the desktop refused the keys (%1)").arg(problem));
            if (caretSteps > 0) {
                QElapsedTimer sincePaste;
                sincePaste.start();
                moveCaretBack(caretSteps, readsBefore, sincePaste);
            }
        });
        return;
    }
    if (sincePick.elapsed() < FocusBackMs) {
        QTimer::singleShot(50, this, [this, name, caretSteps, sincePick] { tryPortal(name, caretSteps, sincePick); });
        return;
    }
    if (!focusLeft)
        return tell(name, QStringLiteral("the window you were in did not get the focus back"));
    // Typing later, once the person has answered the desktop, could reach whichever window has
    // the focus by then.
    tell(name, QStringLiteral("the desktop has not yet let Snipdock type into other windows (it may be asking "
                              "you); once you allow it, later picks are pasted"));
}

quint64 QuickAccessPaste::timesRead() const {
    // Served by Qt's own clipboard, or through data-control where the compositor offers it.
    return ClipboardPayload::timesRead() + (m_wayland != nullptr ? m_wayland->timesServed() : 0);
}

QString QuickAccessPaste::portalRefusal() const {
    if (m_portalRefused)
        return QStringLiteral("you did not allow Snipdock to type into other windows (to be asked again, "
                              "untick and tick Settings \u2192 Paste after picking)");
    return QStringLiteral("the desktop did not let Snipdock type into other windows");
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
