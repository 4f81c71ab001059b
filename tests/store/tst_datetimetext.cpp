/*
 * Checks the text forms of dates and times in both directions: the formats taken from the locale,
 * the texts written, the texts accepted or refused, and the way back from text to the same value.
 * The functions under test take no locale argument and follow the process-wide default, so each
 * test sets that before it calls them and cleanup puts the system's back. Where the result depends
 * on the current date, a scripted clock is set before parsing.
 */
#include "StoreTests.h"

#include "platform/Errors.h"
#include "platform/Scripted.h"
#include "store/DateTimeText.h"

#include <QLocale>
#include <QTest>

#include <array>
#include <thread>

using namespace DateTimeText;

namespace {

// The two regional settings the tests pin: month/day/year with a 12-hour clock, and
// day.month.year with a 24-hour clock.
QLocale localeNamed(const QString& name) {
    return QLocale(name);
}

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

class DateTimeTextTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row. The default locale belongs to the whole process, so a leftover
    // de_DE would also reach the test classes that main.cpp runs later.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void formats_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longTime");
        QTest::newRow("en_US") << "en_US"
                               << "M/d/yyyy"
                               << "h:mm:ss AP";
        QTest::newRow("de_DE") << "de_DE"
                               << "dd.MM.yyyy"
                               << "HH:mm:ss";
        // Time zones joined by punctuation leave none of it behind.
        QTest::newRow("sq_AL comma") << "sq_AL"
                                     << "d.M.yyyy"
                                     << "h:mm:ss AP";
        QTest::newRow("ca_ES brackets") << "ca_ES"
                                        << "d/M/yyyy"
                                        << "H:mm:ss";
    }
    void formats() {
        QFETCH(QString, locale);
        QLocale::setDefault(localeNamed(locale));
        QTEST(shortDateFormat(), "shortDate");
        QTEST(longTimeFormat(), "longTime");
    }

    // Three forms of one value: the default form leaves out a time of exactly midnight, the picker
    // form writes the time whatever it is, and the date-only form adds a fixed 00:00, even under a
    // 12-hour clock.
    void forms_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("pickerText");
        QTest::addColumn<QString>("dateOnlyText");
        QTest::newRow("en afternoon") << "en_US" << at(2025, 12, 14, 15, 45) << "12/14/2025 3:45:00 PM"
                                      << "12/14/2025 3:45:00 PM"
                                      << "12/14/2025 00:00";
        QTest::newRow("en midnight") << "en_US" << at(2026, 1, 5) << "1/5/2026"
                                     << "1/5/2026 12:00:00 AM"
                                     << "1/5/2026 00:00";
        // One second is enough to bring the time back, so the default form has to look at the
        // seconds too, not just at hour and minute.
        QTest::newRow("en one second past midnight") << "en_US" << at(2026, 1, 5, 0, 0, 1) << "1/5/2026 12:00:01 AM"
                                                     << "1/5/2026 12:00:01 AM"
                                                     << "1/5/2026 00:00";
        QTest::newRow("en noon") << "en_US" << at(2026, 3, 2, 12, 0) << "3/2/2026 12:00:00 PM"
                                 << "3/2/2026 12:00:00 PM"
                                 << "3/2/2026 00:00";
        QTest::newRow("de afternoon") << "de_DE" << at(2025, 12, 14, 15, 45) << "14.12.2025 15:45:00"
                                      << "14.12.2025 15:45:00"
                                      << "14.12.2025 00:00";
        QTest::newRow("de midnight") << "de_DE" << at(2026, 1, 5) << "05.01.2026"
                                     << "05.01.2026 00:00:00"
                                     << "05.01.2026 00:00";
    }
    void forms() {
        QFETCH(QString, locale);
        QFETCH(QDateTime, value);
        QLocale::setDefault(localeNamed(locale));
        QTEST(defaultForm(value), "defaultText");
        QTEST(pickerForm(value.date(), value.time()), "pickerText");
        QTEST(dateOnlyForm(value.date()), "dateOnlyText");
        QCOMPARE(shortDate(value.date()), defaultForm(QDateTime(value.date(), QTime(0, 0))));
    }

    void parses_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("en picker form") << "en_US"
                                        << "12/14/2025 3:45:00 PM" << at(2025, 12, 14, 15, 45);
        QTest::newRow("en h:mm with PM") << "en_US"
                                         << "12/14/2025 3:45 PM" << at(2025, 12, 14, 15, 45);
        QTest::newRow("en 24-hour h:mm") << "en_US"
                                         << "12/14/2025 15:45" << at(2025, 12, 14, 15, 45);
        QTest::newRow("en 24-hour h:mm:ss") << "en_US"
                                            << "12/14/2025 15:45:30" << at(2025, 12, 14, 15, 45, 30);
        QTest::newRow("en date only") << "en_US"
                                      << "1/5/2026" << at(2026, 1, 5);
        // This is what dateOnlyForm writes, so it has to be readable although a 12-hour clock has
        // no hour 0.
        QTest::newRow("en date 00:00") << "en_US"
                                       << "12/14/2025 00:00" << at(2025, 12, 14);
        QTest::newRow("en two-digit day and month") << "en_US"
                                                    << "01/05/2026 09:05:00 AM" << at(2026, 1, 5, 9, 5);
        QTest::newRow("en lower-case marker") << "en_US"
                                              << "1/5/2026 9:00:00 am" << at(2026, 1, 5, 9);
        // Hour 12 is the exception of the 12-hour clock: 12 AM becomes 0, while 12:30 PM below
        // stays 12:30 and gets no 12 added.
        QTest::newRow("en 12 AM is midnight") << "en_US"
                                              << "1/5/2026 12:00:00 AM" << at(2026, 1, 5);
        QTest::newRow("en 12:30 PM") << "en_US"
                                     << "1/5/2026 12:30:00 PM" << at(2026, 1, 5, 12, 30);
        QTest::newRow("en blanks around") << "en_US"
                                          << "  2/1/2026 8:00:00 AM " << at(2026, 2, 1, 8);
        QTest::newRow("en leap day") << "en_US"
                                     << "2/29/2024 11:59:59 PM" << at(2024, 2, 29, 23, 59, 59);
        QTest::newRow("de picker form") << "de_DE"
                                        << "14.12.2025 15:45:00" << at(2025, 12, 14, 15, 45);
        // The locale's pattern describes what is written, not what is required: one-digit fields
        // and missing seconds are accepted under dd.MM.yyyy and HH:mm:ss.
        QTest::newRow("de one-digit fields") << "de_DE"
                                             << "1.2.2026 8:05" << at(2026, 2, 1, 8, 5);
        QTest::newRow("de date only") << "de_DE"
                                      << "14.12.2025" << at(2025, 12, 14);
        QTest::newRow("de date 00:00") << "de_DE"
                                       << "14.12.2025 00:00" << at(2025, 12, 14);
    }
    void parses() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QLocale::setDefault(localeNamed(locale));
        QTEST(parse(text), "expected");
    }

    void rejects_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "en_US"
                               << "";
        QTest::newRow("words") << "en_US"
                               << "abc";
        QTest::newRow("no such day") << "en_US"
                                     << "2/31/2026 9:00:00 AM";
        QTest::newRow("no leap day") << "en_US"
                                     << "2/29/2025";
        QTest::newRow("month 13") << "en_US"
                                  << "13/1/2026";
        QTest::newRow("hour 25") << "en_US"
                                 << "12/14/2025 25:00";
        QTest::newRow("minute 60") << "en_US"
                                   << "12/14/2025 3:60 PM";
        // Hour 13 is valid without a marker, but beside PM it is refused, not read as 13:00.
        QTest::newRow("13 PM") << "en_US"
                               << "12/14/2025 13:00 PM";
        QTest::newRow("hour alone") << "en_US"
                                    << "12/14/2025 3";
        QTest::newRow("trailing words") << "en_US"
                                        << "12/14/2025 3:45:00 PM later";
        QTest::newRow("two fields") << "en_US"
                                    << "12/14";
        QTest::newRow("three-digit day") << "en_US"
                                         << "12/140/2025";
        QTest::newRow("day.month under month/day") << "en_US"
                                                   << "14.12.2025 15:45";
        QTest::newRow("month/day under day.month") << "de_DE"
                                                   << "12/14/2025 3:45:00 PM";
        QTest::newRow("de no such day") << "de_DE"
                                        << "31.04.2026";
    }
    void rejects() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QLocale::setDefault(localeNamed(locale));
        // Written out, not left to QVERIFY_THROWS_EXCEPTION, because the message is checked as
        // well. QFAIL returns from the test, so a parse that succeeds cannot pass by reaching the
        // end.
        try {
            parse(text);
            QFAIL("no error raised");
        } catch (const InvalidDateTimeError& error) {
            QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid date and time").arg(text));
        }
    }

    // Every form the program writes reads back as the value it was made from.
    void roundTrip_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("de_DE") << "de_DE";
        QTest::newRow("sq_AL") << "sq_AL";
        QTest::newRow("ca_ES") << "ca_ES";
        // A locale whose date pattern ends in a literal word: the parser has to accept that word
        // where the writer puts it, although the rejects rows show that other trailing words are
        // refused.
        QTest::newRow("bg_BG, date with a trailing word") << "bg_BG";
    }
    void roundTrip() {
        QFETCH(QString, locale);
        QLocale::setDefault(localeNamed(locale));
        for (const QDate date : {QDate(2026, 1, 5), QDate(2025, 12, 14), QDate(2024, 2, 29), QDate(2099, 10, 31)}) {
            // 37 shares no factor with 60, so the 39 steps from 0:00 to 23:26 meet varied minutes
            // and, through the same remainder, varied seconds. The first step is midnight, where
            // defaultForm leaves the time out; 12:20:20 covers the noon hour.
            for (int minutes = 0; minutes < 24 * 60; minutes += 37) {
                const QDateTime value(date, QTime(minutes / 60, minutes % 60, minutes % 60));
                QCOMPARE(parse(defaultForm(value)), value);
                QCOMPARE(parse(pickerForm(value.date(), value.time())), value);
            }
            QCOMPARE(parse(dateOnlyForm(date)), QDateTime(date, QTime(0, 0)));
            QCOMPARE(parse(defaultForm(QDateTime(date, QTime(0, 0)))), QDateTime(date, QTime(0, 0)));
        }
    }

    void twoDigitYears_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        QTest::newRow("this century") << "12/14/25" << 2025;
        // With the clock at 2026, 70 is 44 years ahead and stays in this century; 99 would be 73
        // ahead and goes back to 1999. The turning point lies somewhere between and is not pinned
        // here.
        QTest::newRow("near future") << "1/5/70" << 2070;
        QTest::newRow("last century") << "1/5/99" << 1999;
    }
    void twoDigitYears() {
        // The century of a two-digit year depends on the current date, so the clock is fixed in
        // 2026 before parse runs; with the real clock the expected years could stop holding as
        // time passes.
        ScopedPlatform platform;
        platform.clock.set(at(2026, 12, 15, 9));
        QLocale::setDefault(localeNamed(QStringLiteral("en_US")));
        QFETCH(QString, text);
        QTEST(parse(text).date().year(), "year");
    }

    // What is worked out once per regional setting follows every change of it, back and forth.
    void settingChangedBetweenCalls() {
        ScopedPlatform platform;
        platform.clock.set(at(2026, 12, 15, 9));
        // The second round matters: it goes back to settings already used once, so a result kept
        // from the first use must still be the right one for its locale.
        for (int round = 0; round < 2; ++round) {
            QLocale::setDefault(localeNamed(QStringLiteral("en_US")));
            QCOMPARE(shortDateFormat(), QStringLiteral("M/d/yyyy"));
            // 3/4 is 4 March here and 3.4. below is 3 April, so a field order left over from the
            // other setting would show.
            QCOMPARE(parse(QStringLiteral("3/4/2026 1:05:00 PM")), at(2026, 3, 4, 13, 5));
            QCOMPARE(parse(QStringLiteral("Mar 4, 2026")), at(2026, 3, 4));
            QLocale::setDefault(localeNamed(QStringLiteral("de_DE")));
            QCOMPARE(shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
            QCOMPARE(parse(QStringLiteral("3.4.2026 13:05:00")), at(2026, 4, 3, 13, 5));
            QCOMPARE(shortDate(QDate(2026, 4, 3)), QStringLiteral("03.04.2026"));
            QVERIFY_THROWS_EXCEPTION(InvalidDateTimeError, parse(QStringLiteral("12/14/2026 1:05:00 PM")));
        }
    }

    // Readers on other threads get the same answers as this one.
    void parseFromSeveralThreads() {
        // Set before the threads start and left alone until they have ended, since all of them
        // read the same default.
        QLocale::setDefault(localeNamed(QStringLiteral("en_US")));
        const QStringList texts{"12/15/2026 9:30:00 AM", "1/2/2027", "2/28/2026 11:59:59 PM", "13/1/2026"};
        // The exception is caught inside, for one that left the thread function would end the
        // process. An invalid text becomes an entry, which keeps the four results per round in
        // step with the texts.
        auto readAll = [&texts] {
            QStringList results;
            for (int round = 0; round < 200; ++round) {
                for (const QString& text : texts) {
                    try {
                        results << parse(text).toString(Qt::ISODate);
                    } catch (const InvalidDateTimeError&) {
                        results << QStringLiteral("invalid");
                    }
                }
            }
            return results;
        };
        const QStringList expected = readAll();
        // Pins the first round to known values; without this the threads could agree with this one
        // on wrong answers.
        QCOMPARE(expected.mid(0, 4),
                 (QStringList{"2026-12-15T09:30:00", "2027-01-02T00:00:00", "2026-02-28T23:59:59", "invalid"}));
        std::array<QStringList, 3> results;
        std::array<std::thread, 3> threads;
        // Each thread writes only its own slot of results, so no lock is needed. i is captured by
        // value because the loop changes it while the threads run.
        for (size_t i = 0; i < threads.size(); ++i)
            threads.at(i) = std::thread([&results, &readAll, i] { results.at(i) = readAll(); });
        // Joined before any comparison: a failed QCOMPARE returns at once, and destroying a thread
        // not yet joined ends the process. Joining also makes the results visible here.
        for (std::thread& thread : threads)
            thread.join();
        for (const QStringList& result : results)
            QCOMPARE(result, expected);
    }

    void weekdayNames() {
        // The names must be English whatever the locale, so a German one is set; its own word
        // Montag gives 0 below.
        QLocale::setDefault(localeNamed(QStringLiteral("de_DE")));
        const QStringList names{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int day = 1; day <= 7; ++day) {
            QCOMPARE(englishWeekdayName(day), names.at(day - 1));
            QCOMPARE(weekdayFromEnglishName(names.at(day - 1)), day);
            QCOMPARE(weekdayFromEnglishName(names.at(day - 1).toUpper()), day);
        }
        QCOMPARE(englishWeekdayName(QDate(2026, 3, 2).dayOfWeek()), QStringLiteral("Monday"));
        // 0 stands for no weekday in both directions: an unknown or empty name gives it, and it
        // gives an empty name.
        QCOMPARE(weekdayFromEnglishName(QStringLiteral("Montag")), 0);
        QCOMPARE(weekdayFromEnglishName(QString()), 0);
        QCOMPARE(englishWeekdayName(0), QString());
    }
};

std::unique_ptr<QObject> makeDateTimeTextTests() {
    return std::make_unique<DateTimeTextTest>();
}

#include "tst_datetimetext.moc"
