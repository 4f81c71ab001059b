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

// Values that changed leave their old bytes behind; copy the live ones once they are the lesser part.
void DueCheck::compactSeen() {
    qsizetype live = 0;
    for (const Seen& seen : m_seen)
        live += seen.length;
    if (m_seenBytes.size() <= 2 * live + 4096)
        return;
    QByteArray compact;
    compact.reserve(live);
    for (Seen& seen : m_seen) {
        const qsizetype offset = compact.size();
        compact.append(QByteArrayView(m_seenBytes).sliced(seen.offset, seen.length));
        seen.offset = offset;
    }
    m_seenBytes = std::move(compact);
}

// Takes note of the value a list position holds, converting its due text unless known.
void DueCheck::remember(Seen& seen, QByteArrayView stored, const IniFile& ini, const QString& name) {
    if (seen.parsed != nullptr && QByteArrayView(m_seenBytes).sliced(seen.offset, seen.length) == stored)
        return;
    auto found = m_parsed.find(stored);
    if (found == m_parsed.end()) {
        Parsed parsed;
        parsed.due = ItemValue::splitReminder(ini.readString(ReminderSection, name)).due;
        try {
            parsed.value = DateTimeText::parse(parsed.due);
        } catch (const SnipdockError& error) {
            parsed.error = error.message();
        }
        found = m_parsed.emplace(stored.toByteArray(), std::move(parsed)).first;
    }
    seen.offset = m_seenBytes.size();
    seen.length = stored.size();
    m_seenBytes.append(stored);
    seen.parsed = &found->second;
    seen.failed = !seen.parsed->error.isEmpty();
    seen.dueDate = seen.parsed->value.date();
    seen.dueTime = seen.parsed->value.time();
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
        m_seen.clear();
        m_seenBytes.clear();
        m_seenComplete = false;
    }
    m_seen.resize(static_cast<size_t>(reminderNames.size()));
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
            Seen& seen = m_seen[static_cast<size_t>(i)];
            if (unchanged) {
                if (!seen.found)
                    continue;
            } else {
                const std::optional<QByteArrayView> stored = ini.readUtf8(ReminderSection, name);
                seen.found = stored.has_value();
                if (!stored)
                    continue;
                remember(seen, *stored, ini, name);
            }
            if (seen.failed) {
                noteError(name + QChar(0x1f) + seen.parsed->due, seen.parsed->error);
                continue;
            }
            if (isEarlier(now, seen.dueDate, seen.dueTime))
                continue;
            m_target.setAlertHeader(name);
            m_target.clearAlertMessage();
            const QString value = ini.readString(ReminderSection, name);
            m_target.setAlertMessage(ItemValue::decodeText(ItemValue::splitReminder(value).text));
            announced.append(name);
        }
        compactSeen();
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
