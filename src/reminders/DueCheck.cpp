#include "reminders/DueCheck.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFileInfo>
#include <QLocale>

#include <optional>

namespace {

const QString ReminderSection = QStringLiteral("Reminder");

QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1/%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Due times are wall-clock times: compared by date and time of day, as the user reads them,
// without a time-zone conversion per reminder.
bool isEarlier(const QDateTime& now, QDate dueDate, QTime dueTime) {
    const QDate nowDate = now.date();
    return nowDate < dueDate || (nowDate == dueDate && now.time() < dueTime);
}

} // namespace

QString DueCheck::parseContext() {
    // What a due text's meaning depends on besides the text: the user's formats, and the year
    // (a two-digit year is read in a century around it).
    return QLocale().name() + QChar(0x1f) + DateTimeText::shortDateFormat() + QChar(0x1f) +
           DateTimeText::longTimeFormat() + QChar(0x1f) + QString::number(Platform::clock().now().date().year());
}

// The converted due text of a stored value, converting it the first time the value is met.
const DueCheck::Parsed& DueCheck::parsedFor(QByteArrayView stored, const IniFile& ini, const QString& name) {
    auto found = m_parsed.find(stored);
    if (found != m_parsed.end())
        return found->second;
    Parsed parsed;
    parsed.due = ItemValue::splitReminder(ini.readString(ReminderSection, name)).due;
    try {
        const QDateTime value = DateTimeText::parse(parsed.due);
        parsed.dueDate = value.date();
        parsed.dueTime = value.time();
    } catch (const SnipdockError& error) {
        parsed.error = error.message();
    }
    return m_parsed.emplace(stored.toByteArray(), std::move(parsed)).first->second;
}

QStringList DueCheck::tick(const QStringList& reminderNames, const QString& iniPath) {
    QStringList announced;
    QStringList errors;

    // Errors are remembered per file state: a changed file may have been fixed, or broken anew.
    const QString stamp = fileStamp(iniPath);
    const QString context = parseContext();
    if (context != m_parseContext || m_parsed.size() > static_cast<size_t>(2 * reminderNames.size() + 64)) {
        m_parseContext = context;
        m_parsed.clear();
        m_seenComplete = false;
    }
    m_seen.resize(static_cast<size_t>(reminderNames.size()), nullptr);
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
        // One moment for the whole tick: the clock is read once, not once per reminder.
        const QDateTime now = Platform::clock().now();
        // The usual tick finds the file and the list as the last one left them: then every entry
        // is where it was, holding what it held, and needs no looking up.
        const bool unchanged = m_seenComplete && ini.utf8() == m_lastText &&
                               (reminderNames.isSharedWith(m_lastNames) || reminderNames == m_lastNames);
        m_seenComplete = false;
        const qsizetype count = reminderNames.size();
        for (qsizetype i = 0; i < count; ++i) {
            const QString& name = reminderNames.at(i);
            const Parsed*& seen = m_seen[static_cast<size_t>(i)];
            if (!unchanged) {
                const std::optional<QByteArrayView> stored = ini.readUtf8(ReminderSection, name);
                seen = stored ? &parsedFor(*stored, ini, name) : nullptr;
            }
            if (seen == nullptr)
                continue;
            if (!seen->error.isEmpty()) {
                noteError(name + QChar(0x1f) + seen->due, seen->error);
                continue;
            }
            if (isEarlier(now, seen->dueDate, seen->dueTime))
                continue;
            m_target.setAlertHeader(name);
            m_target.clearAlertMessage();
            const QString value = ini.readString(ReminderSection, name);
            m_target.setAlertMessage(ItemValue::decodeText(ItemValue::splitReminder(value).text));
            announced.append(name);
        }
        m_lastText = ini.utf8();
        m_lastNames = reminderNames;
        m_seenComplete = true;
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
