#pragma once

#include <QString>

// What the buttons of a reminder's alert offer: put it off, or be done with this occurrence.
enum class AlertAction {
    Snooze15Minutes,
    Snooze1Hour,
    Snooze1Day,
    Done, // a recurring reminder moves on to its next occurrence; a one-off one is deleted
};

struct AlertActionResult {
    bool done = false;
    QString message; // why it was not done; shown where the user chose the action
};

// Who carries an alert's action out: the main window, through its own item commands, so the
// file and the lists stay as the window would leave them.
class AlertActionTarget {
public:
    virtual ~AlertActionTarget() = default;
    // Whether Done deletes the reminder for good (a one-off one), so it is confirmed first.
    virtual bool doneDeletes(const QString& reminder) = 0;
    virtual AlertActionResult act(const QString& reminder, AlertAction action) = 0;
};

namespace AlertActionText {
inline const QString Snooze = QStringLiteral("Snooze");
inline const QString Minutes15 = QStringLiteral("15 Minutes");
inline const QString Hour1 = QStringLiteral("1 Hour");
inline const QString Day1 = QStringLiteral("1 Day");
inline const QString Done = QStringLiteral("Done");
inline const QString ConfirmDelete = QStringLiteral("Delete this reminder?");
inline const QString Delete = QStringLiteral("Delete");
inline const QString Keep = QStringLiteral("Keep");
} // namespace AlertActionText
