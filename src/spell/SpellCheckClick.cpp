/*
 * Runs one modal spell check for a text editor. The shorter spellCheckClick finds or makes a
 * suggestion dialog and picks the Nuspell factory; the longer one builds the checker window and
 * shows it only in edit mode.
 */
#include "spell/SpellCheckClick.h"

#include "platform/Platform.h"
#include "spell/NuspellService.h"
#include "spell/SpellCheckerWindow.h"
#include "spell/SuggestionDialog.h"

#include <QPointer>
#include <QTextEdit>

SuggestionDialog* frSpellCheck(QWidget* mainWindow) {
    if (SuggestionDialog* dialog = SuggestionDialog::programDialog())
        return dialog;
    // The constructor registers the new dialog as the program's, so the next call finds it instead
    // of making a second.
    return new SuggestionDialog(mainWindow);
}

void spellCheckClick(QTextEdit* copyText, bool editMode, SuggestionDialog* dialog) {
    if (!copyText)
        return;
    if (!dialog)
        dialog = frSpellCheck(copyText->window());
    spellCheckClick(copyText, editMode, dialog, &NuspellService::openForUser);
}

void spellCheckClick(QTextEdit* copyText, bool editMode, SuggestionDialog* dialog,
                     const SpellServiceFactory& makeService) {
    if (!copyText)
        return;
    // The window is freed on every path, unless its parent took it down first.
    struct Owner {
        // If the parent is deleted during exec(), it deletes this child too; the QPointer is then
        // null, and deleting null does nothing.
        QPointer<SpellCheckerWindow> window;
        ~Owner() { delete window.data(); }
    } owner{new SpellCheckerWindow(copyText, dialog, makeService, copyText->window())};
    if (editMode)
        owner.window->exec();
    else
        Platform::dialogs().showMessage(QStringLiteral("Can only use spell check in Edit Mode"));
}
