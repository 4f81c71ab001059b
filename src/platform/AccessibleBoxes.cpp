#include "platform/AccessibleBoxes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

const char* const NamedBoxProperty = "snipdockNamedBox";

class NamedBoxInterface : public QAccessibleWidget {
public:
    explicit NamedBoxInterface(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return box->accessibleName();
        case QAccessible::Value:
            return box->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* namedBoxFactory(const QString&, QObject* object) {
    auto* box = qobject_cast<QComboBox*>(object);
    if (box != nullptr && box->property(NamedBoxProperty).toBool())
        return new NamedBoxInterface(box);
    return nullptr;
}

} // namespace

namespace AccessibleBoxes {

void name(QComboBox* box, const QString& accessibleName) {
    // Qt asks the latest factory first, so this one is installed after the application object's
    // own for the standard widgets.
    static const bool installed = [] {
        QAccessible::installFactory(namedBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty(NamedBoxProperty, true);
    // An interface made before the box was marked (filling it can make one) is made again.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    if (face != nullptr && dynamic_cast<NamedBoxInterface*>(face) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    box->setAccessibleName(accessibleName);
    // The typing field of an editable box is announced by the same name.
    if (QLineEdit* edit = box->lineEdit())
        edit->setAccessibleName(accessibleName);
}

} // namespace AccessibleBoxes
