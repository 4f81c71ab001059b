#include "reminders/DueCheck.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFileInfo>

namespace {

const QString ReminderSection = QStringLiteral("Reminder");

QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1/%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QStringList DueCheck::tick(const QStringList& reminderNames, const QString& iniPath) {
    QStringList announced;
    QStringList errors;

    // Errors are remembered per file state: a changed file may have been fixed, or broken anew.
    const QString stamp = fileStamp(iniPath);
    if (stamp != m_fileStamp) {
        m_fileStamp = stamp;
        m_reported.clear();
    }
    auto noteError = [&](const QString& key, const QString& message) {
        if (m_reported.contains(key))
            return;
        m_reported.insert(key);
        errors.append(message);
    };

    try {
        const IniFile ini(iniPath);
        const qsizetype count = reminderNames.size();
        for (qsizetype i = 0; i < count; ++i) {
            const QString& name = reminderNames.at(i);
            if (!ini.hasKey(ReminderSection, name))
                continue;
            const QString due = ItemValue::splitReminder(ini.readString(ReminderSection, name)).due;
            QDateTime dueTime;
            try {
                dueTime = DateTimeText::parse(due);
            } catch (const SnipdockError& error) {
                noteError(name + QChar(0x1f) + due, error.message());
                continue;
            }
            if (Platform::clock().now() < dueTime)
                continue;
            m_target.setAlertHeader(name);
            m_target.clearAlertMessage();
            const QString value = ini.readString(ReminderSection, name);
            m_target.setAlertMessage(ItemValue::convertLineBreaks(ItemValue::splitReminder(value).text));
            announced.append(name);
        }
    } catch (const SnipdockError& error) {
        // The file exists but cannot be read: nothing is due this tick.
        noteError(QStringLiteral("\x1f") + error.message(), error.message());
    }
    m_target.clearAlertMessage();

    // Shown after the tick: the error box runs its own event loop, in which the next tick may come.
    for (const QString& message : std::as_const(errors))
        Platform::dialogs().showError(message);
    return announced;
}
