#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <unordered_map>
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
    struct Parsed {
        QString due;   // the due text
        QString error; // the conversion error's message when the text is no date-time
        // The due time's wall-clock date and time, taken apart once: reading them off a local
        // QDateTime converts it again every time.
        QDate dueDate;
        QTime dueTime;
    };
    // Looks stored values up by their bytes, so that a known value needs no copy to be found.
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(QByteArrayView bytes) const { return qHash(bytes); }
    };
    struct BytesEqual {
        using is_transparent = void;
        bool operator()(QByteArrayView a, QByteArrayView b) const { return a == b; }
    };
    static QString parseContext();
    const Parsed& parsedFor(QByteArrayView stored, const IniFile& ini, const QString& name);

    DueAlertTarget& m_target;
    // A reminder's due time is a pure function of its stored value and the context below; the
    // results are kept by value, so a tick costs little more than reading the file and finding
    // each reminder in it. The file itself is read afresh every tick.
    QString m_parseContext;
    std::unordered_map<QByteArray, Parsed, BytesHash, BytesEqual> m_parsed;
    // What each list position found in the last complete tick (null: no entry in the file), and
    // the file text and list it found it in: a tick that meets both again needs no lookups.
    std::vector<const Parsed*> m_seen;
    QByteArray m_lastText;
    QStringList m_lastNames;
    bool m_seenComplete = false;
    QString m_fileStamp;      // the file's size and modification time when errors were last noted
    QSet<QString> m_reported; // entries already reported for that file stamp
};
