#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class WaylandDesktop;

// "Paste after picking": the window the user was in is remembered as the picker opens; after a
// pick the focus goes back to it and Ctrl+V is typed there, through the compositor's virtual
// keyboard on a Wayland desktop that offers one (it reaches native and XWayland windows alike),
// else through XTest on X. The keys go only to that window, checked just before they are sent:
// when it has closed, did not take the focus back, or no way to type exists, nothing is typed and
// the user is told "Copied — press Ctrl+V".
class QuickAccessPaste : public QObject {
    Q_OBJECT
public:
    explicit QuickAccessPaste(QObject* parent = nullptr);

    // The compositor's typing and window list, where the program runs on a Wayland desktop.
    void setWayland(WaylandDesktop* wayland) { m_wayland = wayland; }
    // Whether a pick can be typed anywhere on this desktop.
    bool canType() const;
    // Called as the picker opens, before it takes the focus.
    void rememberTarget();
    // Called once the picker has gone with the pick on the clipboard.
    void pasteAfterPick(const QString& name);

Q_SIGNALS:
    // What the user was told instead of a paste (also logged and shown as a notification).
    void told(const QString& message);

private:
    void deliver(const QString& name);
    void tryWayland(const QString& name, QElapsedTimer waited);
    void tell(const QString& name, const QString& reason);

    WaylandDesktop* m_wayland = nullptr;
    bool m_viaWayland = false;
    unsigned long m_xWindow = 0;
    quint64 m_waylandWindow = 0;
    bool m_askedForFocus = false;
};
