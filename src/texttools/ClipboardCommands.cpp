#include "texttools/ClipboardCommands.h"

#include "platform/Errors.h"
#include "platform/Platform.h"
#include "texttools/EditorText.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

void copyAll(QTextEdit* copyText, const QString& imagePath) {
    if (!imagePath.isEmpty()) {
        copyPicture(imagePath);
        return;
    }
    copyText->selectAll();
    copySelected(copyText);
}

void copyPicture(const QString& imagePath) {
    QImageReader reader(imagePath);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw PictureError(QStringLiteral("Nothing was copied: \"%1\" is not a readable picture (%2).")
                               .arg(QDir::toNativeSeparators(imagePath), reader.errorString()));
    }
    QGuiApplication::clipboard()->setImage(picture);
}

void copySelected(QTextEdit* copyText) {
    const QTextCursor cursor = copyText->textCursor();
    if (!cursor.hasSelection()) {
        return;
    }
    // Built by hand rather than with QTextEdit::copy(): the plain text must be the exact text
    // (toPlainText() would turn U+00A0 into a blank and "\r\n" into "\n"), and only the two
    // formats that other programs expect are offered.
    // The fragment goes into a document with the editor's base font, so the rich text carries
    // the family, size and weight the user sees, not only the spans that differ from it.
    QTextDocument withBase;
    withBase.setDefaultFont(copyText->document()->defaultFont());
    QTextCursor(&withBase).insertFragment(cursor.selection());
    auto* data = new QMimeData;
    data->setHtml(withBase.toHtml());
    data->setText(EditorText::selectedText(copyText));
    QGuiApplication::clipboard()->setMimeData(data);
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
