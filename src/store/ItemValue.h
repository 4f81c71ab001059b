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

// The stored form of a plain text: LF as "^"; a CR, "~", "^" and the escape mark U+FDEF each as
// U+FDEF and a letter ("r", "t", "c", "e"), so every character, including those a scrambled text
// is full of, comes back as it was. The result never holds "~", so it cannot end its field early.
QString encodeText(const QString& text);
// The plain text of a stored text field: undoes encodeText, and reads the "~^" of texts written
// by the original program as a line break.
QString decodeText(const QString& field);

// The shortcut value "<encoded text>~~" for a plain text.
QString composeShortcut(const QString& text);
// The reminder value "<encoded text>~<due>~" for a one-off reminder (tag ""), else
// "<encoded text>~<due>~<tag>~". Tags: "Daily", "Daily~Monday~Friday", "Monthly~", "Yearly~", or a
// carried-over "<kind>~<day>" ("Daily~Friday~Monday", "Monthly~"). So "Monthly~" gives
// "...~Monthly~~" and "Daily~Monday~Friday" gives "...~Daily~Monday~Friday~".
// The text is stored as encodeText gives it.
QString composeReminder(const QString& text, const QString& due, const QString& tag);

} // namespace ItemValue
