#pragma once

// What the tests ask of the stand-in portal (remote_desktop_portal.cpp) and read of its record.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace StandInPortal {

inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");

// One recorded call, compactly: "CreateSession", "SelectDevices types=1 persist_mode=2
// restore_token=T", "Start asked" (or "Start restored"), "NotifyKeyboardKeysym keysym=118 state=1",
// "Close"; the portal's own acts as "Closed".
inline QString describe(const QJsonObject& entry) {
    QStringList parts{entry.value(QStringLiteral("call")).toString() + entry.value(QStringLiteral("event")).toString()};
    for (const char* name : {"types", "persist_mode", "restore_token", "keysym", "state"})
        if (entry.contains(QLatin1String(name)))
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name),
                                                 entry.value(QLatin1String(name)).toVariant().toString());
    if (entry.contains(QStringLiteral("asked")))
        parts << (entry.value(QStringLiteral("asked")).toBool() ? QStringLiteral("asked") : QStringLiteral("restored"));
    if (entry.contains(QStringLiteral("refused")))
        parts << QStringLiteral("refused");
    return parts.join(QLatin1Char(' '));
}

// The calls recorded in the file, from the one numbered from on.
inline QStringList calls(const QString& recordPath, qsizetype from = 0) {
    QFile file(recordPath);
    QStringList found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    for (qsizetype i = from; i < lines.size(); ++i)
        found << describe(QJsonDocument::fromJson(lines.at(i)).object());
    return found;
}

// The scripted person and the desktop's own acts: SetAnswer(answer, delayMs), Revoke(),
// CloseSessions(). False when the stand-in did not answer.
inline bool control(const QDBusConnection& bus, const QString& method, const QList<QVariant>& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.snipdock.StandIn"), method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace StandInPortal
