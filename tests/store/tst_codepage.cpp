/*
 * Checks how text in single-byte code pages is read: the character tables, the parsing of a code
 * page setting, the choice by language, and the order in which environment, Settings.ini and
 * locale decide. The end-to-end tests write raw bytes into a temporary folder and read them back
 * through IniFile, which has to find the code page in force by itself. That choice depends on
 * process-wide state, so a test that changes the environment or the default locale puts it back
 * through a scope object.
 */
#include "StoreTests.h"

#include "store/CodePage.h"
#include "store/IniFile.h"

#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets (or, for a null value, removes) an environment variable for one scope.
class ScopedEnvironment {
public:
    // The old state is recorded in the initialisers, before the body changes anything. m_had is
    // kept beside m_old because qgetenv gives an empty array both for an unset variable and for an
    // empty one, and the destructor must tell them apart.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name)) {
        // Null and empty differ here: QByteArray() removes the variable, while QByteArray("") sets
        // it to an empty text.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; kEnv, at namespace scope,
    // does.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

const QByteArray kEnv = "SNIPDOCK_LEGACY_CODEPAGE";

} // namespace

class CodePageTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole class: copy.ini is overwritten by the tests that need it, while
    // Settings.ini must be removed, as its mere presence can change the code page.
    QTemporaryDir m_dir;

    QString path(const char* name = "copy.ini") const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    // Runs after every data row too. Without it the 1251 setting of one row would still decide in
    // a later row that expects no Settings.ini.
    void cleanup() { QFile::remove(path("Settings.ini")); }

    // A line as the Windows program wrote it in each code page reads as the text typed there.
    void decodingPerCodePage_data() {
        // The rows tell the pages apart: byte 0xF0 is р in the 1251 row, ğ in the 1254 row and š
        // in the 1257 row, so reading with the wrong page fails.
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1250 Polish") << QByteArray("1250") << QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1")
                                     << QString::fromUtf16(u"Zażółć gęślą jaźń");
        QTest::newRow("1250 Czech") << QByteArray("1250")
                                    << QByteArray("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2")
                                    << QString::fromUtf16(u"Příliš žluťoučký kůň");
        QTest::newRow("1251 Russian") << QByteArray("1251")
                                      << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \x84\xA8\xEB\xEA\xE0\x93 "
                                                    "\x97 \x85")
                                      << QString::fromUtf16(u"Привет, мир! „Ёлка“ — …");
        QTest::newRow("1252 price line") << QByteArray("1252") << QByteArray("Total 10 \x80 \x93net\x94 \x96 ok")
                                         << QString::fromUtf16(u"Total 10 € “net” – ok");
        // The five bytes 1252 leaves undefined come out as the control characters of their numbers.
        QTest::newRow("1252 all of 0x80-0x9F")
            << QByteArray("1252")
            << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                          "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F")
            << QString::fromUtf16(u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
        // The literal is split because a hex escape takes in every hex digit that follows: \xE9e
        // would be read as one number.
        QTest::newRow("1252 Latin letters") << QByteArray("1252")
                                            << QByteArray("Cr\xE8me br\xFBl\xE9"
                                                          "e \xBD \xDF")
                                            << QString::fromUtf16(u"Crème brûlée ½ ß");
        QTest::newRow("1253 Greek") << QByteArray("1253")
                                    << QByteArray("\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5 \x80")
                                    << QString::fromUtf16(u"Καλημέρα κόσμε €");
        // A byte that 1253 leaves undefined is kept as the character of the same number, 0xAA as
        // U+00AA, so it is not lost.
        QTest::newRow("1253 undefined byte") << QByteArray("1253")
                                             << QByteArray("a\xAA"
                                                           "b")
                                             << QString::fromUtf16(u"a\u00aab");
        QTest::newRow("1254 Turkish") << QByteArray("1254") << QByteArray("G\xFCnayd\xFDn, \xDD\xFE\xE7i a\xF0\xFD")
                                      << QString::fromUtf16(u"Günaydın, İşçi ağı");
        QTest::newRow("1255 Hebrew") << QByteArray("1255") << QByteArray("\xF9\xEC\xE5\xED \xF2\xE5\xEC\xED")
                                     << QString::fromUtf16(u"שלום עולם");
        QTest::newRow("1256 Arabic") << QByteArray("1256") << QByteArray("\xE3\xD1\xCD\xC8\xC7")
                                     << QString::fromUtf16(u"مرحبا");
        QTest::newRow("1257 Lithuanian, Latvian")
            << QByteArray("1257") << QByteArray("\xE0\xE8\xE6\xEB\xE1\xF0\xF8\xFB\xFE; R\xEEga")
            << QString::fromUtf16(u"ąčęėįšųūž; Rīga");
        // The accent stays a character of its own, as Windows reads it: one byte, one character.
        QTest::newRow("1258 Vietnamese") << QByteArray("1258") << QByteArray("Vi\xEA\xF2t Nam \xFE")
                                         << QString::fromUtf16(u"Vi\u00ea\u0323t Nam ₫");
        // Latin-1 differs from 1252 in 0x80 to 0x9F: 0x93 stays the control character U+0093 here,
        // where 1252 gives an opening quotation mark.
        QTest::newRow("Latin-1 when asked for")
            << QByteArray("latin1") << QByteArray("\x80\x93x\x94") << QString::fromUtf16(u"\u0080\u0093x\u0094");
    }
    void decodingPerCodePage() {
        QFETCH(QByteArray, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // The environment outranks Settings.ini and the locale, so the row's code page is in force
        // whatever machine runs the test. It must be set before the file is read.
        const ScopedEnvironment env(kEnv, codePage);
        // A UTF-8 line in the same file stays UTF-8.
        writeBytes(path(), "[ShortcutItems]\r\nK\xC3\xA4se=caf\xC3\xA9~~\r\nItem=" + bytes + "~~\r\n");
        const IniFile ini(path());
        // UTF-8 or code page is decided line by line: the Käse line is valid UTF-8 and reads as
        // such, while Item beside it goes through the code page.
        QCOMPARE(ini.readString("ShortcutItems", "Item"), expected + "~~");
        QCOMPARE(ini.readString("ShortcutItems", QString::fromUtf16(u"Käse")), QString::fromUtf16(u"café~~"));
        // What the file is kept as from here on, and written back as: UTF-8.
        QCOMPARE(QString::fromUtf8(ini.utf8()).split("\r\n").at(2), "Item=" + expected + "~~");
    }

    // Every byte has a character of its own and comes back from it: nothing is lost both ways.
    void everyByteRoundTrips_data() {
        QTest::addColumn<int>("number");
        for (const int number : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, int(CodePage::Latin1)})
            QTest::addRow("%d", number) << number;
    }
    void everyByteRoundTrips() {
        QFETCH(int, number);
        const CodePage* page = CodePage::find(number);
        QVERIFY(page != nullptr);
        QCOMPARE(page->number(), number);
        // Holds the characters given so far. With 256 different characters for 256 bytes, byteOf
        // has exactly one right answer for each.
        QSet<char16_t> seen;
        for (int byte = 0; byte < 256; ++byte) {
            const char16_t c = page->character(static_cast<unsigned char>(byte));
            // The lower half is ASCII in every page tested, so section names, keys such as
            // LegacyCodePage and line ends read the same before the page is known.
            if (byte < 0x80)
                QCOMPARE(int(c), byte);
            QVERIFY2(!seen.contains(c),
                     qPrintable(QStringLiteral("byte %1 repeats U+%2").arg(byte).arg(int(c), 4, 16)));
            seen.insert(c);
            QCOMPARE(page->byteOf(c), byte);
        }
        QCOMPARE(page->byteOf(0x4E2D), -1); // a character no single-byte code page holds
        QCOMPARE(page->byteOf(0xFFFF), -1);
    }

    void settingText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("number") << "1251" << 1251;
        QTest::newRow("blanks around") << " 1250 " << 1250;
        QTest::newRow("cp") << "cp1253" << 1253;
        QTest::newRow("CP") << "CP1257" << 1257;
        QTest::newRow("windows-") << "Windows-1254" << 1254;
        QTest::newRow("latin1") << "latin1" << int(CodePage::Latin1);
        QTest::newRow("iso-8859-1") << "ISO-8859-1" << int(CodePage::Latin1);
        QTest::newRow("28591") << "28591" << int(CodePage::Latin1);
        // A well-formed number is not enough: 932 is a double-byte page, which a table of one
        // character per byte cannot hold, so it gives 0 like unreadable text.
        QTest::newRow("double-byte code page") << "932" << 0;
        QTest::newRow("UTF-8") << "utf-8" << 0;
        QTest::newRow("sign") << "+1251" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("prefix alone") << "cp" << 0;
    }
    void settingText() {
        QFETCH(QString, text);
        QTEST(LegacyCodePage::parse(text), "number");
    }

    // Windows' code page for each language; 1252 for the rest.
    void codePageOfLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("number");
        // Script matters as well as language: sr_RS, written in Cyrillic, takes 1251 and
        // sr_Latn_RS takes 1250; uz_UZ takes 1254 and uz_Cyrl_UZ 1251. ja_JP is among the rest, as
        // its own code page is double-byte.
        const struct {
            int number;
            const char* locales;
        } groups[] = {
            {1250, "pl_PL cs_CZ sk_SK hu_HU sl_SI hr_HR ro_RO sq_AL sr_Latn_RS bs_BA"},
            {1251, "ru_RU uk_UA bg_BG sr_RS be_BY mk_MK kk_KZ sr_Cyrl_BA uz_Cyrl_UZ"},
            {1252, "en_US de_DE fr_FR es_ES pt_BR it_IT nl_NL sv_SE C ja_JP"},
            {1253, "el_GR"},
            {1254, "tr_TR az_AZ uz_UZ"},
            {1255, "he_IL"},
            {1256, "ar_EG fa_IR ur_PK"},
            {1257, "et_EE lv_LV lt_LT"},
            {1258, "vi_VN"},
        };
        for (const auto& group : groups) {
            for (const QString& name : QString::fromLatin1(group.locales).split(' '))
                QTest::addRow("%s", qPrintable(name)) << name << group.number;
        }
    }
    void codePageOfLanguage() {
        QFETCH(QString, locale);
        QTEST(LegacyCodePage::forLocale(QLocale(locale)), "number");
    }

    // Which code page is in force: the environment, then Settings.ini, then the locale.
    void codePageInForce_data() {
        QTest::addColumn<QByteArray>("environment"); // null: not set
        QTest::addColumn<QByteArray>("settings");    // Settings.ini; null: no file
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("number");
        const QByteArray none;
        const QByteArray setting1251 = "[JvDesktopAlertDemoFrm]\nudWait_Position=5\n[Snipdock]\nLegacyCodePage=1251\n";
        QTest::newRow("locale alone") << none << none << "pl_PL" << 1250;
        QTest::newRow("C locale") << none << none << "C" << 1252;
        QTest::newRow("setting over locale") << none << setting1251 << "en_US" << 1251;
        QTest::newRow("environment over setting") << QByteArray("cp1253") << setting1251 << "pl_PL" << 1253;
        QTest::newRow("empty environment") << QByteArray("") << setting1251 << "en_US" << 1251;
        // koi8-r parses to no known code page, so the environment is passed over, not taken as an
        // error, and Settings.ini decides.
        QTest::newRow("unknown environment value") << QByteArray("koi8-r") << setting1251 << "en_US" << 1251;
        QTest::newRow("unknown setting") << none << QByteArray("[Snipdock]\nLegacyCodePage=932\n") << "tr_TR" << 1254;
        QTest::newRow("setting in another section")
            << none << QByteArray("[Other]\nLegacyCodePage=1251\n") << "en_US" << 1252;
        // Reading the setting from a Settings.ini that is itself not UTF-8 must not go round in circles.
        QTest::newRow("Settings.ini not UTF-8")
            << none
            << QByteArray("[JvDesktopAlertDemoFrm]\nedHeader_Text=\xCF\xF0\xE8\xE2\xE5\xF2\n[Snipdock]\n"
                          "LegacyCodePage=windows-1251\n")
            << "en_US" << 1251;
    }
    void codePageInForce() {
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, settings);
        QFETCH(QString, locale);
        const ScopedEnvironment env(kEnv, environment);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // A failing QTEST returns from the function at once, so the default locale is restored by
        // a guard, not by a last line.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        if (!settings.isNull())
            writeBytes(path("Settings.ini"), settings);
        QTEST(LegacyCodePage::current(m_dir.path()).number(), "number");
    }

    // Settings.ini in the code page it names reads in that code page, and so does the copy.ini
    // beside it, whatever the locale.
    void settingAppliesToTheFilesOfItsFolder() {
        const ScopedEnvironment env(kEnv, QByteArray());
        const QLocale before;
        // en_US alone would give 1252, under which the bytes of Привет read as Ïðèâåò; the
        // expected text therefore proves that the setting was used.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        // The header text comes before LegacyCodePage, so the setting has to be found in the file
        // before its earlier line can be decoded.
        writeBytes(path("Settings.ini"), "[JvDesktopAlertDemoFrm]\r\nedHeader_Text=\xCF\xF0\xE8\xE2\xE5\xF2\r\n["
                                         "Snipdock]\r\nLegacyCodePage=1251\r\n");
        writeBytes(path(), "[ShortcutItems]\r\n\xCC\xE8\xF0=\x84\xEC\xE8\xF0\x93~~\r\n");
        QCOMPARE(IniFile(path("Settings.ini")).readString("JvDesktopAlertDemoFrm", "edHeader_Text"),
                 QString::fromUtf16(u"Привет"));
        const IniFile ini(path());
        // sectionLines gives whole lines, so key and value are both checked: 0xCC is М in the key,
        // 0x84 and 0x93 are the quotation marks in the value.
        QCOMPARE(ini.sectionLines("ShortcutItems"), QStringList{QString::fromUtf16(u"Мир=„мир“~~")});
    }
};

std::unique_ptr<QObject> makeCodePageTests() {
    return std::make_unique<CodePageTest>();
}

#include "tst_codepage.moc"
