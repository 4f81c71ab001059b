#pragma once

#include "store/DateTimeText.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

// What Save writes for the item on screen: the section, the key and the exact value. Widget-free,
// so the main window reads its controls into Inputs and writes Result::value through IniFile.
namespace SaveValue {

struct Inputs {
    QString name;       // text of the name field
    QString editorText; // plain text of the item editor, not encoded

    bool expireChecked = false; // date picker's check box
    QDate expireDate;
    bool expTimeChecked = false; // time picker's check box
    QTime expTime;

    bool dailyChecked = false;
    bool monthlyChecked = false;
    bool yearlyChecked = false;
    // The pattern dialog's weekday boxes, Monday first; read only while dailyChecked.
    std::array<bool, 7> weekdays{};

    QString pendingDue;   // due text handed over by snooze / Delete Occurrence, else empty
    QString selRecurKind; // carried-over recurrence of the selected reminder
    QString selRecurDay;
    QString selRecurRest;

    QString picturePath; // image file chosen for this item, empty when none

    DateTimeText::Format dueFormat; // what the pickers' due is written in: the file's (DueFormat)
};

struct Result {
    QString section; // CopyIni::ShortcutItemsSection or CopyIni::ReminderSection
    QString key;     // the name, or the picture's file name when no name was typed
    QString value;   // the exact stored value
    QString text;    // plain text the editor holds for this item (the picture path for an image)
    bool isReminder = false;
};

// The reason a name cannot be stored so that it reads back whole, as the message to show
// ("The name '...' cannot be stored: ..."); nothing when the name is fine.
std::optional<QString> nameRefusal(const QString& name);

// The section, key and value Save writes. Throws SnipdockError with nameRefusal's message for a
// name that could not be read back; throws nothing else.
Result compose(const Inputs& inputs);

} // namespace SaveValue
