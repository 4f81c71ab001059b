// What Save writes for the item on screen: section, key and value in both regional settings, and
// the names that cannot be stored.

#include "editor/SaveValue.h"
#include "platform/Errors.h"
#include "platform/Scripted.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// The data table stores Inputs values through Qt's meta-type system, for addColumn<Inputs> and
// QFETCH. The macro has to stand outside any namespace, so it comes before the ones below.
Q_DECLARE_METATYPE(SaveValue::Inputs)

namespace {

using SaveValue::Inputs;

// A reminder on screen as Edit shows it: name, text, both pickers checked.
Inputs reminderOnScreen() {
    Inputs in;
    in.name = QStringLiteral("Note");
    in.editorText = QStringLiteral("Buy milk");
    in.expireChecked = true;
    // Day and month differ, so the rows can tell month-first 12/14/2025 from day-first 14.12.2025.
    // The afternoon time below likewise separates 3:45:00 PM from 15:45:00.
    in.expireDate = QDate(2025, 12, 14);
    in.expTimeChecked = true;
    in.expTime = QTime(15, 45);
    return in;
}

// Only the two check marks are cleared; expireDate and expTime keep their values. A shortcut row
// therefore also shows that the marks, not the dates behind them, decide whether there is a due
// text.
Inputs shortcutOnScreen() {
    Inputs in = reminderOnScreen();
    in.expireChecked = false;
    in.expTimeChecked = false;
    return in;
}

// Days count from 1 for Monday to 7 for Sunday, and box 0 is Monday: ticked({5, 1}) sets boxes 4
// and 0. The order of the list is lost. A day outside 1 to 7 makes at() throw.
std::array<bool, 7> ticked(std::initializer_list<int> days) {
    std::array<bool, 7> boxes{};
    for (int day : days)
        boxes.at(static_cast<std::size_t>(day - 1)) = true;
    return boxes;
}

} // namespace

// QtTest runs a test slot once for each row of the slot with the same name plus _data, and calls
// cleanup after each row, even a failed one.
class SaveValueTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // A test that pins another regional setting leaves the default one behind.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void saveValueTable_data();
    void saveValueTable();
    void saveRefusesNamesThatCannotBeReadBack_data();
    void saveRefusesNamesThatCannotBeReadBack();
    void acceptedNamesReadBackWholeFromTheFile_data();
    void acceptedNamesReadBackWholeFromTheFile();

private:
    // A member, so that the clock set in initTestCase still holds while the rows run.
    ScopedPlatform m_platform;
};

// The handed-over due texts in the table, 10:05:10 on the same day, lie 15 minutes after this
// moment.
void SaveValueTests::initTestCase() {
    // Two-digit years and "now" never come from the machine.
    m_platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 50, 10)));
    // cleanup sets this only after a row has run, so the first row needs it from here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The expected values share one layout: text, "~", due text, "~", then for a recurring reminder
// its kind and days. A shortcut leaves the due field empty and so ends in "~~".
void SaveValueTests::saveValueTable_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // The expected date and time texts are written out by hand instead of being made with QLocale,
    // so a changed format fails the test and does not change the expectation with it.
    struct Form {
        const char* locale;
        QString date;    // 14 December 2025 in the short date form
        QString time;    // 15:45:00 in the long time form
        QString pending; // a handed-over due text in the same setting
    };
    const QList<Form> forms = {
        {"en_US", QStringLiteral("12/14/2025"), QStringLiteral("3:45:00 PM"), QStringLiteral("3/2/2026 10:05:10 AM")},
        {"de_DE", QStringLiteral("14.12.2025"), QStringLiteral("15:45:00"), QStringLiteral("02.03.2026 10:05:10")},
    };
    const QString item = QStringLiteral("ShortcutItems");
    const QString rem = QStringLiteral("Reminder");

    for (const Form& f : forms) {
        const QString due = f.date + u' ' + f.time;
        // The locale goes into the row name, as in "en_US shortcut", so the two passes of the loop
        // do not produce rows of the same name.
        auto row = [&](const char* what, const Inputs& in, const QString& section, const QString& key,
                       const QString& value) {
            QTest::addRow("%s %s", f.locale, what) << QString::fromLatin1(f.locale) << in << section << key << value;
        };

        row("shortcut", shortcutOnScreen(), item, "Note", "Buy milk~~");

        Inputs image = shortcutOnScreen();
        image.name.clear();
        image.picturePath = QStringLiteral("/home/ann/Pictures/cat.png");
        // Without a typed name the key is the last part of the picture's path, while the value
        // holds the whole path. The editor text "Buy milk" is still set but must not appear.
        row("image, no name typed", image, item, "cat.png", "/home/ann/Pictures/cat.png~~");

        Inputs dateOnly = reminderOnScreen();
        dateOnly.expTimeChecked = false;
        // expTime still holds 15:45, but its box is unchecked, so the due time is midnight. It is
        // expected as a plain 00:00 in both regional settings, not in the long time form.
        row("date only", dateOnly, rem, "Note", "Buy milk~" + f.date + " 00:00~");

        row("date and time", reminderOnScreen(), rem, "Note", "Buy milk~" + due + "~");

        Inputs snoozed = shortcutOnScreen(); // pickers unchecked: the handed-over due still makes a reminder
        snoozed.pendingDue = f.pending;
        row("handed-over due", snoozed, rem, "Note", "Buy milk~" + f.pending + "~");

        Inputs weekly = reminderOnScreen();
        weekly.dailyChecked = true;
        weekly.weekdays = ticked({5, 1});
        // Weekdays come out from Monday on, each followed by its own "~".
        row("weekly Monday Friday", weekly, rem, "Note", "Buy milk~" + due + "~Daily~Monday~Friday~");

        Inputs allDays = weekly;
        allDays.weekdays = ticked({7, 6, 5, 4, 3, 2, 1});
        row("weekly every day", allDays, rem, "Note",
            "Buy milk~" + due + "~Daily~Monday~Tuesday~Wednesday~Thursday~Friday~Saturday~Sunday~");

        Inputs dailyAlone = reminderOnScreen();
        dailyAlone.dailyChecked = true;
        // Daily with no weekday ends in a single "~", unlike Monthly and Yearly below, which end
        // in two.
        row("daily without weekdays", dailyAlone, rem, "Note", "Buy milk~" + due + "~Daily~");

        Inputs monthly = reminderOnScreen();
        monthly.monthlyChecked = true;
        row("monthly", monthly, rem, "Note", "Buy milk~" + due + "~Monthly~~");

        Inputs yearly = reminderOnScreen();
        yearly.yearlyChecked = true;
        row("yearly", yearly, rem, "Note", "Buy milk~" + due + "~Yearly~~");

        // The copy still has Monday and Friday ticked; the expected value drops them along with
        // Daily.
        Inputs monthlyOverDaily = weekly;
        monthlyOverDaily.monthlyChecked = true;
        row("monthly wins over daily", monthlyOverDaily, rem, "Note", "Buy milk~" + due + "~Monthly~~");

        Inputs yearlyOverMonthly = monthly;
        yearlyOverMonthly.yearlyChecked = true;
        row("yearly wins over monthly", yearlyOverMonthly, rem, "Note", "Buy milk~" + due + "~Yearly~~");

        // No recurrence box is checked here: the kind and day handed over with the item are enough
        // to make it recur.
        Inputs carried = reminderOnScreen();
        carried.selRecurKind = QStringLiteral("Daily");
        carried.selRecurDay = QStringLiteral("Monday");
        row("carried over, one weekday", carried, rem, "Note", "Buy milk~" + due + "~Daily~Monday~");

        // Edited and saved again: the whole weekday list stays, a tick in a new dialog does not replace it.
        Inputs carriedList = carried;
        // The rest brings its own closing "~", so "Monday" and "Wednesday~Friday~" join to
        // "Monday~Wednesday~Friday~".
        carriedList.selRecurRest = QStringLiteral("Wednesday~Friday~");
        carriedList.dailyChecked = true;
        // Tuesday must not show up in the value, since the carried list takes precedence over the
        // boxes.
        carriedList.weekdays = ticked({2});
        row("carried over, whole weekday list", carriedList, rem, "Note",
            "Buy milk~" + due + "~Daily~Monday~Wednesday~Friday~");

        // Delete Occurrence hands over the rotated list in the day field and an empty rest.
        Inputs rotated = reminderOnScreen();
        // Both pickers are checked as well, so this row also shows that the handed-over due wins
        // over them.
        rotated.pendingDue = f.pending;
        rotated.selRecurKind = QStringLiteral("Daily");
        rotated.selRecurDay = QStringLiteral("Friday~Monday");
        row("after Delete Occurrence", rotated, rem, "Note", "Buy milk~" + f.pending + "~Daily~Friday~Monday~");

        Inputs carriedMonthly = reminderOnScreen();
        carriedMonthly.selRecurKind = QStringLiteral("Monthly");
        row("carried over monthly", carriedMonthly, rem, "Note", "Buy milk~" + due + "~Monthly~~");

        // A checked box of another kind replaces the carried kind. That differs from the carried
        // weekday list above, which stays when the Daily box is checked.
        Inputs carriedYearlyThenMonthly = carriedMonthly;
        carriedYearlyThenMonthly.selRecurKind = QStringLiteral("Yearly");
        carriedYearlyThenMonthly.monthlyChecked = true;
        row("monthly box wins over carried kind", carriedYearlyThenMonthly, rem, "Note",
            "Buy milk~" + due + "~Monthly~~");

        // An item takes one line of the file, so each line break in the text is stored as "^".
        Inputs twoLines = shortcutOnScreen();
        twoLines.editorText = QStringLiteral("line one\nline two\nthree");
        row("text with line breaks", twoLines, item, "Note", "line one^line two^three~~");
    }
}

void SaveValueTests::saveValueTable() {
    QFETCH(QString, locale);
    QFETCH(Inputs, inputs);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // This has to come before compose, whose date and time texts follow the default locale.
    // cleanup puts en_US back even when a comparison below ends the row early.
    QLocale::setDefault(QLocale(locale));

    const SaveValue::Result result = SaveValue::compose(inputs);
    QCOMPARE(result.section, section);
    QCOMPARE(result.key, key);
    QCOMPARE(result.value, value);
    QCOMPARE(result.isReminder, section == QLatin1String("Reminder"));
    if (!inputs.picturePath.isEmpty())
        QCOMPARE(result.text, inputs.picturePath);

    // A reminder's value is taken apart again into its text and its due text.
    if (result.isReminder) {
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(result.value);
        QCOMPARE(ItemValue::decodeText(fields.text), inputs.editorText);
        QVERIFY(!fields.due.isEmpty());
    }
}

// The messages are compared whole, including the name as typed: a line feed in the name stands
// unescaped in the message.
void SaveValueTests::saveRefusesNamesThatCannotBeReadBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QString() << "The name cannot be stored: it is empty.";
    // Blanks alone also start and end with a blank; expecting the "empty" message fixes which
    // reason is given first.
    QTest::newRow("blanks only") << "   "
                                 << "The name cannot be stored: it is empty.";
    QTest::newRow("equals sign") << "a=b"
                                 << "The name 'a=b' cannot be stored: it holds \"=\".";
    QTest::newRow("field separator") << "Call~Bob"
                                     << "The name 'Call~Bob' cannot be stored: it holds \"~\".";
    // Only a leading "[" is refused. "a[b]" and "Room] 4" are in the table of accepted names
    // below.
    QTest::newRow("section bracket") << "[Reminder]"
                                     << "The name '[Reminder]' cannot be stored: it starts with \"[\".";
    QTest::newRow("line feed") << "two\nlines"
                               << "The name 'two\nlines' cannot be stored: it holds a line break or another "
                                  "control character.";
    QTest::newRow("carriage return") << "a\rb"
                                     << "The name 'a\rb' cannot be stored: it holds a line break or another "
                                        "control character.";
    QTest::newRow("tab") << "a\tb"
                         << "The name 'a\tb' cannot be stored: it holds a line break or another control "
                            "character.";
    QTest::newRow("leading blank") << " Note"
                                   << "The name ' Note' cannot be stored: it starts or ends with a blank.";
    QTest::newRow("trailing blank") << "Note "
                                    << "The name 'Note ' cannot be stored: it starts or ends with a blank.";
}

// Checks the refusal in both places it can surface: as the text nameRefusal returns, and as the
// error compose throws with the same message.
void SaveValueTests::saveRefusesNamesThatCannotBeReadBack() {
    QFETCH(QString, name);
    QFETCH(QString, message);

    QCOMPARE(SaveValue::nameRefusal(name), std::optional<QString>(message));

    Inputs in = reminderOnScreen();
    in.name = name;
    try {
        SaveValue::compose(in);
        // Reached only when compose returns without throwing.
        QFAIL("compose accepted a name that cannot be read back");
    } catch (const SnipdockError& error) {
        QCOMPARE(error.message(), message);
    }
}

void SaveValueTests::acceptedNamesReadBackWholeFromTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Greeting";
    QTest::newRow("inner blanks") << "Call  the bank";
    QTest::newRow("closing bracket") << "Room] 4";
    QTest::newRow("inner bracket") << "a[b]";
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße an Zoë – 東京");
    // Some INI readers take ";" and "#" as comment signs or strip quotes, and "^" stands for a
    // line break in item texts. As part of a name, all of them must come back untouched.
    QTest::newRow("punctuation") << "50% off; #1 & \"quoted\" 'x' ^up";
}

// Every name the check lets through is written to a real file and read back unchanged.
void SaveValueTests::acceptedNamesReadBackWholeFromTheFile() {
    QFETCH(QString, name);
    QVERIFY(!SaveValue::nameRefusal(name).has_value());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("copy.ini"));
    Inputs in = reminderOnScreen();
    in.name = name;
    // Gives the value a recurrence and the "~~" ending, so the read-back covers more than text and
    // due.
    in.monthlyChecked = true;
    const SaveValue::Result result = SaveValue::compose(in);
    {
        // The block ends this object's life before the file is opened again, so the checks below
        // read from the file and not from its state.
        IniFile ini(path);
        // The neighbours written before and after would show a name that spills into another line
        // or disturbs the order of the keys.
        ini.writeString(QStringLiteral("Reminder"), QStringLiteral("Before"), QStringLiteral("x~1/1/2026~"));
        ini.writeString(result.section, result.key, result.value);
        ini.writeString(QStringLiteral("Reminder"), QStringLiteral("After"), QStringLiteral("y~1/1/2026~"));
    }
    const IniFile reread(path);
    QCOMPARE(reread.sectionKeys(QStringLiteral("Reminder")),
             (QStringList{QStringLiteral("Before"), name, QStringLiteral("After")}));
    QCOMPARE(reread.readString(QStringLiteral("Reminder"), name), result.value);
}

// Returns the result of qExec, which is 0 when all rows passed.
int runSaveValueTests(int argc, char** argv) {
    SaveValueTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_savevalue.moc"
