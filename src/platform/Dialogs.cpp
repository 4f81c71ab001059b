/*
 * Shows the program's modal boxes and choosers with Qt Widgets. Each call parents its dialog to
 * whichever window is active at that moment, blocks in a nested event loop until the user answers,
 * and hands the answer back as a return value. The message boxes share one helper that sets the
 * text format before showing; the choosers turn a cancel into nullopt.
 */
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QImageReader>
#include <QInputDialog>

namespace {
QWidget* parentWindow() {
    // Null when no window of the application is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

// A box shows what it quotes (a reminder's text, a file name, a server's message) as it is:
// as rich text, markup in it would turn into live links of any scheme.
Dialogs::Button execPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    // exec() returns the pressed button as an int, which matches the enum because the boxes here
    // hold standard buttons only.
    return static_cast<Dialogs::Button>(box.exec());
}
} // namespace

void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parentWindow());
    execPlain(box);
}

void QtDialogs::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parentWindow());
    execPlain(box);
}

Dialogs::Button QtDialogs::ask(const QString& text, Buttons buttons, Button defaultButton) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, buttons, parentWindow());
    box.setDefaultButton(defaultButton);
    // The program's questions use No to all for a lasting No.
    if (QAbstractButton* never = box.button(QMessageBox::NoToAll))
        never->setText(QStringLiteral("Don't ask again"));
    return execPlain(box);
}

Dialogs::Button QtDialogs::askInformation(const QString& text, Buttons buttons, Button defaultButton) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, buttons, parentWindow());
    box.setDefaultButton(defaultButton);
    return execPlain(box);
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parentWindow(), title, QString(), filter);
    // Qt reports a cancel as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::openPicture(const QString& title) {
    QStringList patterns;
    // The patterns follow the image plugins found at run time: formats png and jpg give "Pictures
    // (*.png *.jpg);;All files (*)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
    return openFile(title, filter);
}

std::optional<QFont> QtDialogs::chooseFont(const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parentWindow());
    // The returned font can't tell a cancel apart, since getFont then gives back the initial one;
    // only the flag can.
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(parentWindow(), title, start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> QtDialogs::askText(const QString& title, const QString& label, const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, initial, &ok);
    // Tests the flag, not the text: an empty line accepted with OK is returned as an empty string,
    // not as nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}
