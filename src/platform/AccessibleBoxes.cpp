#include "platform/AccessibleBoxes.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

const char* const NamedBoxProperty = "snipdockNamedBox";

// The box's list marks its current entry only while it drops down; a screen reader reads the mark
// at any time. The box can change with its signals blocked, so the mark is also set whenever the
// box is read.
void markCurrentEntry(const QComboBox* box) {
    QAbstractItemView* view = box->view();
    QItemSelectionModel* selection = view->selectionModel();
    if (selection == nullptr || view->isVisible())
        return;
    // An editable box's value is what is typed: the entry that reads so, if there is one.
    const int row = box->isEditable() ? box->findText(box->currentText()) : box->currentIndex();
    const QModelIndex current = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    if (!current.isValid()) {
        if (selection->hasSelection())
            selection->clearSelection();
    } else if (selection->selectedIndexes() != QModelIndexList{current}) {
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
}

// Qt 6.4's AT-SPI bridge carries neither a selection nor a value text, so the box says its value
// three ways a screen reader reads: as its own (read-only) text, as the selected entry of its list
// and, for an editable box, in its typing field.
class NamedBoxInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedBoxInterface(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return box()->accessibleName();
        case QAccessible::Value:
            return value();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The list of entries first, then the typing field, as Qt's own boxes have them. The list lives
    // in the drop-down window, which is no child widget of the box.
    int childCount() const override { return box()->lineEdit() != nullptr ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            markCurrentEntry(box());
            return QAccessible::queryAccessibleInterface(box()->view());
        }
        if (index == 1 && box()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() != nullptr && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* edit = box()->lineEdit();
        if (edit != nullptr && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(edit);
        return nullptr;
    }

    QAccessible::State state() const override {
        markCurrentEntry(box());
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    // The value as text, read-only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return value().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString value() const {
        markCurrentEntry(box());
        return box()->currentText();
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
    const bool first = !box->property(NamedBoxProperty).toBool();
    box->setProperty(NamedBoxProperty, true);
    // An interface made before the box was marked (filling it can make one) is made again.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    if (face != nullptr && dynamic_cast<NamedBoxInterface*>(face) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    box->setAccessibleName(accessibleName);
    // The typing field of an editable box is announced by the same name.
    if (QLineEdit* edit = box->lineEdit())
        edit->setAccessibleName(accessibleName);
    if (first)
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { markCurrentEntry(box); });
}

} // namespace AccessibleBoxes
