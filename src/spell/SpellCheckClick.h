#pragma once

#include "spell/SpellService.h"

class QTextEdit;
class QWidget;
class SuggestionDialog;

// The program's suggestion dialog: the one the entry point made, else one made hidden on first use
// as a child of the main window (so it lives as long as that window).
SuggestionDialog* frSpellCheck(QWidget* mainWindow);

// Everything the main window's "Spell Check" button does: outside edit mode it only says
// "Can only use spell check in Edit Mode"; in edit mode it shows the checker window for the
// text of copyText, which goes back into copyText corrected. Returns when the window is closed.
// The dictionary of the user's language (else en_US) is loaded for this one check.
// A null dialog means frSpellCheck(copyText->window()).
void spellCheckClick(QTextEdit* copyText, bool editMode, SuggestionDialog* dialog = nullptr);

// The same with a given suggestion dialog and spelling checker (tests, other dictionaries).
void spellCheckClick(QTextEdit* copyText, bool editMode, SuggestionDialog* dialog,
                     const SpellServiceFactory& makeService);
