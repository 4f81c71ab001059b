#pragma once

#include <QColor>

class QWidget;

// The colours that show whether a field of the main window can be edited.
namespace FieldColours {

// An editable field: the desktop's base colour.
QColor editable();
// A read-only field: the classic inactive-caption colour (Qt's palette has no role for it).
QColor readOnly();
// Gives a field the colour of its state.
void apply(QWidget* field, const QColor& colour);

} // namespace FieldColours
