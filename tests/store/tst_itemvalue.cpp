/*
 * Table-driven checks of how an item's text and schedule are packed into one stored string and
 * taken out again. Qt Test runs each slot once per row of the function with the same name plus
 * "_data", and the columns are fetched by name, so the names must agree in both. The first tests
 * pin single functions against literal strings. The last one chains encoding, composing, splitting
 * and decoding, so a format change in one function has to be matched in the others. The factory at
 * the end hands the class out as a plain QObject.
 */
#include "StoreTests.h"

#include "store/ItemValue.h"

#include <QTest>

using namespace ItemValue;

class ItemValueTest : public QObject {
    Q_OBJECT

private slots:
    void pieces_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("three fields") << "a~b~c" << QChar(u'~') << "a"
                                      << "b~c";
        // A string with no separator is all second piece and its first piece is empty. A caller
        // therefore cannot tell "abc" from "~abc" by the pieces alone.
        QTest::newRow("no separator") << "abc" << QChar(u'~') << ""
                                      << "abc";
        QTest::newRow("separator first") << "~abc" << QChar(u'~') << ""
                                         << "abc";
        QTest::newRow("separator last") << "abc~" << QChar(u'~') << "abc"
                                        << "";
        QTest::newRow("empty") << "" << QChar(u'~') << ""
                               << "";
        QTest::newRow("only separator") << "~" << QChar(u'~') << ""
                                        << "";
        QTest::newRow("listing line") << "Top=127" << QChar(u'=') << "Top"
                                      << "127";
        // Only the first separator cuts, so "k=a=b" gives "k" and "a=b": a value may hold "=", a
        // key may not.
        QTest::newRow("value holding =") << "k=a=b" << QChar(u'=') << "k"
                                         << "a=b";
    }
    void pieces() {
        QFETCH(QString, data);
        QFETCH(QChar, separator);
        QTEST(firstPiece(data, separator), "first");
        QTEST(secondPiece(data, separator), "second");
    }

    void lineBreaks_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        // CR becomes "~" and LF becomes "^", each on its own, so the pair CR LF turns into "~^"
        // and a lone CR or LF into one mark.
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a~^b";
        QTest::newRow("LF") << "x\ny"
                            << "x^y";
        QTest::newRow("lone CR") << "x\ry"
                                 << "x~y";
        QTest::newRow("breaks at both ends") << "\nmid\r"
                                             << "^mid~";
        QTest::newRow("no breaks") << "plain text"
                                   << "plain text";
        QTest::newRow("empty") << ""
                               << "";
    }
    void lineBreaks() {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        QCOMPARE(deleteLineBreaks(plain), encoded);
        // Equal size pins the one-for-one mapping: nothing is dropped or merged, and "a\r\nb"
        // stays four characters long.
        QCOMPARE(deleteLineBreaks(plain).size(), plain.size());
        // The way back is exact here because no plain text in the rows holds a "~" or "^" of its
        // own; this mapping has no escape for them.
        QCOMPARE(convertLineBreaks(encoded), plain);
    }

    void splitReminder_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("fields"); // text, due, kind, day, rest
        // Four cuts give text, due, kind and first day. What is left, "Friday~", goes to rest
        // uncut and keeps its closing "~".
        QTest::newRow("weekly") << "Note~12/14/2025 3:45:00 PM~Daily~Monday~Friday~"
                                << QStringList{"Note", "12/14/2025 3:45:00 PM", "Daily", "Monday", "Friday~"};
        QTest::newRow("one-off") << "Note~12/14/2025 3:45:00 PM~"
                                 << QStringList{"Note", "12/14/2025 3:45:00 PM", "", "", ""};
        // The two "~" after "Monthly" enclose an empty day, so kind is filled while day and rest
        // are empty.
        QTest::newRow("monthly") << "Note~1/31/2026 9:00:00 AM~Monthly~~"
                                 << QStringList{"Note", "1/31/2026 9:00:00 AM", "Monthly", "", ""};
        QTest::newRow("yearly") << "N~1/31/2026 9:00:00 AM~Yearly~~"
                                << QStringList{"N", "1/31/2026 9:00:00 AM", "Yearly", "", ""};
        QTest::newRow("date only") << "N~12/14/2025 00:00~" << QStringList{"N", "12/14/2025 00:00", "", "", ""};
        QTest::newRow("three weekdays") << "N~3/2/2026 9:00:00 AM~Daily~Monday~Wednesday~Friday~"
                                        << QStringList{"N", "3/2/2026 9:00:00 AM", "Daily", "Monday",
                                                       "Wednesday~Friday~"};
        // A shortcut goes through the same splitter: the text ends at the first "~" and the other
        // fields come out empty.
        QTest::newRow("shortcut") << "Hello~~" << QStringList{"Hello", "", "", "", ""};
        // Texts of the original program hold a CR LF as "~^"; they stay whole.
        QTest::newRow("legacy CR LF in text")
            << "a~^b~12/14/2025 3:45:00 PM~" << QStringList{"a~^b", "12/14/2025 3:45:00 PM", "", "", ""};
        // The first "~" is followed by "^" and so belongs to the text; the "~" after that "^" is
        // the separator. The text is "a~^", not "a".
        QTest::newRow("legacy text ends in CR LF")
            << "a~^~12/14/2025 3:45:00 PM~Monthly~~" << QStringList{"a~^", "12/14/2025 3:45:00 PM", "Monthly", "", ""};
        QTest::newRow("legacy text starts with CR LF") << "~^a~^~^b~~" << QStringList{"~^a~^~^b", "", "", "", ""};
        QTest::newRow("encoded LF") << "a^b~1/5/2026~" << QStringList{"a^b", "1/5/2026", "", "", ""};
        // A leading "~" separates unless "^" follows it. Here "1" follows, so the text is empty
        // and the date is still found.
        QTest::newRow("empty text") << "~1/5/2026~" << QStringList{"", "1/5/2026", "", "", ""};
        QTest::newRow("empty value") << "" << QStringList{"", "", "", "", ""};
    }
    void splitReminder() {
        QFETCH(QString, value);
        QFETCH(QStringList, fields);
        // The qualifier is needed: inside this class the plain name finds the slot itself, not the
        // function under test.
        const ReminderFields got = ItemValue::splitReminder(value);
        QCOMPARE((QStringList{got.text, got.due, got.kind, got.day, got.rest}), fields);
        // textField has to find the same end of the text as the full split, legacy "~^" pairs
        // included.
        QCOMPARE(textField(value), fields.at(0));
    }

    void composeExact_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("value");
        const QString due = QStringLiteral("12/14/2025 3:45:00 PM");
        // An empty tag adds nothing, not even a "~", so the value ends with the one after the due
        // time.
        QTest::newRow("one-off") << "Hello" << due << ""
                                 << "Hello~" + due + "~";
        QTest::newRow("date only") << "Hello"
                                   << "12/14/2025 00:00"
                                   << ""
                                   << "Hello~12/14/2025 00:00~";
        QTest::newRow("weekly two days") << "T" << due << "Daily~Monday~Friday"
                                         << "T~" + due + "~Daily~Monday~Friday~";
        QTest::newRow("weekly no day") << "T" << due << "Daily"
                                       << "T~" + due + "~Daily~";
        // The tag brings one "~" and composing adds the closing one, which makes "Monthly~~". With
        // the tag "Daily" the same rule gives a single "~".
        QTest::newRow("monthly") << "T" << due << "Monthly~"
                                 << "T~" + due + "~Monthly~~";
        QTest::newRow("yearly") << "T" << due << "Yearly~"
                                << "T~" + due + "~Yearly~~";
        // The days are written in the order given; Friday stays ahead of Monday.
        QTest::newRow("carried over rotated") << "T" << due << "Daily~Friday~Monday"
                                              << "T~" + due + "~Daily~Friday~Monday~";
        // Composing encodes the text itself, so callers pass it plain. Text encoded beforehand
        // would have its escape marks escaped again.
        QTest::newRow("two lines") << "line1\nline2" << due << ""
                                   << "line1^line2~" + due + "~";
    }
    void composeExact() {
        QFETCH(QString, text);
        QFETCH(QString, due);
        QFETCH(QString, tag);
        QTEST(composeReminder(text, due, tag), "value");
    }

    // The stored form of a text: LF as "^", the characters the file gives a meaning of its own
    // escaped, and the "~^" of the original program read as a line break.
    void textEncoding_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("stored");
        // U+FDEF is a Unicode noncharacter, used here as the escape mark. A letter after it names
        // the character meant: t for "~", c for "^", r for CR, e for the mark itself.
        const QString esc(QChar(0xFDEF));
        QTest::newRow("LF") << "a\nb"
                            << "a^b";
        QTest::newRow("typed tilde") << "50~60"
                                     << "50" + esc + "t60";
        QTest::newRow("typed caret") << "2^8"
                                     << "2" + esc + "c8";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a" + esc + "r^b";
        // The mark must be escaped too, or a text that really holds the mark and "t" would be
        // decoded as "~".
        QTest::newRow("escape mark itself") << esc + "t" << esc + "et";
        QTest::newRow("plain") << "plain text"
                               << "plain text";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textEncoding() {
        QFETCH(QString, plain);
        QFETCH(QString, stored);
        QCOMPARE(encodeText(plain), stored);
        // With no "~" left in the encoded text, the first "~" of a composed value is sure to be
        // the field separator.
        QVERIFY(!encodeText(plain).contains(u'~'));
        QCOMPARE(decodeText(stored), plain);
    }

    // These fields are only decoded, as encoding would not give the same strings back: "~^" is
    // read as a single LF, which is then stored as "^".
    void legacyAndHandEditedFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("plain");
        const QString esc(QChar(0xFDEF));
        QTest::newRow("original CR LF") << "a~^b~^~^c"
                                        << "a\nb\n\nc";
        QTest::newRow("encoded LF") << "a^^b"
                                    << "a\n\nb";
        // A mark followed by an unknown letter, or by nothing, is kept as it stands, so no
        // character of a damaged field is lost.
        QTest::newRow("unknown escape pair") << "a" + esc + "zb"
                                             << "a" + esc + "zb";
        QTest::newRow("escape mark at the end") << "a" + esc << "a" + esc;
    }
    void legacyAndHandEditedFields() {
        QFETCH(QString, field);
        QTEST(decodeText(field), "plain");
    }

    // Whatever the editor holds comes back exactly from the stored value, and the other fields
    // stay untouched.
    void composeRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF lines") << "first\r\nsecond\r\nthird";
        QTest::newRow("LF lines") << "a\nb";
        QTest::newRow("lone CR") << "a\rb";
        // A typed "~^" has to come back as those two characters and not as the legacy line break.
        QTest::newRow("typed tilde and caret") << "50~60 2^8 ~^";
        QTest::newRow("breaks at the ends") << "\nmid\r";
        QTest::newRow("zero and 8-bit characters") << QString::fromUtf16(u"\u00ff\u0000\u00e9x\ufdef");
        QTest::newRow("empty") << "";
        // Covers the codes 0 to 255, with NUL, CR, LF, "~" and "^" among them. The counter is
        // char16_t because an 8-bit one could never reach 256 and the loop would not end.
        QString every;
        for (char16_t c = 0; c < 256; ++c)
            every += QChar(c);
        QTest::newRow("every 8-bit character") << every;
    }
    void composeRoundTrip() {
        QFETCH(QString, text);
        const QString shortcut = composeShortcut(text);
        QVERIFY(shortcut.endsWith(u"~~"));
        QCOMPARE(decodeText(textField(shortcut)), text);

        const QString reminder =
            composeReminder(text, QStringLiteral("1/5/2026 9:00:00 AM"), QStringLiteral("Daily~Monday~Friday"));
        const ReminderFields fields = ItemValue::splitReminder(reminder);
        QCOMPARE(decodeText(fields.text), text);
        QCOMPARE(fields.due, QStringLiteral("1/5/2026 9:00:00 AM"));
        QCOMPARE(fields.kind, QStringLiteral("Daily"));
        QCOMPARE(fields.day, QStringLiteral("Monday"));
        // The last day still carries the "~" that composing put at the end; splitting does not
        // strip it.
        QCOMPARE(fields.rest, QStringLiteral("Friday~"));
    }
};

// The caller owns the object. Returning the base type lets the class stay private to this source.
std::unique_ptr<QObject> makeItemValueTests() {
    return std::make_unique<ItemValueTest>();
}

#include "tst_itemvalue.moc"
