#pragma once

#include <QString>

// The keyless scrambling of an item's text: every UTF-16 unit gets its low 8 bits
// complemented (c ^ 0xFF). For 8-bit characters that is 255 - c; applying it twice gives the
// text back, and a zero character is kept like any other.
QString EnDeCrypt(const QString& text);
