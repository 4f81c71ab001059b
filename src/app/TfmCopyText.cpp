// Scrambling, clipboard and formatting commands on the item editor.

#include "app/TfmCopy.h"

void TfmCopy::SecurityButtonClick(QObject*) {
    // Will scramble or unscramble the editor's text in Edit Mode.
}

void TfmCopy::DecryptandCopy1Click(QObject*) {
    // Will copy the unscrambled editor text while the editor keeps the scrambled one.
}

void TfmCopy::DecryptandCopy2Click(QObject*) {
    // Will copy the unscrambled editor text while the editor keeps the scrambled one.
}

void TfmCopy::CopyButtonClick(QObject*) {
    // Will copy the whole editor text, or the picture of an image shortcut, to the clipboard.
}

void TfmCopy::CopySelectedtoClipboard1Click(QObject*) {
    // Will copy the editor's selection to the clipboard.
}

void TfmCopy::DeleteAll1Click(QObject*) {
    // Will empty the editor in Edit Mode.
}

void TfmCopy::Paste1Click(QObject*) {
    // Will paste the clipboard into the editor at the caret.
}

void TfmCopy::SelectAll1Click(QObject*) {
    // Will select the editor's whole text.
}

void TfmCopy::CopyTextURLClick(const QString&, Qt::MouseButton) {
    // Will open the clicked link with the desktop's handler.
}

void TfmCopy::JvFontComboBox1Change(QObject*) {
    // Will set the font name of the editor's selection.
}

void TfmCopy::ComboBox1Change(QObject*) {
    // Will set the point size of the editor's selection.
}

void TfmCopy::ColorBox1Change(QObject*) {
    // Will set the colour of the editor's selection.
}

void TfmCopy::BitBtn1Click(QObject*) {
    // Will toggle bold on the editor's selection.
}

void TfmCopy::BitBtn2Click(QObject*) {
    // Will toggle italic on the editor's selection.
}

void TfmCopy::BitBtn3Click(QObject*) {
    // Will toggle underline on the editor's selection.
}

void TfmCopy::BitBtn4Click(QObject*) {
    // Will toggle strike-out on the editor's selection.
}
