#pragma once

#include <QChar>
#include <QString>

// Field helpers and the layout of item values in copy.ini.
namespace ItemValue {

// Text before the first separator; empty when it does not occur or occurs first.
QString firstPiece(const QString& data, QChar separator);
// Text after the first separator; whole data when it does not occur.
QString secondPiece(const QString& data, QChar separator);

// LF -> "^", CR -> "~" (length unchanged).
QString deleteLineBreaks(const QString& text);
// "^" -> LF, "~" -> CR.
QString convertLineBreaks(const QString& text);

// The fields of a stored reminder value "<text>~<due>~[<kind>~<day>~<rest>]".
struct ReminderFields {
    QString text; // still encoded
    QString due;
    QString kind;
    QString day;
    QString rest;
};

// Takes a stored value apart. A "~^" pair (a CR LF of a text written by the original
// program) stays inside the text field instead of ending it.
ReminderFields splitReminder(const QString& value);
// The encoded text field of a stored shortcut or reminder value (same "~^" rule).
QString textField(const QString& value);

// The shortcut value "<encoded text>~~" for a plain text.
QString composeShortcut(const QString& text);
// The reminder value for a plain text, due text and recurrence tag ("" for one-off,
// "Daily~Monday~Friday~", "Monthly~", "Yearly~", or a carried-over "<kind>~<day>~<rest>").
QString composeReminder(const QString& text, const QString& due, const QString& tag);

} // namespace ItemValue
