#include "texttools/Scrambling.h"

#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/CodePage.h"
#include "texttools/ClipboardCommands.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"

#include <QScopeGuard>
#include <QTextEdit>

void encryptDecrypt(QTextEdit* copyText, bool editMode) {
    if (!editMode) {
        Platform::dialogs().showMessage(QStringLiteral("You are not in Edit Mode"));
        return;
    }
    EditorText::setText(copyText, EnDeCrypt(EditorText::text(copyText)));
}

void decryptAndCopy(QTextEdit* copyText, const std::function<void()>& copy) {
    // One code page for both steps, so the second gives back exactly what the first undid.
    const CodePage& codePage = LegacyCodePage::current(AppDir::path());
    EditorText::setText(copyText, EnDeCrypt(EditorText::text(copyText), codePage));
    // Scrambled again from what the editor holds now, not from the text read at the start; also
    // when the copy fails, or the readable text would stay on screen and go into the next Save.
    const auto scrambleAgain =
        qScopeGuard([&] { EditorText::setText(copyText, EnDeCrypt(EditorText::text(copyText), codePage)); });
    if (copy)
        copy();
    else
        copyAll(copyText);
}
