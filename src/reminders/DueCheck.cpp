#include "reminders/DueCheck.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <sys/stat.h>

namespace {

QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1/%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

const QChar kSeparator(0x1f);

// A file written this shortly before it was read may be written again with the same times.
constexpr qint64 kRacyNs = 2000000000;

} // namespace

DueCheck::DueCheck(DueAlertTarget& target)
    : m_target(target)
    , m_watchingSince(Platform::clock().now()) {}

QString DueCheck::parseContext(const DateTimeText::Format& fileFormat) {
    // What a due text's meaning depends on besides the text: the file's format, the user's
    // formats (a text the file's does not read is read in them), and the year (a two-digit year
    // is read in a century around it).
    return QLocale().name() + kSeparator + DateTimeText::shortDateFormat() + kSeparator +
           DateTimeText::longTimeFormat() + kSeparator + (fileFormat.isRecorded() ? fileFormat.pattern() : QString()) +
           kSeparator + fileFormat.localeName() + kSeparator + QString::number(Platform::clock().now().date().year());
}

DueCheck::FileState DueCheck::fileState(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true,
            quint64(info.st_dev),
            quint64(info.st_ino),
            qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

DueCheck::LastTick DueCheck::read(const IniFile& ini, const QStringList& names, const QString& context,
                                  const DateTimeText::Format& fileFormat) const {
    LastTick tick{{}, true, names, context, fileFormat, {}, {}, {}};
    tick.dues.reserve(static_cast<size_t>(names.size()));
    const bool reuse = m_last && m_last->context == context;
    QHash<QString, qsizetype> lastPosition; // the last reading's positions by name, made once a name has moved
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        Due due;
        const std::optional<QByteArrayView> stored = ini.readUtf8(CopyIni::ReminderSection, name);
        if (!stored) {
            tick.dues.push_back(std::move(due));
            continue;
        }
        due.stored = true;
        due.valueDigest = qHash(*stored, 0);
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
            const Due* candidate = at >= 0 ? &m_last->dues[static_cast<size_t>(at)] : nullptr;
            if (candidate != nullptr && candidate->stored && candidate->valueDigest == due.valueDigest)
                last = candidate;
        }
        if (last) {
            due.due = last->due;
            due.error = last->error;
            due.inCurrentSetting = last->inCurrentSetting;
            due.date = last->date;
            due.time = last->time;
        } else {
            due.due = ItemValue::splitReminder(ini.readString(CopyIni::ReminderSection, name)).due;
            try {
                const DateTimeText::Reading reading = DateTimeText::read(due.due, fileFormat);
                due.date = reading.value.date;
                due.time = reading.value.time;
                due.inCurrentSetting = reading.inCurrentSetting;
            } catch (const SnipdockError& error) {
                due.error = error.message();
            }
        }
        (due.error.isEmpty() ? tick.byDue : tick.errors).push_back(i);
        tick.dues.push_back(std::move(due));
    }
    // Earliest due first; what has come is always a run from the front.
    std::stable_sort(tick.byDue.begin(), tick.byDue.end(), [&tick](qsizetype a, qsizetype b) {
        const Due& x = tick.dues[static_cast<size_t>(a)];
        const Due& y = tick.dues[static_cast<size_t>(b)];
        return DateTimeText::reached({x.date, x.time}, {y.date, y.time}) && !(x.date == y.date && x.time == y.time);
    });
    return tick;
}

QString DueCheck::noteFor(const QString& name, const Due& due, const QDateTime& now, bool away,
                          QHash<QString, bool>& stillDue) {
    const QString key = name + kSeparator + due.due;
    const DateTimeText::WallClock dueAt{due.date, due.time};
    const auto known = m_missed.constFind(key);
    bool missed = false;
    if (known != m_missed.cend()) {
        missed = known.value();
    } else {
        // First found due: it came before the check began, or while the ticks were away.
        const bool beforeWatching = DateTimeText::reached(dueAt, DateTimeText::latestReading(m_watchingSince));
        const bool whileAway = away && !DateTimeText::reached(dueAt, DateTimeText::latestReading(*m_lastTickAt));
        missed = beforeWatching || whileAway;
    }
    stillDue.insert(key, missed);
    return missed ? DueSummary::dueSince(dueAt, now.toLocalTime().date()) : QString();
}

QString DueCheck::currentSettingNotice(const QStringList& names, const DateTimeText::Format& fileFormat) {
    QStringList lines;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Due& due = m_last->dues[static_cast<size_t>(i)];
        if (!due.stored || !due.inCurrentSetting)
            continue;
        const QString key = names.at(i) + kSeparator + due.due;
        if (m_toldCurrentSetting.contains(key))
            continue;
        m_toldCurrentSetting.insert(key);
        lines << names.at(i) + QStringLiteral(": ") + due.due;
    }
    if (lines.isEmpty())
        return {};
    constexpr qsizetype kShown = 10;
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines.resize(kShown);
        lines << QStringLiteral("and %1 more").arg(more);
    }
    return QStringLiteral("These due dates in copy.ini are not written in the file's date format (%1) and were read "
                          "in your regional format (%2) instead:\n%3\nSaving such a reminder writes its due in the "
                          "file's format.")
        .arg(fileFormat.pattern(), DateTimeText::Format{}.pattern(), lines.join(u'\n'));
}

QStringList DueCheck::tick(const QStringList& reminderNames, const QString& iniPath) {
    QStringList announced;
    QStringList errors;
    QString notice;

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
        // One moment for the whole tick: the clock is read once, not once per reminder.
        const QDateTime now = Platform::clock().now();
        const DateTimeText::WallClock latest = DateTimeText::latestReading(now);
        const bool away = m_lastTickAt && m_lastTickAt->secsTo(now) > kAwayGapSecs;
        // The file is read again unless its state on disk, the list and the context are as the
        // last reading found them.
        const FileState file = fileState(iniPath);
        std::optional<IniFile> ini;
        const bool unchanged = m_last && !m_last->racy && m_last->file == file &&
                               (reminderNames.isSharedWith(m_last->names) || reminderNames == m_last->names) &&
                               m_last->context == parseContext(m_last->fileFormat);
        if (!unchanged) {
            ini.emplace(iniPath);
            const DateTimeText::Format fileFormat = DueFormat::of(*ini);
            m_last = read(*ini, reminderNames, parseContext(fileFormat), fileFormat);
            m_last->file = file;
            // Written so shortly before it was read that a write after the reading could leave the
            // same state on disk (file times are coarser than that): read again next time.
            const qint64 readAt = QDateTime::currentMSecsSinceEpoch() * 1000000;
            m_last->racy = !file.exists || readAt - std::max(file.modified, file.changed) < kRacyNs;
            notice = currentSettingNotice(reminderNames, fileFormat);
        }
        for (const qsizetype position : m_last->errors) {
            const Due& due = m_last->dues[static_cast<size_t>(position)];
            noteError(reminderNames.at(position) + QChar(0x1f) + due.due, due.error);
        }
        // The dues that have come, in list order.
        std::vector<qsizetype> come;
        for (const qsizetype position : m_last->byDue) {
            const Due& due = m_last->dues[static_cast<size_t>(position)];
            if (!DateTimeText::reached({due.date, due.time}, latest))
                break;
            come.push_back(position);
        }
        std::sort(come.begin(), come.end());
        QHash<QString, bool> stillDue;
        for (const qsizetype position : come) {
            const QString& name = reminderNames.at(position);
            Due& due = m_last->dues[static_cast<size_t>(position)];
            m_target.setAlertHeader(name);
            m_target.clearAlertMessage();
            m_target.setAlertNote(noteFor(name, due, now, away, stillDue));
            if (!due.message) {
                if (!ini)
                    ini.emplace(iniPath);
                const QString value = ini->readString(CopyIni::ReminderSection, name);
                due.message = ItemValue::decodeText(ItemValue::splitReminder(value).text);
            }
            m_target.setAlertMessage(*due.message);
            announced.append(name);
        }
        m_missed = std::move(stillDue);
        m_lastTickAt = now;
    } catch (const SnipdockError& error) {
        // The file exists but cannot be read: nothing is due this tick.
        noteError(QStringLiteral("\x1f") + error.message(), error.message());
    }
    m_target.clearAlertMessage();

    // Shown after the tick: the error box runs its own event loop, in which the next tick may come.
    for (const QString& message : std::as_const(errors))
        Platform::dialogs().showError(message);
    if (!notice.isEmpty())
        Platform::dialogs().showMessage(notice);
    return announced;
}
