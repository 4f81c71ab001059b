#include "spell/SpellCheckClick.h"

#include "platform/Platform.h"
#include "spell/NuspellService.h"
#include "spell/TSpellChecking.h"
#include "spell/TfrSpellCheck.h"

#include <QPointer>
#include <QTextEdit>

TfrSpellCheck* frSpellCheck(QWidget* mainWindow) {
    if (TfrSpellCheck* dialog = TfrSpellCheck::programDialog())
        return dialog;
    return new TfrSpellCheck(mainWindow);
}

void spellCheckClick(QTextEdit* copyText, bool editMode, TfrSpellCheck* dialog) {
    if (!copyText)
        return;
    if (!dialog)
        dialog = frSpellCheck(copyText->window());
    spellCheckClick(copyText, editMode, dialog, &NuspellService::openForUser);
}

void spellCheckClick(QTextEdit* copyText, bool editMode, TfrSpellCheck* dialog,
                     const SpellServiceFactory& makeService) {
    if (!copyText)
        return;
    // The window is freed on every path, unless its parent took it down first.
    struct Owner {
        QPointer<TSpellChecking> window;
        ~Owner() { delete window.data(); }
    } owner{new TSpellChecking(copyText, dialog, makeService, copyText->window())};
    if (editMode)
        owner.window->exec();
    else
        Platform::dialogs().showMessage(QStringLiteral("Can only use spell check in Edit Mode"));
}
