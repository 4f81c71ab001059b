#include "TestSupport.h"

#include "platform/Scripted.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "texttools/EditorText.h"
#include "texttools/EnDeCrypt.h"
#include "texttools/Scrambling.h"

#include <QTemporaryDir>
#include <QtTest>

// A scrambled text goes from the editor through the stored value and copy.ini and back into an
// editor, the way Save and loading move it.
class StoreRoundTripTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrambledTextSurvivesCopyIni_data();
    void scrambledTextSurvivesCopyIni();
};

void StoreRoundTripTest::scrambledTextSurvivesCopyIni_data() {
    QTest::addColumn<QString>("readable");
    QTest::newRow("0xFF scrambles to the zero character")
        << (QStringLiteral("pass") + QChar(0xFF) + QStringLiteral("word"));
    QTest::newRow("several lines") << QStringLiteral("Dear Sir,\nline two\n\nend_");
    // 0xF2, 0xF5, 0x81 and 0xA1 scramble to the store's own "\r", "\n", "~" and "^".
    QTest::newRow("characters that scramble to the store's marks")
        << QString::fromUtf16(u"Se\u00f1or \u00f2\u00f5 \u00a1Hola! \u0081\u00f2\u00f2");
    QString every;
    for (char16_t c = 0; c < 256; ++c)
        every += QChar(c);
    QTest::newRow("every 8-bit character") << every;
}

void StoreRoundTripTest::scrambledTextSurvivesCopyIni() {
    QFETCH(QString, readable);
    ScopedPlatform platform;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.ini"));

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

int runStoreRoundTripTests(int argc, char** argv) {
    StoreRoundTripTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storeroundtrip.moc"
