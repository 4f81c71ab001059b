// Scrambling, clipboard and formatting commands on the item editor. Their connections run them
// through the guard; only the link handler is connected directly and guards itself.

#include "app/TfmCopy.h"
#include "platform/Guard.h"
#include "texttools/ClipboardCommands.h"
#include "texttools/EditorText.h"
#include "texttools/Formatting.h"
#include "texttools/Links.h"
#include "texttools/Scrambling.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTextEdit>

void TfmCopy::SecurityButtonClick(QObject*) {
    encryptDecrypt(CopyText, EditMode);
}

void TfmCopy::DecryptandCopy1Click(QObject*) {
    decryptAndCopy(CopyText);
}

void TfmCopy::DecryptandCopy2Click(QObject*) {
    decryptAndCopy(CopyText);
}

void TfmCopy::CopyButtonClick(QObject*) {
    // An image shortcut hides the text pane and keeps its picture's path as the editor text.
    // isHidden, not isVisible: the admin view hides the whole item view, yet Copy All still
    // copies the item on screen there.
    copyAll(CopyText, Panel14->isHidden() ? EditorText::text(CopyText) : QString());
}

void TfmCopy::CopySelectedtoClipboard1Click(QObject*) {
    copySelected(CopyText);
}

void TfmCopy::DeleteAll1Click(QObject*) {
    deleteAll(CopyText, EditMode);
}

void TfmCopy::Paste1Click(QObject*) {
    paste(CopyText);
}

void TfmCopy::SelectAll1Click(QObject*) {
    selectAll(CopyText);
}

void TfmCopy::CopyTextURLClick(const QString& linkText, Qt::MouseButton) {
    guarded([&] { openLink(linkText); });
}

void TfmCopy::JvFontComboBox1Change(QObject*) {
    setFontName(CopyText, JvFontComboBox1->currentFont().family());
}

void TfmCopy::ComboBox1Change(QObject*) {
    setSize(CopyText, ComboBox1->currentText());
}

void TfmCopy::ColorBox1Change(QObject*) {
    setColour(CopyText, chosenColour(ColorBox1));
}

void TfmCopy::BitBtn1Click(QObject*) {
    toggleStyle(CopyText, fsBold);
}

void TfmCopy::BitBtn2Click(QObject*) {
    toggleStyle(CopyText, fsItalic);
}

void TfmCopy::BitBtn3Click(QObject*) {
    toggleStyle(CopyText, fsUnderline);
}

void TfmCopy::BitBtn4Click(QObject*) {
    toggleStyle(CopyText, fsStrikeOut);
}
