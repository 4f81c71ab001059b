/*
 * Turns each Dialogs request into a modal Qt dialog and its outcome back into an Answer, a path,
 * an index or a text. Message boxes go through execPlain, questions reaching it by way of
 * question(), while the file and folder choosers end in chosenFile. One table translates answers
 * to buttons and back. The calls block in a nested event loop until the person is done, so other
 * events may be handled before they return.
 */
#include "platform/QtDialogs.h"

#include "platform/AccessibleBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

#include <array>
#include <utility>

namespace {
// Looked up anew for each dialog; null when none of the program's windows is active, which leaves
// the dialog without a parent.
QWidget* parentWindow() {
    return QApplication::activeWindow();
}

// Read in both directions, so an answer missing here could neither be offered nor reported.
// DontAskAgain borrows NoToAll, whose label question() replaces. The size is written out and has
// to grow with a new entry.
constexpr std::array<std::pair<Dialogs::Answer, QMessageBox::StandardButton>, 5> ButtonOfAnswer{{
    {Dialogs::Answer::Ok, QMessageBox::Ok},
    {Dialogs::Answer::Yes, QMessageBox::Yes},
    {Dialogs::Answer::No, QMessageBox::No},
    {Dialogs::Answer::DontAskAgain, QMessageBox::NoToAll},
    {Dialogs::Answer::Cancel, QMessageBox::Cancel},
}};

// Matches a single answer; None has no entry and gives NoButton, which leaves the choice of
// default to Qt.
QMessageBox::StandardButton buttonOf(Dialogs::Answer answer) {
    for (const auto& [known, button] : ButtonOfAnswer)
        if (known == answer)
            return button;
    return QMessageBox::NoButton;
}

// Yes, No and DontAskAgain together (2 + 4 + 8 = 14) become Yes, No and NoToAll.
QMessageBox::StandardButtons buttonsOf(Dialogs::Answers answers) {
    QMessageBox::StandardButtons buttons;
    for (const auto& [answer, button] : ButtonOfAnswer)
        if (answers.testFlag(answer))
            buttons |= button;
    return buttons;
}

// Takes the int that exec() returns; a value outside the table counts as closed without a button.
Dialogs::Answer answerOf(int button) {
    for (const auto& [answer, known] : ButtonOfAnswer)
        if (known == button)
            return answer;
    return Dialogs::Answer::None;
}

// The icon tells what kind of box it is; a screen reader says so by the icon's name.
void nameIcon(QMessageBox& box) {
    QString kind;
    switch (box.icon()) {
    case QMessageBox::Critical:
        kind = QStringLiteral("Error");
        break;
    case QMessageBox::Question:
        kind = QStringLiteral("Question");
        break;
    case QMessageBox::Information:
        kind = QStringLiteral("Information");
        break;
    case QMessageBox::Warning:
        kind = QStringLiteral("Warning");
        break;
    case QMessageBox::NoIcon:
        return;
    }
    // The box holds its icon and its text in labels alike; only one with a pixmap is the icon, so
    // the text keeps its own accessible name. The icon has to be set before this runs.
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            label->setAccessibleName(kind);
}

// A box shows what it quotes (a reminder's text, a file name, a server's message) as it is:
// as rich text, markup in it would turn into live links of any scheme.
Dialogs::Answer execPlain(QMessageBox& box) {
    // Format and icon name must be in place before exec(), which returns only once the box is
    // closed.
    box.setTextFormat(Qt::PlainText);
    nameIcon(box);
    return answerOf(box.exec());
}

Dialogs::Answer question(QMessageBox::Icon icon, const QString& text, Dialogs::Answers buttons,
                         Dialogs::Answer defaultAnswer) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttonsOf(buttons), parentWindow());
    // Works only for a button the box already has, so it follows the constructor that adds them.
    box.setDefaultButton(buttonOf(defaultAnswer));
    // Null unless DontAskAgain was among the buttons asked for.
    if (QAbstractButton* never = box.button(QMessageBox::NoToAll))
        never->setText(QStringLiteral("Don't ask again"));
    return execPlain(box);
}
// Qt's own file dialog (where the desktop offers none) names its two drop-down boxes by the folder
// and the filter they show; a screen reader says what they are for and reads those as the values.
std::optional<QString> chosenFile(QFileDialog& dialog) {
    const std::pair<const char*, QString> boxes[] = {
        {"lookInCombo", QStringLiteral("Look in")},
        {"fileTypeCombo", QStringLiteral("Files of type")},
    };
    // The boxes are found by the object names Qt gives them; one that is not found is skipped and
    // the dialog still opens.
    for (const auto& [objectName, name] : boxes)
        if (auto* box = dialog.findChild<QComboBox*>(QLatin1String(objectName)))
            AccessibleBoxes::name(box, name);
    // An accepted dialog with nothing selected counts as cancelled, which also keeps constFirst()
    // off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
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

Dialogs::Answer QtDialogs::ask(const QString& text, Answers buttons, Answer defaultAnswer) {
    return question(QMessageBox::Question, text, buttons, defaultAnswer);
}

Dialogs::Answer QtDialogs::askInformation(const QString& text, Answers buttons, Answer defaultAnswer) {
    return question(QMessageBox::Information, text, buttons, defaultAnswer);
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter) {
    QFileDialog dialog(parentWindow(), title, QString(), filter);
    // Accepts a single file that exists, so a typed name that matches nothing does not come back
    // as a choice.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

std::optional<QString> QtDialogs::openPicture(const QString& title) {
    QStringList patterns;
    // Follows the image formats Qt can read in this run. With png and jpg alone the filter becomes
    // "Pictures (*.png *.jpg);;All files (*)", where ;; separates the two entries.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
    return openFile(title, filter);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& start) {
    QFileDialog dialog(parentWindow(), title, start);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosenFile(dialog);
}

std::optional<int> QtDialogs::chooseItem(const QString& title, const QString& label, const QStringList& items,
                                         int current) {
    bool ok = false;
    // The false makes the list read-only, so the answer is one of the items. ok tells a cancel
    // from a chosen text.
    const QString chosen = QInputDialog::getItem(parentWindow(), title, label, items, current, false, &ok);
    if (!ok)
        return std::nullopt;
    // getItem gives back the text, not its position, so the index is searched for: "B" in {"A",
    // "B"} gives 1. Items need distinct texts to be told apart, as the first match wins.
    const qsizetype index = items.indexOf(chosen);
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

std::optional<QString> QtDialogs::askText(const QString& title, const QString& label, const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, initial, &ok);
    // Only a cancel gives nullopt; an empty line that was accepted comes back as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}
