/*
 * Builds and takes apart item values, whose fields are separated by "~" with the text first. The
 * compose functions pass the text through encodeText, which leaves no "~" in it; splitReminder and
 * textField cut it out again, still encoded, and decodeText restores it. deleteLineBreaks and
 * convertLineBreaks are a simpler pair that swaps characters one for one, so a "^" or "~" already
 * in the text comes back as a line break.
 */
#include "store/ItemValue.h"

namespace ItemValue {
namespace {

constexpr QChar kSeparator = u'~';
constexpr QChar kEncodedLf = u'^';

// Position of the separator that ends the text field: the first "~" that is not the start of
// a "~^" pair, or -1.
qsizetype textFieldEnd(const QString& value) {
    // In "a~^b~due~" the "~" at 1 starts a pair, so the search resumes at 3 and returns 4.
    qsizetype pos = value.indexOf(kSeparator);
    while (pos >= 0 && pos + 1 < value.size() && value.at(pos + 1) == kEncodedLf)
        pos = value.indexOf(kSeparator, pos + 2);
    return pos;
}

// A Unicode noncharacter, which ordinary text has no use for. It is in the table below too, so a
// text that does hold it still survives the round trip.
constexpr QChar kEscape = QChar(0xFDEF);

// The letter that follows kEscape for each character that is stored escaped.
constexpr struct {
    QChar plain;
    QChar code;
} kEscapes[] = {{u'\r', u'r'}, {kSeparator, u't'}, {kEncodedLf, u'c'}, {kEscape, u'e'}};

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

// "Hi~D~Daily~Monday~Friday~" gives text "Hi", due "D", kind "Daily", day "Monday" and rest
// "Friday~". A field counts only when a "~" closes it: in "Hi~D" due stays empty and "D" ends up
// in rest, as does a whole value that has no "~".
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

QString encodeText(const QString& text) {
    QString result;
    result.reserve(text.size());
    // One pass over the source, so an escape mark just written is not escaped again. "a~b" becomes
    // "a", U+FDEF, "t", "b".
    for (const QChar c : text) {
        if (c == u'\n') {
            result += kEncodedLf;
            continue;
        }
        bool escaped = false;
        for (const auto& e : kEscapes) {
            if (c == e.plain) {
                result += kEscape;
                result += e.code;
                escaped = true;
                break;
            }
        }
        if (!escaped)
            result += c;
    }
    return result;
}

QString decodeText(const QString& field) {
    QString result;
    result.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        // At the end of the field next is a null character, which matches no code, so a trailing
        // escape mark is kept as text.
        const QChar next = i + 1 < field.size() ? field.at(i + 1) : QChar();
        if (c == kEncodedLf) {
            result += u'\n';
        } else if (c == kSeparator && next == kEncodedLf) {
            result += u'\n'; // a CR LF of the original program: one line break
            ++i;
        } else if (c == kSeparator) {
            result += u'\r';
        } else if (c == kEscape) {
            QChar plain = kEscape; // an unknown pair, say from a hand edit, stays as it is
            for (const auto& e : kEscapes) {
                if (next == e.code)
                    plain = e.plain;
            }
            result += plain;
            // plain is kEscape both for an unknown pair and for the pair "e", so next has to tell
            // them apart. A known pair skips its letter; after an unknown one the next round
            // handles the following character as usual.
            if (plain != kEscape || next == u'e')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString composeShortcut(const QString& text) {
    return encodeText(text) + QStringLiteral("~~");
}

QString composeReminder(const QString& text, const QString& due, const QString& tag) {
    // Only the text is encoded. A "~" in due would shift the fields after it, while those in tag
    // are meant as separators.
    QString value = encodeText(text) + kSeparator + due + kSeparator;
    if (!tag.isEmpty())
        value += tag + kSeparator;
    return value;
}

} // namespace ItemValue
