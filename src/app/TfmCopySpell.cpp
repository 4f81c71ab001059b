// The spell check of the item being edited.

#include "app/TfmCopy.h"
#include "platform/Guard.h"
#include "spell/SpellCheckClick.h"
#include "spell/TfrSpellCheck.h"

void TfmCopy::SpellCheckClick(QObject*) {
    guarded([this] { spellCheckClick(CopyText, EditMode, qobject_cast<TfrSpellCheck*>(frSpellCheck.data())); });
}
