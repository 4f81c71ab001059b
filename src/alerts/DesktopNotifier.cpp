/*
 * Shows reminders through the desktop's notification service on D-Bus and turns the service's
 * signals back into clicked, chosen and closed. The three showing methods share send(), which
 * replaces a reminder's current notification instead of adding a second. m_reminders leads from
 * server id to reminder, m_asking holds the ids that show the delete question, and m_shown keeps
 * the header and original message. notify() has to come first for a reminder, because the other
 * two take their header from m_shown. Calls block until the answer or the timeout.
 */
#include "alerts/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

// A server that does not answer in this time counts as none; the pop-up shows instead.
constexpr int CallTimeoutMs = 3000;

// The type matters as much as the value: uchar travels as a D-Bus byte, which is what the urgency
// hint requires.
constexpr uchar CriticalUrgency = 2;

// Keys and labels alternate, as Notify expects. The user sees the label, and actionInvoked() gets
// the key back.
QStringList reminderActions() {
    return {DesktopNotifier::DefaultKey,     QStringLiteral("Show Snipdock"),
            DesktopNotifier::Snooze15Key,    AlertActionText::Snooze + QLatin1Char(' ') + AlertActionText::Minutes15,
            DesktopNotifier::Snooze1HourKey, AlertActionText::Snooze + QLatin1Char(' ') + AlertActionText::Hour1,
            DesktopNotifier::Snooze1DayKey,  AlertActionText::Snooze + QLatin1Char(' ') + AlertActionText::Day1,
            DesktopNotifier::DoneKey,        AlertActionText::Done};
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    // Without a bus there is nothing to listen to, and send() returns false, so the caller can
    // show the reminder another way.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

// A prefix test, so that variants such as "wayland-egl" match too.
bool DesktopNotifier::preferredFor(const QString& platformName) {
    return platformName.startsWith(QLatin1String("wayland"));
}

// Searches by value, since the map is keyed by the id that the server's signals carry.
std::optional<uint> DesktopNotifier::idOf(const QString& reminder) const {
    for (auto it = m_reminders.cbegin(); it != m_reminders.cend(); ++it)
        if (it.value() == reminder)
            return it.key();
    return std::nullopt;
}

// Asks the server once and remembers the answer. A failed call is not remembered, so the next
// notification asks again.
bool DesktopNotifier::bodyMarkup() {
    if (!m_bodyMarkup) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
        const QDBusReply<QStringList> reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
        if (!reply.isValid())
            return true; // unknown: escaping is the safe side
        m_bodyMarkup = reply.value().contains(QLatin1String("body-markup"));
    }
    return *m_bodyMarkup;
}

bool DesktopNotifier::send(const QString& reminder, const QString& body, const QStringList& actions, bool asking) {
    if (!m_bus.isConnected())
        return false;
    // Passed on as the id to replace; 0 asks for a new notification.
    const std::optional<uint> previous = idOf(reminder);
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("snipdock"));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-snipdock.reminder"));
    // A reminder's text is shown as text: markup in it must not turn into links or formatting.
    const QString shownBody = bodyMarkup() ? body.toHtmlEscaped() : body;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << QStringLiteral("Snipdock") << previous.value_or(0u) << QStringLiteral("snipdock")
         << m_shown.value(reminder).header << shownBody << actions << hints << qint32(0);
    const QDBusReply<uint> reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    if (!reply.isValid())
        return false;
    // The server may answer with a different id. If 7 was replaced by 9, the entry for 7 goes, so
    // a late signal for 7 finds no reminder; if 7 comes back, it is simply entered again. A failed
    // call returns earlier and leaves the old entries in place.
    if (previous) {
        m_reminders.remove(*previous);
        m_asking.remove(*previous);
    }
    m_reminders.insert(reply.value(), reminder);
    if (asking)
        m_asking.insert(reply.value());
    else
        m_asking.remove(reply.value());
    return true;
}

bool DesktopNotifier::notify(const QString& reminder, const QString& header, const QString& message) {
    // Stored before sending, because send() reads the header from here.
    m_shown.insert(reminder, {header, message});
    return send(reminder, message, reminderActions());
}

// Takes the place of the reminder's notification. The original message stays in m_shown, so that
// Keep can bring it back.
bool DesktopNotifier::askToConfirmDelete(const QString& reminder) {
    return send(reminder, AlertActionText::ConfirmDelete,
                {DeleteKey, AlertActionText::Delete, KeepKey, AlertActionText::Keep}, true);
}

// Does not store the new text: a later Keep shows the message given to notify().
bool DesktopNotifier::tell(const QString& reminder, const QString& message) {
    return send(reminder, message, reminderActions());
}

void DesktopNotifier::close(const QString& reminder) {
    const std::optional<uint> id = idOf(reminder);
    if (!id)
        return;
    // Forgotten before the call, so the NotificationClosed signal that follows finds no reminder
    // and closed() is not emitted for a close made here.
    m_reminders.remove(*id);
    m_asking.remove(*id);
    m_shown.remove(reminder);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CloseNotification"));
    call << *id;
    m_bus.call(call, QDBus::Block, CallTimeoutMs);
}

void DesktopNotifier::actionInvoked(uint id, const QString& key) {
    const QString reminder = m_reminders.value(id);
    if (reminder.isEmpty())
        return; // another program's notification, or one already dealt with
    if (key == DefaultKey)
        emit clicked(reminder);
    else if (key == Snooze15Key)
        emit chosen(reminder, AlertAction::Snooze15Minutes, false);
    else if (key == Snooze1HourKey)
        emit chosen(reminder, AlertAction::Snooze1Hour, false);
    else if (key == Snooze1DayKey)
        emit chosen(reminder, AlertAction::Snooze1Day, false);
    else if (key == DoneKey)
        emit chosen(reminder, AlertAction::Done, false);
    else if (key == DeleteKey)
        // The server may say anything: only the question's own Delete confirms; any other is a
        // Done, which asks first.
        emit chosen(reminder, AlertAction::Done, m_asking.contains(id));
    else if (key == KeepKey)
        send(reminder, m_shown.value(reminder).message, reminderActions());
}

// Expiry and dismissal are treated alike.
void DesktopNotifier::notificationClosed(uint id, uint reason) {
    Q_UNUSED(reason);
    const QString reminder = m_reminders.take(id);
    m_asking.remove(id);
    if (reminder.isEmpty())
        return;
    // Still shown under a newer id (replaced after an action): only the old one went.
    if (idOf(reminder))
        return;
    m_shown.remove(reminder);
    emit closed(reminder);
}
