// The date-time parser on any text and under many regional settings: it either reads a valid
// date-time or raises its own error, and every due text the program writes reads back to the
// same date-time.

#include "FuzzSupport.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"

#include <QDateTime>
#include <QLocale>

#include <array>

namespace {

const std::array<const char*, 20> kLocales = {"en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "fi_FI", "hu_HU",
                                              "ru_RU", "bg_BG", "ja_JP", "zh_CN", "ko_KR", "ar_EG", "fa_IR",
                                              "hi_IN", "he_IL", "th_TH", "pt_BR", "sq_AL", "en_AU"};

void checkReadsBack(const QString& written, const QDateTime& expected, const char* what) {
    QDateTime back;
    try {
        back = DateTimeText::parse(written);
    } catch (const InvalidDateTimeError&) {
        std::fprintf(stderr, "%s: '%s' (%s) does not read back under %s\n", what, qPrintable(written),
                     qPrintable(expected.toString(Qt::ISODate)), qPrintable(QLocale().name()));
        FUZZ_CHECK(false, "written due text reads back");
    }
    if (back != expected)
        std::fprintf(stderr, "%s: '%s' reads as %s, not %s under %s\n", what, qPrintable(written),
                     qPrintable(back.toString(Qt::ISODate)), qPrintable(expected.toString(Qt::ISODate)),
                     qPrintable(QLocale().name()));
    FUZZ_CHECK(back == expected, "written due text reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t localeChoice = input.byte();
    QLocale::setDefault(QLocale(QString::fromLatin1(kLocales.at(localeChoice % kLocales.size()))));

    // A date and a time from the next bytes: what the pickers could hold.
    const int year = 1 + ((input.byte() << 8 | input.byte()) % 9999);
    const int month = 1 + input.byte() % 12;
    const int day = 1 + input.byte() % 31;
    const QTime time(input.byte() % 24, input.byte() % 60, input.byte() % 60);
    const QDate date(year, month, day);
    if (date.isValid()) {
        checkReadsBack(DateTimeText::pickerForm(date, time), QDateTime(date, time), "picker form");
        checkReadsBack(DateTimeText::defaultForm(QDateTime(date, time)), QDateTime(date, time), "default form");
        checkReadsBack(DateTimeText::dateOnlyForm(date), QDateTime(date, QTime(0, 0)), "date only form");
    }

    // Any text: a valid date-time or the parser's own error, never anything else.
    const QString text = QString::fromUtf8(input.rest());
    QDateTime parsed;
    try {
        parsed = DateTimeText::parse(text);
    } catch (const InvalidDateTimeError& error) {
        // The whole text, a zero character shown as the symbol for null.
        QString shown = text;
        shown.replace(QChar(u'\0'), QChar(u'\u2400'));
        FUZZ_CHECK(error.message() == QStringLiteral("'%1' is not a valid date and time").arg(shown), "error text");
        return 0;
    }
    FUZZ_CHECK(parsed.isValid(), "parsed date-time is valid");
    // What was read is written in the default form when handed over; it must read back.
    checkReadsBack(DateTimeText::defaultForm(parsed), parsed, "parsed text");
    return 0;
}
