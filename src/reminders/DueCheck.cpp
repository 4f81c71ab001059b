/*
 * Finds the reminders that are due now and drives the alert target for each of them in list order.
 * The parsed dues stay in m_last, one per list position; a tick parses again only when the file's
 * text, the names or the parse context differ, and read() then takes over the results of values
 * that stayed the same. noteFor() decides whether a reminder was missed, and m_missed carries that
 * answer from tick to tick. Errors and the notice are gathered on the way and shown last, when the
 * state is already up to date.
 */
#include "reminders/DueCheck.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "reminders/DueSummary.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// A missing file gives an empty stamp, so its removal or return counts as a change too.
QString fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QStringLiteral("%1/%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Keeps joined parts apart: without it, the name "ab" with due "c" and the name "a" with due "bc"
// would share one key.
const QChar kSeparator(0x1f);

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

DueCheck::LastTick DueCheck::read(const IniFile& ini, const QStringList& names, const QString& context,
                                  const DateTimeText::Format& fileFormat) const {
    LastTick tick{ini.utf8(), names, context, {}};
    tick.dues.reserve(static_cast<size_t>(names.size()));
    // A result from another context is not reused even for equal text: where day and month swap
    // places, 3/4 is another date.
    const bool reuse = m_last && m_last->context == context;
    QHash<QString, qsizetype> lastPosition; // the last tick's positions by name, made once a name has moved
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        Due due;
        due.stored = ini.readUtf8(CopyIni::ReminderSection, name);
        // An entry without a value still gets its slot, because tick() finds a due by its list
        // position.
        if (!due.stored) {
            tick.dues.push_back(std::move(due));
            continue;
        }
        const Due* last = nullptr;
        if (reuse) {
            qsizetype at = i;
            // When the first of three names is removed, the old second one is now at position 0,
            // the names there differ and the hash gives its old position 1. A new name gives -1
            // and is parsed afresh.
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
            due.inCurrentSetting = last->inCurrentSetting;
            due.date = last->date;
            due.time = last->time;
        } else {
            due.due = ItemValue::splitReminder(ini.readString(CopyIni::ReminderSection, name)).due;
            // Caught per entry, so one unreadable due does not end the reading. Its date and time
            // stay unset, which is why tick() tests the error before it compares times.
            try {
                const DateTimeText::Reading reading = DateTimeText::read(due.due, fileFormat);
                due.date = reading.value.date;
                due.time = reading.value.time;
                due.inCurrentSetting = reading.inCurrentSetting;
            } catch (const SnipdockError& error) {
                due.error = error.message();
            }
        }
        tick.dues.push_back(std::move(due));
    }
    return tick;
}

// An answer already in m_missed wins, so a reminder that fell due in an ordinary tick does not
// become a missed one after a later gap. The key holds the due text, so a rescheduled reminder is
// judged afresh. With the last tick at 10:00 and this one at 10:10, a newly found due of 10:05 is
// missed and gets the note.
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
        // The dereference relies on away being true only when an earlier tick has set
        // m_lastTickAt.
        const bool whileAway = away && !DateTimeText::reached(dueAt, DateTimeText::latestReading(*m_lastTickAt));
        missed = beforeWatching || whileAway;
    }
    stillDue.insert(key, missed);
    return missed ? DueSummary::dueSince(dueAt, now.toLocalTime().date()) : QString();
}

// Needs m_last to be just read for these same names, as it pairs the two by index.
QString DueCheck::currentSettingNotice(const QStringList& names, const DateTimeText::Format& fileFormat) {
    QStringList lines;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Due& due = m_last->dues[static_cast<size_t>(i)];
        if (!due.stored || !due.inCurrentSetting)
            continue;
        const QString key = names.at(i) + kSeparator + due.due;
        if (m_toldCurrentSetting.contains(key))
            continue;
        // Marked before the list is cut, so entries counted under "and %1 more" are not named
        // later either.
        m_toldCurrentSetting.insert(key);
        lines << names.at(i) + QStringLiteral(": ") + due.due;
    }
    if (lines.isEmpty())
        return {};
    constexpr qsizetype kShown = 10;
    // With 13 lines, ten stay and the last one reads "and 3 more".
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines.resize(kShown);
        lines << QStringLiteral("and %1 more").arg(more);
    }
    // One arg() call fills all three places at once, so a "%1" inside a reminder name is left as
    // it is.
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
        const IniFile ini(iniPath);
        // One moment for the whole tick: the clock is read once, not once per reminder.
        const QDateTime now = Platform::clock().now();
        const DateTimeText::WallClock latest = DateTimeText::latestReading(now);
        // Exactly 180 seconds is no gap yet, and the timer's 60 second interval stays well below
        // it. A clock set back gives a negative number and so no gap.
        const bool away = m_lastTickAt && m_lastTickAt->secsTo(now) > kAwayGapSecs;
        const DateTimeText::Format fileFormat = DueFormat::of(ini);
        const QString context = parseContext(fileFormat);
        const bool unchanged = m_last && m_last->context == context && ini.utf8() == m_last->text &&
                               (reminderNames.isSharedWith(m_last->names) || reminderNames == m_last->names);
        if (!unchanged) {
            // read() still looks at the old m_last while it builds the new one, which replaces it
            // only afterwards.
            m_last = read(ini, reminderNames, context, fileFormat);
            notice = currentSettingNotice(reminderNames, fileFormat);
        }
        QHash<QString, bool> stillDue;
        for (qsizetype i = 0; i < reminderNames.size(); ++i) {
            const QString& name = reminderNames.at(i);
            const Due& due = m_last->dues[static_cast<size_t>(i)];
            if (!due.stored)
                continue;
            if (!due.error.isEmpty()) {
                noteError(name + QChar(0x1f) + due.due, due.error);
                continue;
            }
            if (!DateTimeText::reached({due.date, due.time}, latest))
                continue;
            m_target.setAlertHeader(name);
            // Clearing first makes the text a change even when it equals the one before, so two
            // reminders with the same text both alert.
            m_target.clearAlertMessage();
            m_target.setAlertNote(noteFor(name, due, now, away, stillDue));
            const QString value = ini.readString(CopyIni::ReminderSection, name);
            m_target.setAlertMessage(ItemValue::decodeText(ItemValue::splitReminder(value).text));
            announced.append(name);
        }
        // Reminders no longer due drop out here. A tick that throws earlier skips both
        // assignments, so the next gap is measured from the last tick that got this far.
        m_missed = std::move(stillDue);
        m_lastTickAt = now;
    } catch (const SnipdockError& error) {
        // The file exists but cannot be read: nothing is due this tick.
        noteError(QStringLiteral("\x1f") + error.message(), error.message());
    }
    // Outside the try block, so the message is also cleared after a failed reading.
    m_target.clearAlertMessage();

    // Shown after the tick: the error box runs its own event loop, in which the next tick may come.
    for (const QString& message : std::as_const(errors))
        Platform::dialogs().showError(message);
    if (!notice.isEmpty())
        Platform::dialogs().showMessage(notice);
    return announced;
}
