#include "spell/SpellCheckClick.h"

#include "platform/Platform.h"
#include "spell/NuspellService.h"
#include "spell/TSpellChecking.h"
#include "spell/TfrSpellCheck.h"

#include <QPointer>
#include <QTextEdit>

namespace {
QPointer<TfrSpellCheck> theDialog;
} // namespace

TfrSpellCheck* frSpellCheck(QWidget* mainWindow) {
    if (!theDialog)
        theDialog = new TfrSpellCheck(mainWindow);
    return theDialog;
}

void spellCheckClick(QTextEdit* copyText, bool editMode) {
    if (!copyText)
        return;
    spellCheckClick(copyText, editMode, frSpellCheck(copyText->window()), &NuspellService::openForUser);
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
