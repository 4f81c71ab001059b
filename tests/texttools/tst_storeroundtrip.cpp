#include "TestSupport.h"

#include "platform/Scripted.h"
#include "store/CodePage.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"
#include "texttools/Scrambling.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One row's set-up: the locale that chooses the code page (put back afterwards), the scripted
// seams and a fresh copy.ini path.
struct RoundTrip {
    explicit RoundTrip(const QString& locale) { QLocale::setDefault(QLocale(locale)); }
    ~RoundTrip() { QLocale::setDefault(before); }
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;

    const QLocale before;
    ScopedPlatform platform;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.ini"));
};

} // namespace

// A scrambled text goes from the editor through the stored value and copy.ini and back into an
// editor, the way Save and loading move it.
class StoreRoundTripTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrambledTextSurvivesCopyIni_data();
    void scrambledTextSurvivesCopyIni();
    void originalScrambledTextsComeBack_data();
    void originalScrambledTextsComeBack();
};

void StoreRoundTripTest::scrambledTextSurvivesCopyIni_data() {
    QTest::addColumn<QString>("locale"); // chooses the code page scrambling works in
    QTest::addColumn<QString>("readable");
    QTest::newRow("0xFF scrambles to the zero character")
        << "C" << (QStringLiteral("pass") + QChar(0xFF) + QStringLiteral("word"));
    QTest::newRow("several lines") << "C" << QStringLiteral("Dear Sir,\nline two\n\nend_");
    // 0xF2, 0xF5, 0x81 and 0xA1 scramble to the store's own "\r", "\n", "~" and "^".
    QTest::newRow("characters that scramble to the store's marks")
        << "C" << QString::fromUtf16(u"Se\u00f1or \u00f2\u00f5 \u00a1Hola! \u0081\u00f2\u00f2");
    QString every;
    for (char16_t c = 0; c < 256; ++c)
        every += QChar(c);
    QTest::newRow("every 8-bit character") << "C" << every;
    // In 1251 those bytes are "т", "х", "Ѓ" and "Ў".
    QTest::newRow("1251 characters that scramble to the store's marks")
        << "ru_RU" << QString::fromUtf16(u"Ответ: тх ЃЎ, «хорошо» — 5€");
    QTest::newRow("1252 euro sign and quotes") << "en_US" << QString::fromUtf16(u"Total 10 € “net” – ok\r\nbye");
}

void StoreRoundTripTest::scrambledTextSurvivesCopyIni() {
    QFETCH(QString, locale);
    QFETCH(QString, readable);
    const RoundTrip row(locale);
    const QString& path = row.path;

    QTextEdit editor;
    EditorText::setText(&editor, readable);
    encryptDecrypt(&editor, true);
    {
        IniFile store(path);
        store.writeString(QStringLiteral("ShortcutItems"), QStringLiteral("Login"),
                          ItemValue::composeShortcut(EditorText::text(&editor)));
    }

    const IniFile reread(path);
    const QString loaded = ItemValue::decodeText(
        ItemValue::textField(reread.readString(QStringLiteral("ShortcutItems"), QStringLiteral("Login"))));
    QCOMPARE(loaded, EnDeCrypt(readable));
    QTextEdit shown;
    EditorText::setText(&shown, loaded);
    encryptDecrypt(&shown, true);
    QCOMPARE(EditorText::text(&shown), readable);
}

// A text the Windows program scrambled: each byte of the text in its code page complemented, then
// stored with a line feed as "^". It reads as scrambled characters that unscramble to exactly what
// was typed there, and scramble back to the same bytes.
void StoreRoundTripTest::originalScrambledTextsComeBack_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("typed"); // as the code page holds it
    QTest::addColumn<QString>("readable");
    QTest::newRow("1252 euro sign and quotes")
        << "en_US" << QByteArray("Total 10 \x80 \x93net\x94 \x96 ok") << QString::fromUtf16(u"Total 10 € “net” – ok");
    QTest::newRow("1252 two lines") << "en_US" << QByteArray("Dear \x93Sir\x94,\r\nline two \x96 5\x80")
                                    << QString::fromUtf16(u"Dear “Sir”,\r\nline two – 5€");
    QTest::newRow("1251 with a line feed from the complement")
        << "ru_RU" << QByteArray("\xCF\xE0\xF0\xEE\xEB\xFC: \x84\xF5\xEE\xF0\xEE\xF8\xEE\x93 \x97 5\x88")
        << QString::fromUtf16(u"Пароль: „хорошо“ — 5€");
    QTest::newRow("1250 Polish") << "pl_PL" << QByteArray("Has\xB3o: \xBF\xF3\xB3\xE6 \x96 \x93x\x94")
                                 << QString::fromUtf16(u"Hasło: żółć – “x”");
}

void StoreRoundTripTest::originalScrambledTextsComeBack() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, typed);
    QFETCH(QString, readable);
    const RoundTrip row(locale);
    const QString& path = row.path;

    QByteArray stored;
    for (const char c : typed) {
        const char complement = static_cast<char>(~c);
        stored += complement == '\n' ? '^' : complement;
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[ShortcutItems]\r\nSecret=" + stored + "~~\r\n");
    }
    const QString loaded = ItemValue::decodeText(
        ItemValue::textField(IniFile(path).readString(QStringLiteral("ShortcutItems"), QStringLiteral("Secret"))));
    QCOMPARE(loaded.size(), typed.size());

    QTextEdit editor;
    EditorText::setText(&editor, loaded);
    encryptDecrypt(&editor, true);
    QCOMPARE(EditorText::text(&editor), readable);
    encryptDecrypt(&editor, true);
    QCOMPARE(EditorText::text(&editor), loaded);
    // The scrambled characters are those of the complemented bytes, one for one.
    const CodePage& page = *CodePage::find(LegacyCodePage::forLocale(QLocale(locale)));
    for (qsizetype i = 0; i < loaded.size(); ++i)
        QCOMPARE(page.byteOf(loaded[i].unicode()), static_cast<unsigned char>(~typed[i]));
}

int runStoreRoundTripTests(int argc, char** argv) {
    StoreRoundTripTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storeroundtrip.moc"
