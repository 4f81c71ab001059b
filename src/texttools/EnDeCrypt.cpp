/*
 * Complements text unit by unit by way of a code page's byte table, the one-argument form first
 * fetching the code page in force.
 */
#include "texttools/EnDeCrypt.h"

#include "store/AppDir.h"
#include "store/CodePage.h"

QString EnDeCrypt(const QString& text, const CodePage& codePage) {
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int byte = codePage.byteOf(c);
        char16_t scrambled = c;
        if (byte >= 0) {
            // The cast keeps the low 8 bits of the int's complement: 0x61 becomes a negative
            // number, then 0x9E.
            scrambled = codePage.character(static_cast<unsigned char>(~byte));
        } else {
            // Landing on a character of the code page would take that character's partner away.
            const auto flipped = static_cast<char16_t>(c ^ 0xFFu);
            if (codePage.byteOf(flipped) < 0)
                scrambled = flipped;
        }
        result[i] = QChar(scrambled);
    }
    return result;
}

QString EnDeCrypt(const QString& text) {
    return EnDeCrypt(text, LegacyCodePage::current(AppDir::path()));
}
