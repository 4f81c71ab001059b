#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
};

// The due-check timer's intervals: from the start, and once the alert presenter has been active.
namespace DueTimer {
inline constexpr int StartInterval = 10000;
inline constexpr int ActiveInterval = 60000;
} // namespace DueTimer

// One tick of the due check. It reads copy.ini once, walks the Reminder list's names in list
// order and, for each reminder whose due time has come, sets the header, clears the message and
// sets the reminder's text; at the end it clears the message again. It never writes the file.
//
// A due text that cannot be read does not stop the tick: the following reminders are still
// checked and the message is still cleared. The error is shown after the tick, once per entry
// until the file changes, so an error box left open does not pile up copies of itself.
class DueCheck {
public:
    explicit DueCheck(DueAlertTarget& target)
        : m_target(target) {}

    // reminderNames: the Reminder list's entries in list order; iniPath: the copy.ini to read.
    // Returns the names announced, in order.
    QStringList tick(const QStringList& reminderNames, const QString& iniPath);

private:
    // What one list position found in the file.
    struct Due {
        std::optional<QByteArrayView> stored; // the entry's value, in LastTick::text; none without an entry
        QString due;                          // its due text
        QString error;                        // the conversion error's message when the text is no date-time
        // The due time's wall-clock date and time, taken apart once: reading them off a local
        // QDateTime converts it again every time.
        QDate date;
        QTime time;
    };
    // The one cache: what the last complete tick found for each list position, and the file text,
    // list and context (formats, year) it found it in.
    struct LastTick {
        QByteArray text;
        QStringList names;
        QString context;
        std::vector<Due> dues;
    };
    static QString parseContext();
    // Reads each list entry's due time; a value the last tick read in the same context is not
    // converted again.
    LastTick read(const IniFile& ini, const QStringList& names, const QString& context) const;

    DueAlertTarget& m_target;
    // A tick that meets the last one's file text, list and context again only compares times: the
    // timer's ticks find the file unchanged nearly always, and then cost little more than reading
    // it. After a change only the values that changed are converted again (tick_bench).
    std::optional<LastTick> m_last;
    QString m_fileStamp;      // the file's size and modification time when errors were last noted
    QSet<QString> m_reported; // entries already reported for that file stamp
};
