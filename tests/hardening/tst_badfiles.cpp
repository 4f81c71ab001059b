// Damaged and hand-edited copy.ini and Settings.ini files: the program keeps running, says what
// is wrong, and writing the placement (or the alert settings) at the end keeps every line it
// did not mean to change.

#include "../app/WindowTestSupport.h"
#include "HardeningSupport.h"

#include "../app/MainWindowTestAccess.h"
#include "alerts/AlertPresenter.h"
#include "app/ListBox.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace hardening;

namespace {

// The trailing slash matters: file names from the data rows are appended straight to this prefix.
const QString kBad = QStringLiteral(SNIPDOCK_TEST_DATA "/bad/");

// A file with one item line of ten megabytes, made here rather than kept in the repository.
QByteArray tenMegabyteLine() {
    // The reserve leaves 256 bytes above ten megabytes for what comes after the loop. The last
    // repeat of the 13-byte words can overshoot the limit by at most 12 bytes and the tail
    // appended below is 63 bytes, so the buffer is allocated once.
    QByteArray bytes = "[User]\nUsername=someone\n[Placement]\nTop=100\nLeft=50\nWidth=1000\nHeight=700\n"
                       "[ShortcutItems]\nHuge=";
    const QByteArray words = "stock answer ";
    bytes.reserve(10 * 1024 * 1024 + 256);
    // The size includes the lines before "Huge=", so the file reaches ten megabytes and the item
    // line itself is slightly shorter.
    while (bytes.size() < qsizetype{10} * 1024 * 1024)
        bytes += words;
    // The "~~" ends the huge item. The small item and the reminder behind it show that reading
    // goes on correctly after the long line.
    bytes += "~~\nSmall=small~~\n[Reminder]\nDentist=Teeth~3/1/2026 9:00:00 AM~\n";
    return bytes;
}

// A name starting with "@" stands for bytes built in memory; other names are files under kBad. A
// file that cannot be opened comes back as empty bytes, so callers have to check for that.
QByteArray caseBytes(const QString& file) {
    if (file == QLatin1String("@ten-megabyte-line"))
        return tenMegabyteLine();
    return hardening::readBytes(kBad + file);
}

// Hands placementLine to missingLines as its mayChange test. For example, "Top=100" under
// [Placement] becomes "placement/top", which is in the set, so the line may change;
// "Small=small~~" under [ShortcutItems] is not, so it must survive.
const auto kPlacementMayChange = [](const QString& section, const QString& line) {
    return placementLine(section, line);
};

// The main window on a data directory, loaded the way the program loads it: shown, then its
// first activation reads copy.ini.
struct LoadedWindow {
    // The window is created together with this struct, but copy.ini is read only after load()
    // shows it, so the file has to be in place before load() is called.
    std::unique_ptr<MainWindowTestAccess> window = std::make_unique<MainWindowTestAccess>();
    bool load(ScriptedDialogs& dialogs) {
        // The spy is attached before show() so that a load finishing early is still counted.
        // Errors are counted from errorsBefore, so a message left from an earlier step does not
        // end the wait. A true result means only that the load ended one way or the other; the
        // caller must compare dialogs.errors() to learn which. False means that neither happened
        // within 20 seconds.
        QSignalSpy loaded(window.get(), &MainWindow::loaded);
        const qsizetype errorsBefore = dialogs.errors().size();
        window->show();
        // Either the load went through or it stopped with an error box.
        return QTest::qWaitFor([&] { return loaded.size() > 0 || dialogs.errors().size() > errorsBefore; }, 20000);
    }
};

} // namespace

// Each test writes a damaged file into the fixture's directory, lets the real window or alert
// presenter read it, checks what it shows, closes it and compares the file on disk with the
// original bytes through missingLines. The copy.ini test then loads the rewritten file a second
// time. The due text test uses no file and checks only that DateTimeText reads what it writes. The
// default locale is shared by the whole process, and the expected messages and dates depend on it
// being US English.
class BadFilesTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    // The rows rely on month-first dates: "3/1/2026 9:00:00 AM" must read, while "14/12/2025
    // 3:45:00 PM" must be refused because there is no month 14.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        startFixture();
        // A fixed time keeps the results independent of the day the tests run. It is one day after
        // the 3/1/2026 9:00 reminder in the generated file.
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    }

    void cleanup() { endFixture(); }

    void badCopyIni_data() {
        QTest::addColumn<QString>("file");
        // What the first load says and lists.
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::addColumn<QStringList>("reminders");
        // What a load of the file that closing wrote says and lists.
        QTest::addColumn<QStringList>("reloadErrors");
        QTest::addColumn<QStringList>("reloadShortcuts");
        QTest::addColumn<QStringList>("reloadReminders");

        // For files whose second load must give the same messages and items as the first. This
        // covers errors too: closing the window must not repair or drop a reminder with an
        // unreadable due text.
        auto same = [](const char* name, const QString& file, const QStringList& errors, const QStringList& shortcuts,
                       const QStringList& reminders) {
            QTest::newRow(name) << file << errors << shortcuts << reminders << errors << shortcuts << reminders;
        };
        const QStringList none;
        same("bytes that are not text", "not-text.ini", none,
             {"Blob", QStringLiteral("Caf\u00e9"), QStringLiteral("Gr\u00fc\u00dfe")}, {"Zahnarzt"});
        // The length 7 is given because the text has a zero character inside (3 + 1 + 3); without
        // it the string would end after "Key".
        same("zero bytes", "zero-byte.ini", none, {QString::fromUtf16(u"Key\0Nul", 7), "Nul", "Plain"}, {"NulNote"});
        // The error box shows a zero character as a visible mark rather than ending the message there.
        same("zero byte in a due text", "zero-byte-due.ini",
             {QStringLiteral("'3/1/2026\u2400 9:00:00 AM' is not a valid date and time\nReminder: NulDue")}, {"Alpha"},
             none);
        same("ten megabyte line", "@ten-megabyte-line", none, {"Huge", "Small"}, {"Dentist"});
        same("lines without =", "key-without-equals.ini", none, {"", "Alpha", "Gamma"}, {"Dentist"});
        // The first of a repeated key counts, in any letter case; repeated sections are one.
        same("duplicate sections and keys", "duplicate-sections-keys.ini", none, {"Alpha", "Beta", "Gamma"},
             {"Dentist", "Bills"});
        // A header without "]" is an ordinary line: what follows stays in the section before.
        same("section header without ]", "header-without-bracket.ini", none, {"Alpha", "Dentist"}, none);
        // Here the two loads differ. The bad number stops the first load before anything is
        // listed, so both lists are empty. Closing then writes the placement keys with real
        // numbers, and the second load gets through to the items. The lists being empty at closing
        // must not cost the file its item lines, which the missingLines check covers.
        QTest::newRow("numeric placement keys as text")
            << "placement-text.ini" << QStringList{"'abc' is not a valid integer value"} << none << none << none
            << QStringList{"Alpha"} << QStringList{"Dentist"};
        same("lenient placement keys as text", "placement-lenient-text.ini", none, {"Alpha"}, {"Dentist"});
        // As with the row above, the first load stops at the number and closing replaces it. This
        // file has no reminder to list, so the second load expects only the shortcut.
        QTest::newRow("placement number out of range")
            << "placement-overflow.ini" << QStringList{"'99999999999999999999' is not a valid integer value"} << none
            << none << none << QStringList{"Alpha"} << none;
        // A reminder whose due cannot be read is named, in file order; the others are listed all the same.
        same("due texts of other regions", "due-other-region.ini",
             {"'14.12.2025 15:45:00' is not a valid date and time\nReminder: German\n\n"
              "'2025-12-14T15:45:00' is not a valid date and time\nReminder: Iso\n\n"
              "'14/12/2025 3:45:00 PM' is not a valid date and time\nReminder: British"},
             {"Alpha", "Beta"}, {"Local"});
        // Without "~" the value has no due part, so the message quotes an empty text.
        same("reminder value without ~", "reminder-no-tilde.ini", {"'' is not a valid date and time\nReminder: Note"},
             {"Alpha"}, {"Local"});
        same("names with = ~ [ and line breaks", "names-unusual.ini", none,
             {"[Draft", "[x]", "a", "Line name", "To~do"}, {"Call~Bob", "x", "[Late]"});
        same("CR line ends", "cr-only.ini", none, {"Alpha", "Beta"}, {"Dentist"});
        same("mixed line ends", "mixed-line-ends.ini", none, {"Alpha", "Beta", "Gamma"}, {"Dentist", "Last"});
        // Only a mark at the very start of the file is dropped. One in front of a later name
        // belongs to that name, so "Beta" is expected with U+FEFF before it.
        same("byte-order marks", "bom.ini", none, {"Alpha", QStringLiteral("Na\u00efve"), QStringLiteral("\ufeffBeta")},
             {"Dentist"});
        same("empty file", "empty.ini", none, none, none);
    }

    // Runs one file through load, choosing rows, close and a second load. The error list is
    // compared after each step, so a failing comparison tells which step added a message.
    void badCopyIni() {
        QFETCH(QString, file);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, shortcuts);
        QFETCH(QStringList, reminders);
        QFETCH(QStringList, reloadErrors);
        QFETCH(QStringList, reloadShortcuts);
        QFETCH(QStringList, reloadReminders);
        ScriptedDialogs& dialogs = m_platform->dialogs;

        const QByteArray original = caseBytes(file);
        // Empty bytes normally mean that the test file could not be read, which would make the row
        // pass or fail for the wrong reason. Only empty.ini is meant to be empty.
        QVERIFY2(!original.isEmpty() || file == QLatin1String("empty.ini"), qPrintable(file));
        QVERIFY(hardening::writeBytes(copyIni(), original));

        QByteArray written;
        {
            LoadedWindow loaded;
            QVERIFY(loaded.load(dialogs));
            // Entries are compared in order. The row with due texts of other regions expects one
            // entry holding three messages parted by blank lines, not three entries.
            QCOMPARE(dialogs.errors(), errors);
            QCOMPARE(rows(loaded.window->Shortcut), shortcuts);
            QCOMPARE(rows(loaded.window->Reminder), reminders);

            // Choosing every row still works and adds no message. The huge item is not shown: a
            // ten-megabyte text in the editor says nothing about the file.
            for (ListBox* list : {loaded.window->Shortcut, loaded.window->Reminder}) {
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QModelIndex index = list->model()->index(row, 0);
                    if (index.data().toString() == QLatin1String("Huge"))
                        continue;
                    // chooseSelectedRow is given only the list, so the row has to be made current
                    // first. The result of guarded is not checked here; the comparison of the
                    // error list after the loops does that.
                    list->setCurrentIndex(index);
                    guarded([&] { loaded.window->chooseSelectedRow(list); });
                }
            }
            QCOMPARE(dialogs.errors(), errors);

            // Closing writes the placement and ends the program.
            QSignalSpy closed(loaded.window.get(), &MainWindow::closed);
            // The close must be accepted even after a load that stopped with an error; otherwise
            // the user could not leave the program.
            QVERIFY(loaded.window->close());
            QCOMPARE(closed.size(), 1);
            QCOMPARE(dialogs.errors(), errors);
        }
        // Read after the block, when the first window is destroyed, so this is the file as that
        // window finally left it.
        written = hardening::readBytes(copyIni());
        // The check goes one way: lines that closing added are not reported. Lines are compared
        // without their line ends, so a file with CR ends may come back with others.
        const QStringList missing = missingLines(original, written, kPlacementMayChange);
        // The text is cut to 2000 characters because a lost line could be the ten-megabyte one.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("lost lines: ") + missing.join(u'|').left(2000)));

        // The file that closing wrote reads back to the same items.
        dialogs.clear();
        LoadedWindow again;
        QVERIFY(again.load(dialogs));
        QCOMPARE(dialogs.errors(), reloadErrors);
        QCOMPARE(rows(again.window->Shortcut), reloadShortcuts);
        QCOMPARE(rows(again.window->Reminder), reloadReminders);
    }

    // Save writes due texts in the user's regional forms; under every setting they must read
    // back, or the next load stops at that reminder.
    void writtenDueTextsReadBack_data() {
        QTest::addColumn<QString>("locale");
        // The settings differ in the order of day, month and year, in separators and in script:
        // en_US puts the month first, en_GB the day and ja_JP the year.
        for (const char* name :
             {"en_US", "en_GB", "de_DE", "fr_FR", "nl_NL", "fi_FI", "hu_HU", "ru_RU", "bg_BG", "ja_JP",
              "zh_CN", "ko_KR", "ar_EG", "fa_IR", "hi_IN", "he_IL", "th_TH", "pt_BR", "sq_AL", "en_AU"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void writtenDueTextsReadBack() {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // The moments are chosen to expose misreadings: midnight and noon, a single second after
        // midnight, a day above 12, and years outside this century, where a two-digit year would
        // lose the century (2338 as 38). In 2 March a swapped day and month still gives a valid
        // date, 3 February, so the value has to be compared as well as parsed.
        const QList<QDateTime> moments = {
            QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QDateTime(QDate(2025, 12, 14), QTime(15, 45)),
            QDateTime(QDate(2026, 1, 5), QTime(0, 0, 1)), QDateTime(QDate(1999, 11, 30), QTime(12, 0)),
            QDateTime(QDate(2338, 1, 8), QTime(23, 59, 59))};
        for (const QDateTime& moment : moments) {
            const QStringList written = {DateTimeText::pickerForm(moment.date(), moment.time()),
                                         DateTimeText::defaultForm(moment)};
            for (const QString& text : written) {
                QDateTime back;
                try {
                    // parse reports an unreadable text by throwing. Catching it here turns it into
                    // an ordinary test failure that shows the refused text.
                    back = DateTimeText::parse(text);
                } catch (const InvalidDateTimeError& error) {
                    QFAIL(qPrintable(error.message()));
                }
                QCOMPARE(back, moment);
            }
            // A text with no time must read as midnight of that day.
            QCOMPARE(DateTimeText::parse(DateTimeText::dateOnlyForm(moment.date())),
                     QDateTime(moment.date(), QTime(0, 0)));
        }
        // initTestCase runs once, not before each test, so the US English default is put back here
        // for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void badSettingsIni_data() {
        QTest::addColumn<QString>("file");
        // objectName=value for spin boxes, combo box indexes, check boxes ("true"/"false") and edits.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("numbers as text") << "settings-numbers-as-text.ini"
                                         << QStringList{"cbLocation=3",  "udButtons=0",     "udFadeIn=0",
                                                        "udFadeOut=50",  "udWait=32767",    "udWindowCount=1",
                                                        "udEndSteps=10", "udStartSteps=10", "chkClickable=true"};
        // The length 16 counts the zero character inside the text: 9 for "edHeader=", 2 letters,
        // the zero and 4 for "head".
        QTest::newRow("bytes that are not text") << "settings-not-text.ini"
                                                 << QStringList{QString::fromUtf16(u"edHeader=\u00ff\u00fe\0head", 16),
                                                                QStringLiteral("edMessage=Gr\u00fc\u00dfe")};
        QTest::newRow("broken and repeated headers")
            << "settings-broken-headers.ini" << QStringList{"udWait=888", "cbLocation=8"};
        QTest::newRow("CR line ends and a byte-order mark")
            << "settings-cr-bom.ini" << QStringList{"udWindowCount=24", "cbLocation=3"};
    }

    void badSettingsIni() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        const QString path = m_dir->filePath(QStringLiteral("Settings.ini"));
        const QByteArray original = hardening::readBytes(kBad + file);
        QVERIFY(!original.isEmpty());
        QVERIFY(hardening::writeBytes(path, original));
        {
            AlertPresenter presenter(m_dir->path());
            // Showing the presenter is what reads Settings.ini, so the file is written before this
            // and the controls are looked at after it.
            presenter.show();
            for (const QString& entry : expected) {
                // Only the first "=" parts name and value, so an expected text may contain "="
                // itself: "cbLocation=3" gives the control cbLocation and the value "3".
                const QString name = entry.section(u'=', 0, 0);
                const QString value = entry.section(u'=', 1);
                QWidget* control = presenter.findChild<QWidget*>(name);
                QVERIFY2(control != nullptr, qPrintable(name));
                QString actual;
                // Everything is compared as text. A control of some other type leaves actual
                // empty, so it fails against any value that is not empty.
                if (auto* spin = qobject_cast<QSpinBox*>(control))
                    actual = QString::number(spin->value());
                else if (auto* combo = qobject_cast<QComboBox*>(control))
                    actual = QString::number(combo->currentIndex());
                else if (auto* check = qobject_cast<QCheckBox*>(control))
                    actual = check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
                else if (auto* edit = qobject_cast<QLineEdit*>(control))
                    actual = edit->text();
                QCOMPARE(actual, value);
            }
            // A stored place no screen shows is not taken.
            QVERIFY(presenter.x() > -1000 && presenter.y() > -1000);
            presenter.close(); // the first close writes the settings
        }
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        // These are the keys whose lines closing may rewrite, not lines that must stay. They are
        // in lower case because the key of each line is lowered before the lookup; a setting the
        // presenter newly writes has to be added here in that form.
        const QStringList kept = {"cblocation_itemindex",
                                  "chkclickable_checked",
                                  "chkclose_checked",
                                  "chkmovable_checked",
                                  "chkshowdropdown_checked",
                                  "edheader_text",
                                  "edmessage_text",
                                  "openpicturedialog1_filename",
                                  "udbuttons_position",
                                  "udfadein_position",
                                  "udfadeout_position",
                                  "udwait_position",
                                  "udwindowcount_position",
                                  "udendsteps_position",
                                  "udstartsteps_position",
                                  "formversion",
                                  "showcmd",
                                  "flags",
                                  "pixelsperinch",
                                  "minmaxpos",
                                  "normpos"};
        const QStringList missing =
            missingLines(original, hardening::readBytes(path), [&](const QString& section, const QString& line) {
                // A key is excused only in the presenter's own section; the same line elsewhere
                // must survive. The test for "=" is needed because section() returns the whole
                // text when there is none, so a bare "Flags" line would otherwise count as the
                // key.
                return section.compare(QLatin1String("JvDesktopAlertDemoFrm"), Qt::CaseInsensitive) == 0 &&
                       line.contains(u'=') && kept.contains(line.section(u'=', 0, 0).trimmed().toLower());
            });
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("lost lines: ") + missing.join(u'|')));
    }
};

// Returns the number of failed tests, which main adds to those of the other suites to form the
// exit code.
int runBadFilesTests(int argc, char** argv) {
    BadFilesTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_badfiles.moc"
