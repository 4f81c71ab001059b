#include "TestSupport.h"

#include "platform/Scripted.h"
#include "store/CodePage.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"
#include "texttools/Scrambling.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Every 8-bit character once, the zero character first.
QString allEightBit() {
    QString text;
    for (int c = 0; c < 256; ++c) {
        text += QChar(static_cast<char16_t>(c));
    }
    return text;
}

const int kCodePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, CodePage::Latin1};

// The text of bytes first, first + step, ... (256 of them) in a code page.
QString bytesText(const CodePage& page, int first, int step) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(first + i * step);
    return page.toUnicode(bytes);
}

} // namespace

class ScramblingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enDeCryptComplementsEveryUnit_data();
    void enDeCryptComplementsEveryUnit();
    void everyByteOfTheCodePageBecomesItsComplement_data();
    void everyByteOfTheCodePageBecomesItsComplement();
    void scramblingTwiceGivesAnyTextBack();
    void editorGivesBackExactlyWhatWasSet_data();
    void editorGivesBackExactlyWhatWasSet();
    void editorKeepsUntouchedCharactersAcrossEdits();
    void encryptDecryptNeedsEditMode();
    void encryptDecryptTwiceRestoresTheText_data();
    void encryptDecryptTwiceRestoresTheText();
    void decryptAndCopyCopiesReadableKeepsScrambled();
};

void ScramblingTest::enDeCryptComplementsEveryUnit_data() {
    QTest::addColumn<QString>("readable");
    QTest::addColumn<QString>("scrambled");
    // In Windows-1252 the bytes 0x9E, 0x9D and 0x9C are "ž", the undefined U+009D and "œ".
    QTest::newRow("abc") << QStringLiteral("abc") << units({0x017E, 0x9D, 0x0153});
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line breaks become one line")
        << QStringLiteral("a\r\nb\n") << units({0x017E, 0xF2, 0xF5, 0x9D, 0xF5});
    QTest::newRow("0xFF becomes the zero character") << units({0xFF, 0x41}) << units({0x00, 0xBE});
    QTest::newRow("store separators") << units({0xF2, 0xF5, 0x81, 0xA1}) << QStringLiteral("\r\n~^");
    QTest::newRow("underscore becomes no-break space") << QStringLiteral("_\t") << units({0xA0, 0xF6});
    // U+0100 is no 1252 character: its low byte is complemented. The euro sign is byte 0x80 in 1252.
    QTest::newRow("beyond 8 bits: low byte only") << units({0x0100, 0x20AC}) << units({0x01FF, 0x7F});
    QTest::newRow("surrogate pair stays a pair") << units({0xD83D, 0xDE00}) << units({0xD8C2, 0xDEFF});
}

void ScramblingTest::enDeCryptComplementsEveryUnit() {
    QFETCH(QString, readable);
    QFETCH(QString, scrambled);
    QCOMPARE(EnDeCrypt(readable), scrambled);
    QCOMPARE(EnDeCrypt(scrambled), readable);
}

// As the Windows program complemented each byte: all 256 bytes of a code page, scrambled, are the
// characters of the complemented bytes, and come back.
void ScramblingTest::everyByteOfTheCodePageBecomesItsComplement_data() {
    QTest::addColumn<int>("number");
    for (const int number : kCodePages)
        QTest::addRow("%d", number) << number;
}

void ScramblingTest::everyByteOfTheCodePageBecomesItsComplement() {
    QFETCH(int, number);
    const CodePage& page = *CodePage::find(number);
    const QString readable = bytesText(page, 0, 1);
    const QString scrambled = bytesText(page, 255, -1);
    QCOMPARE(EnDeCrypt(readable, page), scrambled);
    QCOMPARE(EnDeCrypt(scrambled, page), readable);
    if (number == 1252) // the code page in force for these tests
        QCOMPARE(EnDeCrypt(readable), scrambled);
}

// Any text, in any code page, comes back from scrambling twice: characters of the code page,
// characters whose complemented unit is one, any other BMP character and surrogate pairs.
void ScramblingTest::scramblingTwiceGivesAnyTextBack() {
    const int texts = qEnvironmentVariableIntValue("SNIPDOCK_SCRAMBLE_TEXTS") > 0
                          ? qEnvironmentVariableIntValue("SNIPDOCK_SCRAMBLE_TEXTS")
                          : 300;
    QRandomGenerator random(20260522);
    for (const int number : kCodePages) {
        const CodePage& page = *CodePage::find(number);
        for (int t = 0; t < texts; ++t) {
            QString text;
            const int length = random.bounded(40);
            for (int i = 0; i < length; ++i) {
                const auto cp = page.character(static_cast<unsigned char>(random.bounded(256)));
                switch (random.bounded(5)) {
                case 0:
                    text += QChar(cp);
                    break;
                case 1:
                    text += QChar(static_cast<char16_t>(cp ^ 0xFFu));
                    break;
                case 2:
                    text += QChar(static_cast<char16_t>(random.bounded(256)));
                    break;
                case 3: {
                    char16_t c = 0;
                    do {
                        c = static_cast<char16_t>(random.bounded(0x100, 0x10000));
                    } while (QChar::isSurrogate(c));
                    text += QChar(c);
                    break;
                }
                default: {
                    const char32_t beyond = random.bounded(0x10000u, 0x110000u);
                    text += QString::fromUcs4(&beyond, 1);
                }
                }
            }
            const QString scrambled = EnDeCrypt(text, page);
            const QString context = QStringLiteral("code page %1, text %2").arg(number).arg(t);
            QVERIFY2(EnDeCrypt(scrambled, page) == text, qPrintable(context));
            QVERIFY2(scrambled.size() == text.size(), qPrintable(context));
            QVERIFY2(QStringView(scrambled).isValidUtf16(), qPrintable(context));
            for (qsizetype i = 0; i < text.size(); ++i) {
                // A character of the code page always becomes the one of its complemented byte.
                const int byte = page.byteOf(text[i].unicode());
                if (byte >= 0)
                    QVERIFY2(scrambled[i] == QChar(page.character(static_cast<unsigned char>(255 - byte))),
                             qPrintable(context));
                // Latin-1 gives the earlier scrambling, the low byte of every unit complemented.
                if (number == CodePage::Latin1)
                    QVERIFY2(scrambled[i].unicode() == (text[i].unicode() ^ 0xFFu), qPrintable(context));
            }
        }
    }
}

void ScramblingTest::editorGivesBackExactlyWhatWasSet_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("every 8-bit character") << allEightBit();
    QTest::newRow("every 8-bit character scrambled") << EnDeCrypt(allEightBit());
    QTest::newRow("mixed line ends") << QStringLiteral("a\r\nb\rc\nd\n\r\r\n");
    QTest::newRow("zero characters") << units({0x00, 0x61, 0x00, 0x00});
    QTest::newRow("no-break space and separators") << units({0xA0, 0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC});
    QTest::newRow("lone carriage return") << QStringLiteral("\r");
    QTest::newRow("ends in CR LF") << QStringLiteral("last line\r\n");
}

void ScramblingTest::editorGivesBackExactlyWhatWasSet() {
    QFETCH(QString, text);
    QTextEdit editor;
    EditorText::setText(&editor, text);
    QCOMPARE(EditorText::text(&editor), text);
    editor.selectAll();
    QCOMPARE(EditorText::selectedText(&editor), text);
    // A second set on the same editor replaces the first completely.
    EditorText::setText(&editor, EnDeCrypt(text));
    QCOMPARE(EditorText::text(&editor), EnDeCrypt(text));
}

void ScramblingTest::editorKeepsUntouchedCharactersAcrossEdits() {
    QTextEdit editor;
    const QString start = QStringLiteral("x\r\ny") + units({0x00, 0x7A, 0xA0, 0x77});
    EditorText::setText(&editor, start);

    // Typing in the middle keeps the CR LF before and the zero character and no-break space after.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(3); // after "x", the break and "y"
    editor.setTextCursor(cursor);
    QTest::keyClicks(&editor, QStringLiteral("Q"));
    QCOMPARE(EditorText::text(&editor), QStringLiteral("x\r\nyQ") + units({0x00, 0x7A, 0xA0, 0x77}));

    // A formatting change over the whole text changes no character.
    editor.selectAll();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    editor.mergeCurrentCharFormat(bold);
    QCOMPARE(EditorText::text(&editor), QStringLiteral("x\r\nyQ") + units({0x00, 0x7A, 0xA0, 0x77}));

    // A typed line break reads as "\n".
    cursor.setPosition(editor.document()->characterCount() - 1);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("v"));
    const QString typed = QStringLiteral("x\r\nyQ") + units({0x00, 0x7A, 0xA0, 0x77}) + QStringLiteral("\nv");
    QCOMPARE(EditorText::text(&editor), typed);

    // Removing the character after the zero keeps the zero; undo brings it back as it was.
    cursor.setPosition(5); // x, break, y, Q, zero
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QCOMPARE(EditorText::text(&editor), QStringLiteral("x\r\nyQ") + units({0x00, 0xA0, 0x77}) + QStringLiteral("\nv"));
    editor.undo();
    QCOMPARE(EditorText::text(&editor), typed);
}

void ScramblingTest::encryptDecryptNeedsEditMode() {
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("secret"));
    encryptDecrypt(&editor, false);
    QCOMPARE(platform.dialogs.messages(), QStringList{QStringLiteral("You are not in Edit Mode")});
    QCOMPARE(EditorText::text(&editor), QStringLiteral("secret"));
}

void ScramblingTest::encryptDecryptTwiceRestoresTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("several lines") << QStringLiteral("Dear Sir,\r\nline two\nend_of_it");
    QTest::newRow("0xFF and store separators") << (units({0xFF, 0xF2, 0xF5, 0x81, 0xA1}) + QStringLiteral("~^"));
}

void ScramblingTest::encryptDecryptTwiceRestoresTheText() {
    QFETCH(QString, text);
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, text);
    encryptDecrypt(&editor, true);
    QCOMPARE(EditorText::text(&editor), EnDeCrypt(text));
    if (!text.contains(QChar(0xF2)) && !text.contains(QChar(0xF5))) {
        QCOMPARE(editor.document()->blockCount(), 1); // scrambled shows as one line
    }
    encryptDecrypt(&editor, true);
    QCOMPARE(EditorText::text(&editor), text);
    QVERIFY(platform.dialogs.records.isEmpty());
}

void ScramblingTest::decryptAndCopyCopiesReadableKeepsScrambled() {
    ScopedPlatform platform;
    // "_" scrambles to a no-break space and 0xFF to the zero character: both must come back.
    const QString readable = QStringLiteral("user_name\r\npass") + units({0xFF}) + QStringLiteral("word");
    QTextEdit editor;
    editor.setReadOnly(true); // works outside edit mode too
    EditorText::setText(&editor, EnDeCrypt(readable));

    decryptAndCopy(&editor);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    QCOMPARE(copied->text(), readable);
    QVERIFY(copied->hasHtml());
    QVERIFY(copied->html().contains(QStringLiteral("user_name")));
    QCOMPARE(EditorText::text(&editor), EnDeCrypt(readable));
    QVERIFY(platform.dialogs.records.isEmpty());
}

int runScramblingTests(int argc, char** argv) {
    ScramblingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scrambling.moc"
