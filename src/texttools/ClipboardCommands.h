#pragma once

#include <QFont>
#include <QString>

class QTextEdit;

// The editor's clipboard commands. Each main-window handler is one call to one of these.

// Copy All: with no image path, selects the editor's whole text and copies it as text/html and
// text/plain (the whole text stays selected). With an image path (an image shortcut is on
// screen), copies that picture as an image and no text.
// Throws PictureError, leaving the clipboard as it was, when the picture cannot be read, and
// ClipboardRefused when the desktop's clipboard did not take it (see ClipboardWriter).
void copyAll(QTextEdit* copyText, const QString& imagePath = {});
// Copies the picture file as an image; throws PictureError (clipboard untouched) if unreadable.
void copyPicture(const QString& imagePath);
// Copies the current selection as text/html and text/plain; nothing happens without a selection.
void copySelected(QTextEdit* copyText);
// The font every copy from this editor carries as its base: the editor's own.
QFont copyBaseFont(const QTextEdit* copyText);
// Pastes the clipboard at the caret, replacing the selection (rich text when offered);
// silently refused while the editor is read-only.
void paste(QTextEdit* copyText);
void selectAll(QTextEdit* copyText);
// Empties the editor in edit mode; otherwise says "Can Not Delete.  You are Not In Edit Mode.".
void deleteAll(QTextEdit* copyText, bool editMode);
