#include "texttools/EnDeCrypt.h"

QString EnDeCrypt(const QString& text) {
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        result[i] = QChar(static_cast<char16_t>(text[i].unicode() ^ 0xFFu));
    }
    return result;
}
