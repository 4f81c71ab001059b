#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

class CommandLineCopy;
class GlobalShortcut;
class PortalShortcut;
class MainWindow;
class QAction;
class QuickAccessPaste;
class QuickPicker;
class WaylandDesktop;

// Reaching a snippet from outside the window: the quick picker, the key that opens it from any
// program, and the requests of the command line. Made and wired by the entry point; its settings
// are entries of the window's Settings menu.
class QuickAccess : public QObject {
    Q_OBJECT
public:
    static inline const QString PasteAfterPickingKey = QStringLiteral("PasteAfterPicking");
    static inline const QString PickerKeyKey = QStringLiteral("QuickPickerKey");
    static inline const QString DefaultPickerKey = QStringLiteral("Ctrl+Alt+V");

    explicit QuickAccess(MainWindow& window);
    ~QuickAccess() override;

    // The reply to one request of the command line (see CommandLine).
    QByteArray serve(const QByteArray& request);
    void openPicker();
    // Takes the key stored in the user's settings; its entry's tooltip says what came of it.
    void applyStoredKey();
    // Takes a key recorded in the key dialog: tried first, and kept only once it works (an empty
    // key: none). Says why it was not taken, empty when it was.
    QString takeKey(const QKeySequence& key);

    QuickPicker* picker() const { return m_picker; }
    QuickAccessPaste* paste() const { return m_paste; }
    // The compositor's clipboard and typing, where the program runs on a Wayland desktop.
    void setWayland(WaylandDesktop* wayland);
    GlobalShortcut* globalShortcut() const { return m_shortcut; }

private:
    void chooseKey();
    // The stored key; one that is no key the picker can use gives the default key, its text in
    // `unusable`.
    static QKeySequence storedKey(QString* unusable = nullptr);
    // On a Wayland desktop whose portal binds global shortcuts.
    static bool viaPortal();
    void afterPick(const QString& name, int caretSteps);
    void showWindow();

    MainWindow& m_window;
    QuickPicker* m_picker = nullptr;
    GlobalShortcut* m_shortcut = nullptr;
    PortalShortcut* m_portal = nullptr; // on a Wayland desktop whose portal offers global shortcuts
    QAction* m_pasteAction = nullptr;
    QAction* m_keyAction = nullptr;
    QuickAccessPaste* m_paste = nullptr; // "Paste after picking"
    CommandLineCopy* m_commandLineCopy = nullptr;
};
