/*
 * Carries out the editor's clipboard commands on the QTextEdit passed in and keeps no state.
 * Copies of text and pictures both become a CopyPayload handed to ClipboardWriter::put, and
 * copying everything is a selection followed by the ordinary selection copy.
 */
#include "texttools/ClipboardCommands.h"

#include "platform/Platform.h"
#include "texttools/ClipboardPayload.h"
#include "texttools/ClipboardWriter.h"
#include "texttools/EditorText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void copyAll(QTextEdit* copyText, const QString& imagePath) {
    if (!imagePath.isEmpty()) {
        copyPicture(imagePath);
        return;
    }
    // The selection must come first, since copySelected reads the editor's cursor. An empty
    // document yields no selection, so nothing is copied.
    copyText->selectAll();
    copySelected(copyText);
}

void copyPicture(const QString& imagePath) {
    ClipboardWriter::put(CopyPayload::ofPicture(imagePath));
}

void copySelected(QTextEdit* copyText) {
    const QTextCursor cursor = copyText->textCursor();
    // Returning before put() leaves the clipboard's earlier content in place.
    if (!cursor.hasSelection()) {
        return;
    }
    // The exact text (toPlainText() would turn U+00A0 into a blank and "\r\n" into "\n"), and the
    // formatting on screen on the editor's base font, which every copy carries.
    ClipboardWriter::put(CopyPayload::ofDocument(*copyText->document(), cursor.selectionStart(), cursor.selectionEnd(),
                                                 EditorText::selectedText(copyText), copyBaseFont(copyText)));
}

QFont copyBaseFont(const QTextEdit* copyText) {
    return copyText->document()->defaultFont();
}

void paste(QTextEdit* copyText) {
    if (copyText->isReadOnly()) {
        return;
    }
    copyText->paste();
}

void selectAll(QTextEdit* copyText) {
    copyText->selectAll();
}

void deleteAll(QTextEdit* copyText, bool editMode) {
    if (!editMode) {
        Platform::dialogs().showMessage(QStringLiteral("Can Not Delete.  You are Not In Edit Mode."));
        return;
    }
    EditorText::setText(copyText, QString());
}
