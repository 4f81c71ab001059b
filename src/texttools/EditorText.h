#pragma once

#include <QString>

class QTextEdit;

// The exact plain text of a rich-text editor.
//
// QTextDocument folds "\r\n", a lone "\r", U+2029 and the frame marks U+FDD0/U+FDD1 into
// paragraph breaks, and toPlainText() turns U+00A0 into a blank. A scrambled text is full of
// such characters ("_" scrambles to U+00A0, U+00F2 to "\r"), so reading it back with
// toPlainText() would change it. These functions keep the text as it was set and follow every
// later edit of the document, so what was set is what is read, character for character
// (the zero character included); text typed by the user reads as toPlainText() would give it,
// except that U+00A0 stays U+00A0.
namespace EditorText {

// Replaces the editor's whole content with the text as plain text.
void setText(QTextEdit* editor, const QString& text);
// The editor's whole text.
QString text(const QTextEdit* editor);
// The text of the editor's current selection (empty without one).
QString selectedText(const QTextEdit* editor);

} // namespace EditorText
