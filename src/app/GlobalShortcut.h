#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>
#include <QString>

// A key that works from any program. On X (and XWayland) a passive grab of the key on the root
// window, with the Caps Lock and Num Lock variants, so the key works whatever lock is on.
class GlobalShortcut : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum class Status {
        Off,         // no key set
        Active,      // the key is grabbed
        Taken,       // another program holds the key
        Unsupported, // not on X: the desktop's own shortcut settings can run `snipdock --pick`
        Invalid,     // no single key this keyboard has
    };

    explicit GlobalShortcut(QObject* parent = nullptr);
    ~GlobalShortcut() override;

    // Lets go of the key held, then grabs this one; an empty sequence only lets go.
    Status setKey(const QKeySequence& key);
    Status status() const { return m_status; }
    QKeySequence key() const { return m_key; }
    // What the status means, for the user.
    static QString describe(Status status, const QKeySequence& key);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void activated();

private:
    void ungrab();

    QKeySequence m_key;
    Status m_status = Status::Off;
    unsigned m_keycode = 0;
    unsigned m_modifiers = 0;
};
