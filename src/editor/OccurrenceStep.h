#pragma once

#include "editor/ItemEditor.h"

// What Delete Occurrence does with the reminder these selection fields describe: its next
// occurrence worked out by NextOccurrence, in the item editor's terms. The next occurrence is the
// first one still ahead at `now`: occurrences missed meanwhile are done with at once.
ItemEditor::Occurrence occurrenceStep(const ItemEditor::SelectionFields& sel, const QDateTime& now);
