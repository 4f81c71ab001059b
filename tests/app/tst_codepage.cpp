// A copy.ini written by the Windows program in its code page, opened in the real window: the texts
// read as typed there, scrambled ones unscramble to the readable text, and closing writes UTF-8.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "store/CodePage.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QStringDecoder>
#include <QTest>

namespace {

const QByteArray kHead =
    "[User]\r\nUsername=someone\r\n[Placement]\r\nTop=100\r\nLeft=50\r\nWidth=1000\r\nHeight=700\r\n"
    "[Shortcut]\r\nCount=2\r\n[ShortcutItems]\r\nAlpha=plain text~~\r\n";

QString clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText() ? data->text() : QString();
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

class CodePageWindowTests : public WindowTest {
    Q_OBJECT

    QLocale m_locale;

    void useLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }

    void setEnvironment(const QByteArray& value) {
        if (value.isNull())
            qunsetenv("SNIPDOCK_LEGACY_CODEPAGE");
        else
            qputenv("SNIPDOCK_LEGACY_CODEPAGE", value);
    }

private Q_SLOTS:
    void init() {
        m_locale = QLocale();
        startFixture();
    }

    void cleanup() {
        endFixture();
        QLocale::setDefault(m_locale);
        qunsetenv("SNIPDOCK_LEGACY_CODEPAGE");
    }

    void legacyFileShowsItsText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("environment"); // SNIPDOCK_LEGACY_CODEPAGE; null: not set
        QTest::addColumn<QByteArray>("settings");    // Settings.ini; null: none
        QTest::addColumn<QByteArray>("entry");       // the shortcut's line in copy.ini
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        const QByteArray none;
        const QByteArray russian =
            "\xCF\xF0\xE8\xE2\xE5\xF2=\xC4\xEE\xE1\xF0\xFB\xE9 \xE4\xE5\xED\xFC, \x93\xEC\xE8\xF0\x94~~";
        QTest::newRow("1252 file, US locale")
            << "en_US" << none << none << QByteArray("Price=Total 10 \x80 \x93net\x94 \x96 ok~~") << "Price"
            << QString::fromUtf16(u"Total 10 € “net” – ok");
        QTest::newRow("1252 file, German locale")
            << "de_DE" << none << none
            << QByteArray("Gr\xFC\xDF"
                          "e=\x84Sch\xF6ne Gr\xFC\xDF"
                          "e\x93 \x85~~")
            << QString::fromUtf16(u"Grüße") << QString::fromUtf16(u"„Schöne Grüße“ …");
        QTest::newRow("1251 file, Russian locale")
            << "ru_RU" << none << none << russian << QString::fromUtf16(u"Привет")
            << QString::fromUtf16(u"Добрый день, “мир”");
        QTest::newRow("1251 file, setting in Settings.ini")
            << "en_US" << none << QByteArray("[Snipdock]\nLegacyCodePage=1251\n") << russian
            << QString::fromUtf16(u"Привет") << QString::fromUtf16(u"Добрый день, “мир”");
        QTest::newRow("1251 file, environment")
            << "en_US" << QByteArray("1251") << none << russian << QString::fromUtf16(u"Привет")
            << QString::fromUtf16(u"Добрый день, “мир”");
    }

    void legacyFileShowsItsText() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(QString, text);
        useLocale(locale);
        setEnvironment(environment);
        if (!settings.isNull())
            writeBytes(m_dir->filePath("Settings.ini"), settings);
        writeBytes(copyIni(), kHead + entry + "\r\n[Reminder]\r\n");

        {
            auto window = openWindow();
            QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", name}));
            select(window->Shortcut, name);
            QCOMPARE(EditorText::text(window->CopyText), text);
            QVERIFY(window->close());
        }
        // Closing wrote the file, as UTF-8 with the same characters.
        const QByteArray written = readBytes(copyIni());
        QVERIFY(isUtf8(written));
        QVERIFY2(QString::fromUtf8(written).contains(name + "=" + text + "~~\r\n"), written.constData());
        QVERIFY(written.startsWith("[User]\r\n"));

        // And it reads the same, whatever code page is in force now.
        useLocale("en_US");
        setEnvironment("1253");
        auto window = openWindow();
        select(window->Shortcut, name);
        QCOMPARE(EditorText::text(window->CopyText), text);
    }

    // A text the Windows program scrambled (each byte of it complemented) shows scrambled; Decrypt
    // and Copy puts the readable text on the clipboard, before and after a close rewrote the file.
    void decryptAndCopyOfAScrambledSecret_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("typed"); // the secret as the code page holds it
        QTest::addColumn<QString>("readable");
        QTest::newRow("1252") << "en_US"
                              << QByteArray("Pa$$ \x93\x80"
                                            "5\x94 \x96 ok")
                              << QString::fromUtf16(u"Pa$$ “€5” – ok");
        QTest::newRow("1251") << "ru_RU" << QByteArray("\xCA\xEB\xFE\xF7: \x84\xEF\xE0\xF0\xEE\xEB\xFC\x93 \x97 5\x88")
                              << QString::fromUtf16(u"Ключ: „пароль“ — 5€");
    }

    void decryptAndCopyOfAScrambledSecret() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, typed);
        QFETCH(QString, readable);
        useLocale(locale);
        QByteArray scrambled;
        for (const char c : typed)
            scrambled += static_cast<char>(~c);
        writeBytes(copyIni(), kHead + "Vault=" + scrambled + "~~\r\n[Reminder]\r\n");

        QString shown;
        for (int round = 0; round < 2; ++round) {
            auto window = openWindow();
            select(window->Shortcut, "Vault");
            if (round == 0)
                shown = EditorText::text(window->CopyText);
            else // as the first window showed it
                QCOMPARE(EditorText::text(window->CopyText), shown);
            // The characters of the complemented bytes, in the code page of the locale.
            QCOMPARE(shown, CodePage::find(LegacyCodePage::forLocale(QLocale()))->toUnicode(scrambled));

            QGuiApplication::clipboard()->setText("marker");
            window->DecryptandCopy1->trigger();
            QCOMPARE(clipboardText(), readable);
            QCOMPARE(EditorText::text(window->CopyText), shown);
            QVERIFY(m_platform->dialogs.records.isEmpty());
            QVERIFY(window->close());
            QVERIFY(isUtf8(readBytes(copyIni())));
        }
    }
};

QTEST_MAIN(CodePageWindowTests)
#include "tst_codepage.moc"
