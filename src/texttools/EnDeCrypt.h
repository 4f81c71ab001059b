#pragma once

#include <QString>

class CodePage;

// The keyless scrambling of an item's text, in the terms of the Windows program's code page (as
// it complemented every byte of its texts):
// - a character the code page holds becomes the character of its complemented byte (in 1252 "a",
//   byte 0x61, becomes "ž", byte 0x9E; "€", byte 0x80, becomes DEL);
// - any other character has the low 8 bits of its UTF-16 unit complemented (c ^ 0xFF), unless that
//   gives a character the code page holds; then it stays as it is.
// Applying it twice gives the text back, for any text: a zero character, surrogate pairs and
// characters the code page lacks included. The text keeps its length.
QString EnDeCrypt(const QString& text, const CodePage& codePage);
// In the legacy code page in force (LegacyCodePage::current for the data folder).
QString EnDeCrypt(const QString& text);
