#pragma once

#include "store/DateTimeText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// Loading and selecting the two lists, without widgets.
namespace Catalog {

// The list order: alphabetical without regard to case; texts that differ only in case keep a
// fixed order among themselves.
bool listLess(const QString& a, const QString& b);

// The shortcut names of a [ShortcutItems] listing ("name=value" lines), in list order.
QStringList orderShortcuts(const QStringList& sectionLines);

struct ReminderRow {
    QString name;
    bool due = false; // due when the list was loaded: now is at or after its due time
    // The due as the wall-clock time it names.
    QDate dueDate;
    QTime dueTime;
    // "weekly", "monthly", "yearly"; empty for a reminder due once.
    QString recurrence;
};

// The Reminder list's order: by when they fall due, then by name (listLess).
bool dueLess(const DateTimeText::WallClock& a, const QString& aName, const DateTimeText::WallClock& b,
             const QString& bName);

// A reminder left out of the list because its due text cannot be read.
struct UnreadableReminder {
    QString name;
    QString message; // the date-time error, "'%s' is not a valid date and time"
};

// The reminders of a [Reminder] listing, ordered by when they fall due (by name among equal
// dues), each marked due or not against now; due texts are read in `dueFormat`, the file's. A due text
// that does not parse throws InvalidDateTimeError, with nothing returned; given `unreadable`, that
// reminder is left out and named there instead.
QList<ReminderRow> orderReminders(const QStringList& sectionLines, const QDateTime& now,
                                  QList<UnreadableReminder>* unreadable = nullptr,
                                  const DateTimeText::Format& dueFormat = {});

// What the selection fields take from the stored value of one item.
struct ShortcutFields {
    QString name;
    QString text; // decoded
};
struct ReminderFields {
    QString name;
    QString text; // decoded
    QString due;
    QString kind;
    QString day;
    QString rest;
};

ShortcutFields shortcutFields(const IniFile& store, const QString& name);
ReminderFields reminderFields(const IniFile& store, const QString& name);

// Whether a shortcut's text names an existing file: such a shortcut is a picture. The text is the
// file's full path, or a path under the data folder's pictures/ relative to the data folder.
bool namesExistingFile(const QString& text);
// The full path of the file a shortcut's text names; empty when it names none.
QString picturePath(const QString& text);
// A picture's path as a shortcut stores it: relative to the data folder when it lies in the data
// folder's pictures/ (so it travels with a synced folder), else as given.
QString storedPicturePath(const QString& path);
// The data folder's own pictures: copies kept there and pictures taken from the clipboard.
QString picturesFolder();

} // namespace Catalog
