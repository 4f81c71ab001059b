#include "texttools/Scrambling.h"

#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/CodePage.h"
#include "texttools/ClipboardCommands.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"

#include <QTextEdit>

void encryptDecrypt(QTextEdit* copyText, bool editMode) {
    if (!editMode) {
        Platform::dialogs().showMessage(QStringLiteral("You are not in Edit Mode"));
        return;
    }
    EditorText::setText(copyText, EnDeCrypt(EditorText::text(copyText)));
}

void decryptAndCopy(QTextEdit* copyText) {
    // One code page for both steps, so the second gives back exactly what the first undid.
    const CodePage& codePage = LegacyCodePage::current(AppDir::path());
    EditorText::setText(copyText, EnDeCrypt(EditorText::text(copyText), codePage));
    copyAll(copyText);
    // Scrambled again from what the editor holds now, not from the text read at the start.
    EditorText::setText(copyText, EnDeCrypt(EditorText::text(copyText), codePage));
}
