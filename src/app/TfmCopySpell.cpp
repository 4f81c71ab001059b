// The spell check of the item being edited.

#include "app/TfmCopy.h"

void TfmCopy::SpellCheckClick(QObject*) {
    // Will check the editor's text piece by piece in Edit Mode.
}
