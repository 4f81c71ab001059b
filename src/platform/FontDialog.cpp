#include "platform/FontDialog.h"

#include "platform/AccessibleBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

// Qt's font dialog leaves its family and style fields and its three lists unnamed, and its writing
// system box says only its value: each is named after the label above it. The dialog makes each
// column as a field, a list, then the label.
void nameControls(QFontDialog& dialog) {
    QLineEdit* field = nullptr;
    QListView* list = nullptr;
    for (QObject* child : dialog.children()) {
        if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            field = edit;
        } else if (auto* view = qobject_cast<QListView*>(child)) {
            list = view;
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            const QString name = label->text().remove(QLatin1Char('&'));
            if (auto* box = qobject_cast<QComboBox*>(label->buddy()))
                AccessibleBoxes::name(box, name);
            for (QWidget* control : {static_cast<QWidget*>(field), static_cast<QWidget*>(list)})
                if (control != nullptr)
                    control->setAccessibleName(name);
            field = nullptr;
            list = nullptr;
        }
    }
}

} // namespace

std::optional<QFont> QtFontDialog::chooseFont(const QFont& initial) {
    QFontDialog dialog(initial, QApplication::activeWindow());
    nameControls(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}
