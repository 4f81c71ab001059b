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

// The shortcut value "<encoded text>~~" for a plain text (line breaks as in composeReminder).
QString composeShortcut(const QString& text);
// The reminder value "<encoded text>~<due>~" for a one-off reminder (tag ""), else
// "<encoded text>~<due>~<tag>~". Tags: "Daily", "Daily~Monday~Friday", "Monthly~", "Yearly~", or a
// carried-over "<kind>~<day>" ("Daily~Friday~Monday", "Monthly~"). So "Monthly~" gives
// "...~Monthly~~" and "Daily~Monday~Friday" gives "...~Daily~Monday~Friday~".
// The plain text's line breaks (CR LF, CR, LF) and any typed "~" are stored as "^", so the
// text never holds the field separator and comes back whole.
QString composeReminder(const QString& text, const QString& due, const QString& tag);

} // namespace ItemValue
