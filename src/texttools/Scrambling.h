#pragma once

#include <functional>

class QTextEdit;

// Encrypt/Decrypt: scrambles or unscrambles the editor's whole text in place, in edit mode only
// (otherwise "You are not in Edit Mode" and the text stays).
void encryptDecrypt(QTextEdit* copyText, bool editMode);
// Decrypt and Copy: puts the readable form of the editor's text on the clipboard (rich and plain
// text) while the editor goes on showing the scrambled form, also when the copy fails. `copy`
// copies the editor's text while it is readable (Copy All when none is given). No edit-mode test.
void decryptAndCopy(QTextEdit* copyText, const std::function<void()>& copy = {});
