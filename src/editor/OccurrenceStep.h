#pragma once

#include "editor/ItemEditor.h"

// What Delete Occurrence does with the reminder these selection fields describe: its next
// occurrence worked out by NextOccurrence, in the item editor's terms.
ItemEditor::Occurrence occurrenceStep(const ItemEditor::SelectionFields& sel);
