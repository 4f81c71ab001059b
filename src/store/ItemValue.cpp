#include "store/ItemValue.h"

namespace ItemValue {
namespace {

constexpr QChar kSeparator = u'~';
constexpr QChar kEncodedLf = u'^';

// Position of the separator that ends the text field: the first "~" that is not the start of
// a "~^" pair, or -1.
qsizetype textFieldEnd(const QString& value) {
    qsizetype pos = value.indexOf(kSeparator);
    while (pos >= 0 && pos + 1 < value.size() && value.at(pos + 1) == kEncodedLf)
        pos = value.indexOf(kSeparator, pos + 2);
    return pos;
}

// Line breaks of any kind, and a typed "~", become LF so the encoded text holds only "^".
QString normalise(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += u'\n';
        } else if (c == kSeparator) {
            result += u'\n';
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

QString firstPiece(const QString& data, QChar separator) {
    const qsizetype p = data.indexOf(separator);
    return p > 0 ? data.left(p) : QString();
}

QString secondPiece(const QString& data, QChar separator) {
    const qsizetype p = data.indexOf(separator);
    return p < 0 ? data : data.mid(p + 1);
}

QString deleteLineBreaks(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c == u'\n')
            c = kEncodedLf;
        else if (c == u'\r')
            c = kSeparator;
    }
    return result;
}

QString convertLineBreaks(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c == kEncodedLf)
            c = u'\n';
        else if (c == kSeparator)
            c = u'\r';
    }
    return result;
}

ReminderFields splitReminder(const QString& value) {
    ReminderFields fields;
    const qsizetype end = textFieldEnd(value);
    fields.text = end > 0 ? value.left(end) : QString();
    const QString afterText = end < 0 ? value : value.mid(end + 1);
    fields.due = firstPiece(afterText, kSeparator);
    const QString afterDue = secondPiece(afterText, kSeparator);
    fields.kind = firstPiece(afterDue, kSeparator);
    const QString afterKind = secondPiece(afterDue, kSeparator);
    fields.day = firstPiece(afterKind, kSeparator);
    fields.rest = secondPiece(afterKind, kSeparator);
    return fields;
}

QString textField(const QString& value) {
    const qsizetype end = textFieldEnd(value);
    return end > 0 ? value.left(end) : QString();
}

QString composeShortcut(const QString& text) {
    return deleteLineBreaks(normalise(text)) + QStringLiteral("~~");
}

QString composeReminder(const QString& text, const QString& due, const QString& tag) {
    QString value = deleteLineBreaks(normalise(text)) + kSeparator + due + kSeparator;
    if (!tag.isEmpty())
        value += tag + kSeparator;
    return value;
}

} // namespace ItemValue
