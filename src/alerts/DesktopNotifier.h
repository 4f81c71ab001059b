#pragma once

#include "alerts/AlertActions.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A reminder's alert as a desktop notification (org.freedesktop.Notifications), where the own
// pop-ups cannot be placed (a native Wayland session) or when the user prefers it. It carries the
// same actions as the pop-up's buttons, is critical so it stays until dealt with, and a new
// alert of the same reminder replaces the one still shown instead of piling up.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString Service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString Path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString Interface = QStringLiteral("org.freedesktop.Notifications");
    // Action keys as the notification carries them.
    static inline const QString Snooze15Key = QStringLiteral("snooze-15m");
    static inline const QString Snooze1HourKey = QStringLiteral("snooze-1h");
    static inline const QString Snooze1DayKey = QStringLiteral("snooze-1d");
    static inline const QString DoneKey = QStringLiteral("done");
    static inline const QString DeleteKey = QStringLiteral("delete");
    static inline const QString KeepKey = QStringLiteral("keep");
    static inline const QString DefaultKey = QStringLiteral("default");

    // bus: the session bus in the program; a private bus in tests.
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Shows (or replaces) the reminder's notification; false when no notification server
    // answered, so the caller shows its own pop-up instead.
    bool notify(const QString& reminder, const QString& header, const QString& message);
    // The reminder's notification asks "Delete this reminder?" (Delete / Keep).
    bool askToConfirmDelete(const QString& reminder);
    // The reminder's notification shows a message in place of its text (a refused action).
    bool tell(const QString& reminder, const QString& message);
    // Closes the reminder's notification, if one is shown.
    void close(const QString& reminder);
    // The notification shown for a reminder, if any (its server id).
    std::optional<uint> idOf(const QString& reminder) const;

    // Whether the alerts of this session go to notifications by default: a program that runs as
    // a native Wayland client cannot place its own pop-ups.
    static bool preferredFor(const QString& platformName);

signals:
    // An action was chosen on a reminder's notification; `confirmed` for the Delete of the question.
    void chosen(const QString& reminder, AlertAction action, bool confirmed);
    // The notification's body was clicked (its default action).
    void clicked(const QString& reminder);
    // The server closed a reminder's notification (expired, dismissed, or by a call).
    void closed(const QString& reminder);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& key);
    void notificationClosed(uint id, uint reason);

private:
    struct Shown {
        QString header;
        QString message;
    };
    // `asking`: the notification asks "Delete this reminder?", so its Delete is the user's answer.
    bool send(const QString& reminder, const QString& body, const QStringList& actions, bool asking = false);
    bool bodyMarkup();

    QDBusConnection m_bus;
    QHash<uint, QString> m_reminders; // notification id -> reminder
    QHash<QString, Shown> m_shown;    // what each reminder's notification says
    QSet<uint> m_asking;              // the notifications that ask to confirm a delete
    std::optional<bool> m_bodyMarkup;
};
