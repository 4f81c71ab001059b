#pragma once

#include "store/DateTimeText.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class IniFile;

// What the due check writes to: the alert presenter's header and message boxes.
class DueAlertTarget {
public:
    virtual ~DueAlertTarget() = default;
    virtual void setAlertHeader(const QString& header) = 0;
    virtual void clearAlertMessage() = 0;
    // A change to a non-empty text shows one alert with the header set before it.
    virtual void setAlertMessage(const QString& message) = 0;
    // A line the alert shows besides the text ("due since Mon 4 Jan, 9:00 AM" for a reminder that
    // fell due while the program was not running or the machine slept); set before every message,
    // empty for none.
    virtual void setAlertNote(const QString& note) { (void)note; }
};

// The due-check timer's intervals: from the start, and once the alert presenter has been active.
namespace DueTimer {
inline constexpr int StartInterval = 10000;
inline constexpr int ActiveInterval = 60000;
} // namespace DueTimer

// One tick of the due check. It reads copy.ini as it is now (once, and only when it changed since
// it was last read), takes the Reminder list's names in list order and, for each reminder whose
// due time has come, sets the header, clears the message and sets the reminder's text; at the end
// it clears the message again. It never writes the file.
//
// A due text that cannot be read does not stop the tick: the following reminders are still
// checked and the message is still cleared. The error is shown after the tick, once per entry
// until the file changes, so an error box left open does not pile up copies of itself.
//
// Due texts are read in the file's recorded format (DueFormat); one that reads only in the user's
// current setting is read so and said so once. A due time has come once the clock has shown it
// (DateTimeText::reached): a time that a change of daylight saving time skips comes at the first
// instant after it, and one that happens twice comes at its first occurrence and stays come.
//
// A reminder that fell due before the check began (the program was not running) or during a gap
// between two ticks longer than kAwayGapSecs (the machine slept, or the clock was moved on) is one
// missed while away: it is announced once per tick like any other, however many of its periods
// went by, and its alert says since when it is due.
class DueCheck {
public:
    static constexpr qint64 kAwayGapSecs = qint64{3} * 60;

    // Watching starts now (the clock's).
    explicit DueCheck(DueAlertTarget& target);

    // reminderNames: the Reminder list's entries in list order; iniPath: the copy.ini to read.
    // Returns the names announced, in order.
    QStringList tick(const QStringList& reminderNames, const QString& iniPath);

private:
    // What one list position found in the file.
    struct Due {
        bool stored = false;           // the file holds a value for the entry
        size_t valueDigest = 0;        // of that value: a value with the same digest is taken as unchanged
        QString due;                   // its due text
        QString error;                 // the conversion error's message when the text is no date-time
        bool inCurrentSetting = false; // read only in the user's setting, not the file's format
        // The due time's wall-clock date and time, taken apart once: reading them off a local
        // QDateTime converts it again every time.
        QDate date;
        QTime time;
        std::optional<QString> message; // the decoded text, once it has been announced in this state
    };
    // The file as it was on disk when read (device, inode, size, times); `racy` when it was read
    // so soon after it was written that another write could leave the same times.
    struct FileState {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // ns
        qint64 changed = 0;  // ns
        bool operator==(const FileState&) const = default;
    };
    static FileState fileState(const QString& path);
    // The one cache: what the last reading found for each list position, in the file state,
    // list and context (formats, year) it found it in, and the positions of the readable dues
    // ordered by due, so a tick looks only at those that have come.
    struct LastTick {
        FileState file;
        bool racy = true;
        QStringList names;
        QString context;
        DateTimeText::Format fileFormat;
        std::vector<Due> dues;
        std::vector<qsizetype> byDue;  // positions with a readable due, earliest due first
        std::vector<qsizetype> errors; // positions whose due text cannot be read
    };
    static QString parseContext(const DateTimeText::Format& fileFormat);
    // Reads each list entry's due time; a value the last reading read in the same context is not
    // converted again.
    LastTick read(const IniFile& ini, const QStringList& names, const QString& context,
                  const DateTimeText::Format& fileFormat) const;
    // The note for a reminder due now ("due since ..." when it was missed while away); keeps what
    // it decided for as long as the reminder stays due with the same due text.
    QString noteFor(const QString& name, const Due& due, const QDateTime& now, bool away,
                    QHash<QString, bool>& stillDue);
    // Tells once which due texts were read in the user's current setting instead of the file's.
    QString currentSettingNotice(const QStringList& names, const DateTimeText::Format& fileFormat);

    DueAlertTarget& m_target;
    // A tick that finds the file as the last reading left it (by its state on disk, which is not
    // read), the same list and context, only looks at the dues that have come: the timer's ticks
    // find the file unchanged nearly always, and then cost nothing worth telling. After a change
    // only the values that changed are converted again (tick_bench).
    std::optional<LastTick> m_last;
    QString m_fileStamp;                // the file's size and modification time when errors were last noted
    QSet<QString> m_reported;           // entries already reported for that file stamp
    QSet<QString> m_toldCurrentSetting; // entries said to be read in the current setting, for the run

    QDateTime m_watchingSince; // when the check began
    std::optional<QDateTime> m_lastTickAt;
    QHash<QString, bool> m_missed; // reminders due at the last tick (name and due text): missed while away
};
