/*
 * Stores a chosen role on a widget as a dynamic property, and a factory reads it back whenever Qt
 * builds that widget's accessible interface, so the property must be set before the interface is
 * queried.
 */
#include "platform/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char* const RoleProperty = "snipdockAccessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget != nullptr ? widget->property(RoleProperty) : QVariant();
    // Returning null passes the object on to the other factories, so widgets without the property
    // keep their usual interface.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

namespace AccessibleRoles {

void announceAs(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(RoleProperty, static_cast<int>(role));
    // An interface made before, in Qt's role, is made again.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face != nullptr && face->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

} // namespace AccessibleRoles
