#include "platform/FontDialog.h"

#include <QApplication>
#include <QFontDialog>

std::optional<QFont> QtFontDialog::chooseFont(const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return font;
}
