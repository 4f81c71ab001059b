/*
 * Supplies the editable and read-only colours and puts one into a field's own palette.
 */
#include "app/FieldColours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace FieldColours {

QColor editable() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor readOnly() {
    return QColor(0xbf, 0xcd, 0xdb);
}

void apply(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    // Both roles are set because some widgets paint their background from Base, others from
    // Window.
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    field->setPalette(palette);
}

} // namespace FieldColours
