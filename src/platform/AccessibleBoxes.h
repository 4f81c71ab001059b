#pragma once

class QComboBox;
class QString;

// Drop-down boxes announced by what they set ("Font Size"), with their current entry as the value
// and their entries reachable as a list. Qt's own interface on Linux gives a box's current text as
// its name, so a screen reader would say "8" or "Default" and never what the box is for.
namespace AccessibleBoxes {

void name(QComboBox* box, const QString& accessibleName);

} // namespace AccessibleBoxes
