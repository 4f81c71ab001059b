#include "reminders/DueCheck.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QString ReminderSection = QStringLiteral("Reminder");
// A text no stored value can be (values are decoded from UTF-8 or Latin-1, which never give a
// lone surrogate), so one read tells a missing key from an empty value.
const QString Missing = QString(QChar(0xD800));

QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1/%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Due times are wall-clock times: compared by date and time of day, as the user reads them,
// without a time-zone conversion per reminder.
bool isEarlier(const QDateTime& now, const QDateTime& due) {
    const QDate nowDate = now.date();
    const QDate dueDate = due.date();
    return nowDate < dueDate || (nowDate == dueDate && now.time() < due.time());
}

} // namespace

QString DueCheck::parseContext() {
    // What a due text's meaning depends on besides the text: the user's formats, and the year
    // (a two-digit year is read in a century around it).
    return QLocale().name() + QChar(0x1f) + DateTimeText::shortDateFormat() + QChar(0x1f) +
           DateTimeText::longTimeFormat() + QChar(0x1f) + QString::number(Platform::clock().now().date().year());
}

const DueCheck::Parsed& DueCheck::parseDue(const QString& due) {
    auto found = m_parsed.constFind(due);
    if (found != m_parsed.constEnd())
        return *found;
    Parsed parsed;
    try {
        parsed.value = DateTimeText::parse(due);
    } catch (const SnipdockError& error) {
        parsed.error = error.message();
    }
    return *m_parsed.insert(due, parsed);
}

QStringList DueCheck::tick(const QStringList& reminderNames, const QString& iniPath) {
    QStringList announced;
    QStringList errors;

    // Errors are remembered per file state: a changed file may have been fixed, or broken anew.
    const QString stamp = fileStamp(iniPath);
    const QString context = parseContext();
    if (context != m_parseContext || m_parsed.size() > 2 * reminderNames.size() + 64) {
        m_parseContext = context;
        m_parsed.clear();
    }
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
            const QString stored = ini.readString(ReminderSection, name, Missing);
            if (stored == Missing)
                continue;
            const QString due = ItemValue::splitReminder(stored).due;
            const Parsed& parsed = parseDue(due);
            if (!parsed.error.isEmpty()) {
                noteError(name + QChar(0x1f) + due, parsed.error);
                continue;
            }
            const QDateTime& dueTime = parsed.value;
            if (isEarlier(Platform::clock().now(), dueTime))
                continue;
            m_target.setAlertHeader(name);
            m_target.clearAlertMessage();
            const QString value = ini.readString(ReminderSection, name);
            m_target.setAlertMessage(ItemValue::decodeText(ItemValue::splitReminder(value).text));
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
