#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QComboBox;
class QFontComboBox;
class QTextEdit;

// The formatting bar's commands on the editor's selection; with nothing selected they set the
// format of the text typed next at the caret.

// Style set of a piece of text: four bits.
enum FontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The selection's style set, as its first character has it (at the caret without a selection),
// with what the character leaves unset taken from the editor's base font.
int styleSet(const QTextEdit* copyText);
// Writes all four bits at once to the selection.
void writeStyleSet(QTextEdit* copyText, int styles);
// The "B", " I ", "U", "abc" buttons: flips one bit of the style set read, writes the whole
// set, and gives the keyboard focus back to the editor.
void toggleStyle(QTextEdit* copyText, FontStyle bit);

// Sets the selection's colour; an invalid colour (the box's "Default" and "Window Text") gives
// back the editor's automatic text colour. The focus is left where it is.
void setColour(QTextEdit* copyText, const QColor& colour);
// Converts the size box's text to an integer and sets it as the selection's size in points.
// Throws InvalidIntegerError ("'%s' is not a valid integer value") for a text that is no whole
// number; a size outside 1..1638 points is left unapplied. The focus is left where it is.
void setSize(QTextEdit* copyText, const QString& sizeText);
// Sets the selection's font name and gives the keyboard focus back to the editor.
void setFontName(QTextEdit* copyText, const QString& family);

// The size box's entries 8 .. 72.
void fillSizeBox(QComboBox* sizeBox);
// Named colours; each entry's Qt::UserRole data is its QColor (invalid for the automatic ones).
void fillColourBox(QComboBox* colourBox);
// The colour chosen in a box filled by fillColourBox.
QColor chosenColour(const QComboBox* colourBox);
// A font's size in whole points, also for a font sized in pixels.
int wholePoints(const QFont& font);
// Loads the bar's boxes from the editor (its font's name, its size in whole points, the entry of
// its text colour or else the first entry) without firing their change handlers.
void loadFormattingBar(const QTextEdit* copyText, QFontComboBox* fontBox, QComboBox* sizeBox, QComboBox* colourBox);
