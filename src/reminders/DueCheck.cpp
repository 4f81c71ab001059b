#include "reminders/DueCheck.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFileInfo>
#include <QLocale>

namespace {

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

DueCheck::LastTick DueCheck::read(const IniFile& ini, const QStringList& names, const QString& context) const {
    LastTick tick{ini.utf8(), names, context, {}};
    tick.dues.reserve(static_cast<size_t>(names.size()));
    const bool reuse = m_last && m_last->context == context;
    QHash<QString, qsizetype> lastPosition; // the last tick's positions by name, made once a name has moved
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        Due due;
        due.stored = ini.readUtf8(CopyIni::ReminderSection, name);
        if (!due.stored) {
            tick.dues.push_back(std::move(due));
            continue;
        }
        const Due* last = nullptr;
        if (reuse) {
            qsizetype at = i;
            if (i >= m_last->names.size() || m_last->names.at(i) != name) {
                if (lastPosition.isEmpty()) {
                    for (qsizetype k = 0; k < m_last->names.size(); ++k)
                        lastPosition.insert(m_last->names.at(k), k);
                }
                at = lastPosition.value(name, -1);
            }
            if (at >= 0 && m_last->dues[static_cast<size_t>(at)].stored == due.stored)
                last = &m_last->dues[static_cast<size_t>(at)];
        }
        if (last) {
            due.due = last->due;
            due.error = last->error;
            due.date = last->date;
            due.time = last->time;
        } else {
            due.due = ItemValue::splitReminder(ini.readString(CopyIni::ReminderSection, name)).due;
            try {
                const QDateTime value = DateTimeText::parse(due.due);
                due.date = value.date();
                due.time = value.time();
            } catch (const SnipdockError& error) {
                due.error = error.message();
            }
        }
        tick.dues.push_back(std::move(due));
    }
    return tick;
}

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
        // One moment for the whole tick: the clock is read once, not once per reminder.
        const QDateTime now = Platform::clock().now();
        const QString context = parseContext();
        const bool unchanged = m_last && m_last->context == context && ini.utf8() == m_last->text &&
                               (reminderNames.isSharedWith(m_last->names) || reminderNames == m_last->names);
        if (!unchanged)
            m_last = read(ini, reminderNames, context);
        for (qsizetype i = 0; i < reminderNames.size(); ++i) {
            const QString& name = reminderNames.at(i);
            const Due& due = m_last->dues[static_cast<size_t>(i)];
            if (!due.stored)
                continue;
            if (!due.error.isEmpty()) {
                noteError(name + QChar(0x1f) + due.due, due.error);
                continue;
            }
            if (isEarlier(now, due.date, due.time))
                continue;
            m_target.setAlertHeader(name);
            m_target.clearAlertMessage();
            const QString value = ini.readString(CopyIni::ReminderSection, name);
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
