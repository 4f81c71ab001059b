#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QImageReader>

namespace {
QWidget* parentWindow() {
    return QApplication::activeWindow();
}
} // namespace

void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parentWindow());
    box.exec();
}

void QtDialogs::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parentWindow());
    box.exec();
}

Dialogs::Button QtDialogs::ask(const QString& text, Buttons buttons, Button defaultButton) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, buttons, parentWindow());
    box.setDefaultButton(defaultButton);
    return static_cast<Button>(box.exec());
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parentWindow(), title, QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::openPicture(const QString& title) {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
    return openFile(title, filter);
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parentWindow());
    if (!ok)
        return std::nullopt;
    return font;
}
