#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class RemoteDesktopPortal;
class WaylandDesktop;

// "Paste after picking": the window the user was in is remembered as the picker opens; after a
// pick the focus goes back to it and Ctrl+V is typed there, through the compositor's virtual
// keyboard on a Wayland desktop that offers one (it reaches native and XWayland windows alike),
// else through XTest on X. The keys go only to that window, checked just before they are sent:
// when it has closed, did not take the focus back, or no way to type exists, nothing is typed and
// the user is told "Copied — press Ctrl+V". A text with {{cursor}} then has the caret moved back
// to it with Left presses, once the window has taken the text (the pick's clipboard was read),
// on X, through the virtual keyboard and through the portal alike.
//
// A Wayland desktop without a virtual keyboard (GNOME, KDE Plasma) may type for Snipdock through
// its portal's remote desktop keyboard, asked for once. The portal tells no program which window
// has the focus, so the keys go out only when no window can have taken it by chance: the picker
// was opened from another program's window, the focus has left Snipdock within moments of the
// pick, and the keyboard is ready by then (a pick that waits on the person's answer is not
// pasted; the later ones are).
class QuickAccessPaste : public QObject {
    Q_OBJECT
public:
    // This machine's settings (Snipdock.ini): the portal's single-use token for the next session,
    // and the person's refusal, until they tick "Paste after picking" again.
    static inline const QString RestoreTokenKey = QStringLiteral("RemoteDesktopToken");
    static inline const QString RefusedKey = QStringLiteral("RemoteDesktopRefused");

    explicit QuickAccessPaste(QObject* parent = nullptr);

    // The compositor's typing and window list, where the program runs on a Wayland desktop.
    void setWayland(WaylandDesktop* wayland);
    // Whether a pick can be typed anywhere on this desktop.
    bool canType() const;
    // "Paste after picking" was ticked (the portal may ask again) or unticked.
    void setEnabled(bool on);
    // Called as the picker opens, before it takes the focus.
    void rememberTarget();
    // Called once the picker has gone with the pick on the clipboard; caretSteps: the Left presses
    // that take the caret from the end of the text to {{cursor}}.
    void pasteAfterPick(const QString& name, int caretSteps = 0);
    // A transient desktop notification (not waited for), where a session bus runs.
    static void notify(const QString& summary, const QString& body);

Q_SIGNALS:
    // What the user was told instead of a paste (also logged and shown as a notification).
    void told(const QString& message);

private:
    void deliver(const QString& name, int caretSteps);
    void tryWayland(const QString& name, int caretSteps, QElapsedTimer waited);
    // Once the target has read the clipboard (or a moment has passed), Left that many times.
    void moveCaretBack(int steps, quint64 readsBefore, QElapsedTimer waited);
    // The times the pick's clipboard was read, whichever way it is served.
    quint64 timesRead() const;
    void tryPortal(const QString& name, int caretSteps, QElapsedTimer sincePick);
    QString portalRefusal() const;
    void tell(const QString& name, const QString& reason);

    WaylandDesktop* m_wayland = nullptr;
    bool m_viaWayland = false;
    unsigned long m_xWindow = 0;
    quint64 m_waylandWindow = 0;
    bool m_askedForFocus = false;
    RemoteDesktopPortal* m_portal = nullptr; // where the compositor offers no virtual keyboard
    bool m_viaPortal = false;
    bool m_fromSnipdock = false;  // the picker was opened from a window of Snipdock's own
    bool m_portalRefused = false; // the person said no, in this run or an earlier one
};
