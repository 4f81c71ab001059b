// The item value helpers on any text: the pieces put back together give the value, and every
// text that Save composes comes back whole from the reader's side.

#include "FuzzSupport.h"

#include "store/ItemValue.h"

namespace {

const QChar kTilde(u'~');

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.byte();
    const QString text = QString::fromUtf8(input.piece());
    const QString due = QString::fromUtf8(input.piece());
    const QString value = QString::fromUtf8(input.rest());
    const QChar separator = (choices & 1) ? QChar(u'=') : kTilde;

    // FirstPiece and SecondPiece take a value apart at its first separator.
    const QString first = ItemValue::firstPiece(value, separator);
    const QString second = ItemValue::secondPiece(value, separator);
    const qsizetype p = value.indexOf(separator);
    if (p < 0) {
        FUZZ_CHECK(first.isEmpty() && second == value, "no separator");
    } else {
        FUZZ_CHECK(first == value.left(p), "first piece");
        FUZZ_CHECK(first + separator + second == value, "pieces make the value");
    }

    // The line break encoding keeps the length and is undone by its counterpart for texts
    // that hold no "^" or "~" of their own.
    const QString encoded = ItemValue::deleteLineBreaks(value);
    FUZZ_CHECK(encoded.size() == value.size(), "encoding keeps the length");
    FUZZ_CHECK(!encoded.contains(u'\n') && !encoded.contains(u'\r'), "encoded text is one line");
    if (!value.contains(u'^') && !value.contains(kTilde))
        FUZZ_CHECK(ItemValue::convertLineBreaks(encoded) == value, "decoding undoes encoding");

    // Taking any stored value apart never loses a character.
    const ItemValue::ReminderFields fields = ItemValue::splitReminder(value);
    FUZZ_CHECK(value.startsWith(fields.text), "text field is the front");
    FUZZ_CHECK(ItemValue::textField(value) == fields.text, "text field agrees");

    // Decoding never fails on a hand-edited field, and encoding gives a text without "~".
    const QString encodedText = ItemValue::encodeText(text);
    FUZZ_CHECK(!encodedText.contains(kTilde), "encoded text holds no separator");
    FUZZ_CHECK(ItemValue::decodeText(encodedText) == text, "decoding undoes encodeText");
    (void)ItemValue::decodeText(value);

    // What Save composes reads back: the text whole, the due text and the tag.
    const QString shortcut = ItemValue::composeShortcut(text);
    FUZZ_CHECK(shortcut.endsWith(QStringLiteral("~~")), "shortcut ends with ~~");
    FUZZ_CHECK(ItemValue::decodeText(ItemValue::textField(shortcut)) == text, "shortcut text reads back");

    // Due texts come from the date-time formatter: never empty, no "~", no leading "^".
    if (due.isEmpty() || due.contains(kTilde) || due.startsWith(u'^'))
        return 0;
    static const QString tags[] = {QString(),
                                   QStringLiteral("Daily"),
                                   QStringLiteral("Daily~Monday~Friday"),
                                   QStringLiteral("Monthly~"),
                                   QStringLiteral("Yearly~"),
                                   QStringLiteral("Daily~Friday~Monday")};
    const QString& tag = tags[(choices >> 1) % 6];
    const QString reminder = ItemValue::composeReminder(text, due, tag);
    const ItemValue::ReminderFields back = ItemValue::splitReminder(reminder);
    FUZZ_CHECK(ItemValue::decodeText(back.text) == text, "reminder text reads back");
    FUZZ_CHECK(back.due == due, "due text reads back");
    FUZZ_CHECK(back.kind == tag.section(kTilde, 0, 0), "kind reads back");
    FUZZ_CHECK(back.day == tag.section(kTilde, 1, 1), "day reads back");
    return 0;
}
