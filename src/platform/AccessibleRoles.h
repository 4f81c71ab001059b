#pragma once

#include <QAccessible>

class QWidget;

// Widgets announced in a role Qt does not give them: a window made of a plain widget is a "filler"
// to Qt, which a screen reader does not take for a window; a panel of check boxes or a dividing
// line is a "frame". The widget keeps its accessible name (a window's, else its title).
namespace AccessibleRoles {

void announceAs(QWidget* widget, QAccessible::Role role);

} // namespace AccessibleRoles
