// Scrambling, clipboard, formatting and spell-check commands on the item editor. Their connections
// run them through the guard; only the link command is connected directly and guards itself.

#include "app/MainWindow.h"
#include "platform/Guard.h"
#include "spell/SpellCheckClick.h"
#include "spell/SuggestionDialog.h"
#include "texttools/ClipboardCommands.h"
#include "texttools/EditorText.h"
#include "texttools/Formatting.h"
#include "texttools/Links.h"
#include "texttools/Scrambling.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTextEdit>

void MainWindow::scrambleText() {
    encryptDecrypt(m_textEdit, m_editor.editMode());
}

void MainWindow::decryptAndCopyText() {
    decryptAndCopy(m_textEdit);
}

void MainWindow::copyAllText() {
    // An image shortcut hides the text pane and keeps its picture's path as the editor text.
    // isHidden, not isVisible: the admin view hides the whole item view, yet Copy All still
    // copies the item on screen there.
    copyAll(m_textEdit, m_textPane->isHidden() ? EditorText::text(m_textEdit) : QString());
}

QFont MainWindow::copyFont() const {
    return copyBaseFont(m_textEdit);
}

void MainWindow::copySelectedText() {
    copySelected(m_textEdit);
}

void MainWindow::deleteAllText() {
    deleteAll(m_textEdit, m_editor.editMode());
}

void MainWindow::pasteText() {
    paste(m_textEdit);
}

void MainWindow::selectAllText() {
    selectAll(m_textEdit);
}

void MainWindow::openLinkText(const QString& linkText) {
    guarded([&] { openLink(linkText); });
}

void MainWindow::applyFontName() {
    setFontName(m_textEdit, m_fontNameBox->currentFont().family());
}

void MainWindow::applySize() {
    setSize(m_textEdit, m_sizeBox->currentText());
}

void MainWindow::applyColour() {
    setColour(m_textEdit, chosenColour(m_colourBox));
}

void MainWindow::toggleTextStyle(int styleBit) {
    toggleStyle(m_textEdit, static_cast<FontStyle>(styleBit));
}

void MainWindow::checkSpelling() {
    guarded([this] { spellCheckClick(m_textEdit, m_editor.editMode(), m_suggestionDialog.data()); });
}
