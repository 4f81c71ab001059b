// The format a file records for its due texts: which patterns make one, how texts are written and
// read in it whatever the regional setting, and the key in copy.ini.

#include "StoreTests.h"
#include "platform/Errors.h"
#include "platform/Scripted.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using DateTimeText::Format;

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

Format recorded(const QString& pattern, const QString& locale) {
    const std::optional<Format> format = Format::recorded(pattern, locale);
    if (!format)
        qFatal("no format from %s", qPrintable(pattern));
    return *format;
}

const QString kUsPattern = QStringLiteral("M/d/yyyy h:mm:ss AP");

} // namespace

class DueFormatTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void cleanup() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void patternsThatMakeAFormat_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("written"); // 2 January 2027, 9:05:00 PM in picker form; empty: no format
        QTest::newRow("en_US") << kUsPattern << "en_US"
                               << "1/2/2027 9:05:00 PM";
        QTest::newRow("de_DE") << "dd.MM.yyyy HH:mm:ss"
                               << "de_DE"
                               << "02.01.2027 21:05:00";
        QTest::newRow("no locale: English markers") << kUsPattern << ""
                                                    << "1/2/2027 9:05:00 PM";
        QTest::newRow("two-digit year by hand is written in full") << "M/d/yy h:mm AP"
                                                                   << "en_US"
                                                                   << "1/2/2027 9:05 PM";
        QTest::newRow("ja_JP literals") << "yyyy/MM/dd H時mm分ss秒"
                                        << "ja_JP"
                                        << "2027/01/02 21時05分00秒";
        QTest::newRow("bg_BG quoted words") << "d.MM.yyyy' г.' H:mm:ss' ч.'"
                                            << "bg_BG"
                                            << "2.01.2027 г. 21:05:00 ч.";
        QTest::newRow("a time-zone field is dropped") << "dd/MM/yyyy HH:mm:ss t"
                                                      << "en_GB"
                                                      << "02/01/2027 21:05:00";
        QTest::newRow("empty") << ""
                               << "en_US"
                               << "";
        QTest::newRow("no date") << "h:mm:ss AP"
                                 << "en_US"
                                 << "";
        QTest::newRow("no time") << "M/d/yyyy"
                                 << "en_US"
                                 << "";
        QTest::newRow("no year") << "d/M H:mm"
                                 << "en_US"
                                 << "";
        QTest::newRow("no separators to read back") << "yyyyMMdd HHmmss"
                                                    << "en_US"
                                                    << "";
        QTest::newRow("unknown locale") << kUsPattern << "xx_YY"
                                        << "";
    }
    void patternsThatMakeAFormat() {
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QString, written);
        // Whatever the user's setting, a recorded format writes the same.
        QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
        const std::optional<Format> format = Format::recorded(pattern, locale);
        QCOMPARE(format.has_value(), !written.isEmpty());
        if (!format)
            return;
        QVERIFY(format->isRecorded());
        const QDateTime value = at(2027, 1, 2, 21, 5);
        QCOMPARE(DateTimeText::pickerForm(value.date(), value.time(), *format), written);
        QCOMPARE(DateTimeText::parse(written, *format), value);
        // Its pattern makes the same format again.
        QCOMPARE(*Format::recorded(format->pattern(), format->localeName()), *format);
    }

    // The same text means the same date under every regional setting once the format is the
    // file's; under the setting alone it is a month later in de_DE, and unreadable in en_GB.
    void readsInItsFormatUnderEverySetting() {
        const Format us = recorded(kUsPattern, QStringLiteral("en_US"));
        for (const char* setting : {"en_US", "de_DE", "fr_FR", "en_GB", "ja_JP"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(setting)));
            const DateTimeText::Reading reading = DateTimeText::read(QStringLiteral("1/2/2027 9:00:00 AM"), us);
            QCOMPARE(reading.value.date, QDate(2027, 1, 2));
            QCOMPARE(reading.value.time, QTime(9, 0));
            QVERIFY(!reading.inCurrentSetting);
            QCOMPARE(DateTimeText::defaultForm(at(2027, 1, 2, 9), us), QStringLiteral("1/2/2027 9:00:00 AM"));
            QCOMPARE(DateTimeText::dateOnlyForm(QDate(2027, 1, 2), us), QStringLiteral("1/2/2027 00:00"));
        }
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(DateTimeText::parse(QStringLiteral("1/2/2027 9:00:00 AM")), at(2027, 2, 1, 9));
    }

    // A recorded format reads only its own date separators; a text it cannot read is read in the
    // user's setting, and said to be so when that setting writes otherwise.
    void textsOfAnotherSetting() {
        const Format us = recorded(kUsPattern, QStringLiteral("en_US"));
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const DateTimeText::Reading german = DateTimeText::read(QStringLiteral("01.02.2027 09:00:00"), us);
        QCOMPARE(german.value.date, QDate(2027, 2, 1));
        QVERIFY(german.inCurrentSetting);

        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const DateTimeText::Reading dashes = DateTimeText::read(QStringLiteral("1-2-2027 9:00 AM"), us);
        QCOMPARE(dashes.value.date, QDate(2027, 1, 2));
        QVERIFY(!dashes.inCurrentSetting); // the same setting: nothing to tell

        try {
            DateTimeText::read(QStringLiteral("2/31/2027"), us);
            QFAIL("no error raised");
        } catch (const InvalidDateTimeError& error) {
            QCOMPARE(error.message(), QStringLiteral("'2/31/2027' is not a valid date and time"));
        }
    }

    // The setting of each of many locales, recorded, writes texts that read back as written under
    // every other setting, and are not taken for texts of that setting.
    void everySettingRecordedReadsBackUnderEveryOther() {
        ScopedPlatform platform; // two-digit years and "now" from the fixed clock
        const QStringList locales{"en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "fi_FI", "hu_HU",
                                  "ru_RU", "bg_BG", "ja_JP", "zh_CN", "ko_KR", "ar_EG", "fa_IR",
                                  "hi_IN", "he_IL", "th_TH", "pt_BR", "sq_AL", "sk_SK"};
        const QList<QDateTime> values{at(2027, 1, 2, 9), at(2027, 12, 31, 23, 59, 59), at(2028, 2, 29),
                                      at(2026, 10, 5, 12, 0, 1), at(2027, 7, 4, 0, 30)};
        for (const QString& writer : locales) {
            QLocale::setDefault(QLocale(writer));
            const Format format = Format::currentSetting();
            if (!format.isRecorded())
                QFAIL(qPrintable(writer + QStringLiteral(": its setting makes no recorded format")));
            const std::optional<Format> again = Format::recorded(format.pattern(), format.localeName());
            QVERIFY2(again && *again == format, qPrintable(writer));
            for (const char* reader : {"en_US", "de_DE", "ja_JP", "ar_EG"}) {
                QLocale::setDefault(QLocale(QString::fromLatin1(reader)));
                for (const QDateTime& value : values) {
                    for (const QString& text :
                         {DateTimeText::pickerForm(value.date(), value.time(), format),
                          DateTimeText::defaultForm(value, format), DateTimeText::dateOnlyForm(value.date(), format)}) {
                        const DateTimeText::Reading reading = DateTimeText::read(text, format);
                        const QTime time = text.endsWith(QLatin1String(" 00:00")) ? QTime(0, 0) : value.time();
                        QVERIFY2(reading.value == (DateTimeText::WallClock{value.date(), time}) &&
                                     !reading.inCurrentSetting,
                                 qPrintable(writer + QStringLiteral(" read under ") + QString::fromLatin1(reader) +
                                            QStringLiteral(": ") + text));
                    }
                }
            }
        }
    }

    void theUsersSettingAsAFormat() {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const Format now = Format::currentSetting();
        QVERIFY(now.isRecorded());
        QCOMPARE(now.pattern(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(now.localeName(), QStringLiteral("de_DE"));
        QVERIFY(now == Format{});
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(!(now == Format{}));
        QCOMPARE(DateTimeText::shortDate(QDate(2027, 1, 2), now), QStringLiteral("02.01.2027"));
    }

    // The key in a file: read, recorded at the first save of a file without it, kept otherwise.
    void theKeyInTheFile() {
        ScopedPlatform platform;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        writeBytes(path, "[User]\r\nUsername=ann\r\n[Reminder]\r\nCall=Ring~1/2/2027 9:00:00 AM~\r\n");
        {
            IniFile file(path);
            QVERIFY(!DueFormat::isRecorded(file));
            QVERIFY(!DueFormat::of(file).isRecorded()); // read in the setting of the day
            DueFormat::recordIfMissing(file);
        }
        const QByteArray recordedBytes = readBytes(path);
        QCOMPARE(recordedBytes, QByteArray("[User]\r\nUsername=ann\r\n[Reminder]\r\nCall=Ring~1/2/2027 9:00:00 AM~\r\n"
                                           "[Snipdock]\r\nDueFormat=M/d/yyyy h:mm:ss AP\r\nDueLocale=en_US\r\n"));

        // Under another setting the file keeps its format, and a second record changes nothing.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        {
            IniFile file(path);
            QCOMPARE(DueFormat::of(file).pattern(), kUsPattern);
            DueFormat::recordIfMissing(file);
        }
        QCOMPARE(readBytes(path), recordedBytes);

        // A format that cannot be used counts as none, and is replaced at the next record.
        writeBytes(path, "[Snipdock]\r\nDueFormat=whenever\r\n");
        {
            IniFile file(path);
            QVERIFY(!DueFormat::isRecorded(file));
            DueFormat::recordIfMissing(file);
        }
        QCOMPARE(readBytes(path), QByteArray("[Snipdock]\r\nDueFormat=dd.MM.yyyy HH:mm:ss\r\nDueLocale=de_DE\r\n"));
    }
};

std::unique_ptr<QObject> makeDueFormatTests() {
    return std::make_unique<DueFormatTests>();
}

#include "tst_dueformat.moc"
