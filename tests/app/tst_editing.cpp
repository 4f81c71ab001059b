// Editing modes, Save and the recurrence boxes, driven through the real window against a temporary
// data directory, scripted file and message dialogs, a fixed clock and the real recurrence dialog.

#include "MainWindowTestAccess.h"
#include "TestSkip.h"
#include "WindowTestSupport.h"
#include "app/DateTimePicker.h"
#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "app/RecurrenceDialog.h"
#include "platform/Scripted.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Shortcuts, an image shortcut (its path is filled in by the test) and reminders of every kind.
const QString kSample =
    kCopyIniHead + QStringLiteral("[ShortcutItems]\r\nbeta=Second~~\r\nAlpha=First~~\r\nPicture=%1~~\r\n"
                                  "[Reminder]\r\n"
                                  "Once=Soon~3/5/2026 9:00:00 AM~\r\n"
                                  "Mondays=Note~3/2/2026 9:00:00 AM~Daily~Monday~\r\n"
                                  "Weekly=Week~3/2/2026 9:00:00 AM~Daily~Monday~Friday~\r\n"
                                  "Bills=Pay~1/31/2026 9:00:00 AM~Monthly~~\r\n");

// What a window shows: the flags, the view, the rows, the fields and the hints.
struct Look {
    // Stands apart from modeLabel: opening the admin view sets this flag while the label still
    // reads "Read Only Mode", so the case "admin" expects true here together with that label.
    bool editMode;
    // True from an Add command until Save, Cancel or leaving for a list by a click. It outlives a
    // change to the admin view: "addText admin" still expects it set, with the admin view on top.
    bool addPending;
    // Stands for two widgets at once: Panel3 hidden and Panel5 showing. Checking both catches a
    // view that was only half switched.
    bool adminView;
    // Compared as Latin-1 with the text of Label1. It is kept as a field of its own because it
    // can't be derived from editMode, as the admin cases show.
    const char* modeLabel;
    // Whether Panel6 is shown. In the cases below the row is there in an Add or an Edit and gone
    // again after Save or Cancel.
    bool nameRow;
    // One flag for Panel8 and Panel11, which have to appear and disappear together. A plain text
    // Add expects false, a reminder Add true, and pressing Edit during the text Add turns it true.
    bool dueRows; // expiration and recurrence rows
    // Whether Panel18 is shown. Adding an image is the editing state that expects no bar, since
    // there is no text to format.
    bool formattingBar;
    // Checked twice, by the editor's read-only flag and by its base colour, so a field that looks
    // editable but refuses typing, or the reverse, fails the case.
    bool editorEditable;
    // Edit with no item selected leaves the name read-only, while "select:Alpha edit" opens it,
    // because then there is an item that can be renamed.
    bool nameEditable;
    // Describes Memo1 even when it is out of sight: Edit makes it editable outside the admin view
    // too, and leaving the edit by a click on the other list expects it still editable.
    bool memoEditable;
    // Follows its own course, not adminView: after "admin cancel" the tooltips still speak of the
    // admin file, after "admin save" they are back to the ordinary ones.
    bool adminHints;
};

} // namespace

// Each test opens a window on the sample file, drives it by clicks, keys, menu actions and the
// named commands of run(), then compares the widgets with what store() reads from copy.ini. Dialog
// answers are queued in m_platform->dialogs before the step that asks for them, and the same
// object records what was shown. The helpers use QtTest macros, which on failure return from the
// helper and not from the test.
class EditingTests : public WindowTest {
    Q_OBJECT

    QString m_picture;

    // Builds a new IniFile on every call, so a check looks at copy.ini as the last step left it
    // and can't be satisfied by an object made before that step.
    IniFile store() const { return IniFile(copyIni()); }

    // Puts the sample in place and opens the window on it. Needs m_picture, so it can run only
    // after init(). A second call in the same test replaces copy.ini, which gives loops over
    // several cases the same start each time.
    std::unique_ptr<MainWindowTestAccess> openSample() {
        // The path of the picture takes the place of %1 in the line of the item "Picture", so that
        // item refers to an image that exists in this test's own directory.
        writeBytes(copyIni(), kSample.arg(m_picture).toUtf8());
        return openWindow();
    }

    // Checks a recurrence box by a real click; a pattern dialog that opens is answered by `answer`.
    static void clickBox(QCheckBox* box, const std::function<void(RecurrenceDialog*)>& answer = {}) {
        // Written by the lambda below through a reference, so it has to stay alive until the timer
        // has fired. The event processing after the click makes sure of that when no dialog opens.
        bool answered = false;
        // Queued before the click because a modal dialog keeps the click from returning. The zero
        // timer fires inside the dialog's own event loop and answers it from there. With the box
        // as context, the timer is dropped should the box be destroyed first.
        QTimer::singleShot(0, box, [&] {
            if (auto* dialog = qobject_cast<RecurrenceDialog*>(QApplication::activeModalWidget())) {
                // Set as soon as a dialog is found, before it is answered. An unexpected dialog is
                // therefore noticed too: it is closed with its OK button so the test doesn't hang,
                // and the comparison at the end then fails.
                answered = true;
                if (answer)
                    answer(dialog);
                else
                    dialog->findChild<QPushButton*>("BitBtn1")->click();
            }
        });
        // Aims near the left edge, where the tick box sits. The default position is the centre of
        // the widget, which can lie beyond the label of a wide check box, and a click there would
        // not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // When no dialog opened, the timer is still waiting. It has to run now, while the
        // variables it refers to exist, and not during a later click that does open a dialog.
        QCoreApplication::processEvents();
        // Works in both directions: with an answer given a dialog must have opened, without one
        // none may have. A call without the second argument is thus itself the check that a click
        // opens nothing.
        QCOMPARE(answered, bool(answer));
    }

    // The weekday names double as the object names of the dialog's check boxes, so they must be
    // spelled exactly so, "Monday" for example. An empty list ticks nothing and just presses the
    // button, "BitBtn1" for OK or "BitBtn2" for Cancel.
    static void tickAndPress(RecurrenceDialog* dialog, const QStringList& weekdays, const char* button) {
        for (const QString& day : weekdays)
            dialog->findChild<QCheckBox*>(day)->setChecked(true);
        dialog->findChild<QPushButton*>(button)->click();
    }

    // Compares the whole state of the window with one expected Look. A failed check returns from
    // this helper alone, so the caller has to ask QTest::currentTestFailed() before it goes on.
    // The context names the case in the messages of the QVERIFY2 checks.
    static void checkLook(MainWindowTestAccess& w, const Look& look, const QString& context) {
        // Held in a variable because the messages below take a bare pointer into it; a temporary
        // would be gone after the statement that made it.
        const QByteArray where = context.toUtf8();
        QVERIFY2(w.editMode == look.editMode, where.constData());
        QVERIFY2(w.addPending == look.addPending, where.constData());
        // isHidden() tells whether the widget itself was hidden, whatever its parents do, so the
        // panel checks don't depend on the window being exposed on the screen.
        QVERIFY2(w.Panel3->isHidden() == look.adminView, where.constData());
        // Asked relative to the window, so a hidden parent between Panel5 and the window counts as
        // not visible as well, which isHidden() on Panel5 alone would miss.
        QVERIFY2(w.Panel5->isVisibleTo(&w) == !look.adminView, where.constData());
        QCOMPARE(w.Label1->text(), QString::fromLatin1(look.modeLabel));
        QVERIFY2(!w.Panel6->isHidden() == look.nameRow, where.constData());
        QVERIFY2(!w.Panel8->isHidden() == look.dueRows, where.constData());
        QVERIFY2(!w.Panel11->isHidden() == look.dueRows, where.constData());
        QVERIFY2(!w.Panel18->isHidden() == look.formattingBar, where.constData());
        QVERIFY2(w.CopyText->isReadOnly() == !look.editorEditable, where.constData());
        QVERIFY2(w.ShortcutName->isReadOnly() == !look.nameEditable, where.constData());
        QVERIFY2(w.Memo1->isReadOnly() == !look.memoEditable, where.constData());
        // The colour is the user's sign of what can be typed into. It is set apart from the
        // read-only flag, so the two could drift; the three comparisons below tie them together.
        const auto colourOf = [](bool editable) {
            return editable ? FieldColours::editable() : FieldColours::readOnly();
        };
        QCOMPARE(w.CopyText->palette().color(QPalette::Base), colourOf(look.editorEditable));
        QCOMPARE(w.ShortcutName->palette().color(QPalette::Base), colourOf(look.nameEditable));
        QCOMPARE(w.Memo1->palette().color(QPalette::Base), colourOf(look.memoEditable));
        // The hints, each with the key that does the same.
        QCOMPARE(w.EditButton->toolTip(), look.adminHints
                                              ? QStringLiteral("Edit Admin File (Ctrl+E)")
                                              : QStringLiteral("Edit Selected Shortcut or Reminder (Ctrl+E)"));
        QCOMPARE(w.SaveButton->toolTip(), look.adminHints ? QStringLiteral("Save Admin File (Ctrl+S)")
                                                          : QStringLiteral("Save Changes (Ctrl+S)"));
    }

    // Runs one command by its name, the way a user reaches it.
    void run(MainWindowTestAccess& w, const QString& command) {
        // A chain of names, each mapped to the widget that offers the command. The focus commands
        // pass MouseFocusReason on purpose, since a click on a list leaves an Add while focus
        // handed back by a closing menu does not. The prefixed forms cut off their prefix by
        // length: "select:Alpha" gives "Alpha" after 7 characters, "reminder:Once" gives "Once"
        // after 9. An unknown name fails the test but returns from this method only.
        if (command == "addText")
            w.ext1->trigger();
        else if (command == "addImage")
            w.Image5->trigger();
        else if (command == "addReminder")
            w.Reminder1->trigger();
        else if (command == "edit")
            w.EditButton->click();
        else if (command == "cancel")
            w.CancelButton->click();
        else if (command == "admin")
            w.AdminButton->click();
        else if (command == "save")
            w.SaveButton->click();
        else if (command == "name")
            w.ShortcutName->setText("Typed");
        else if (command == "focusShortcuts")
            w.Shortcut->setFocus(Qt::MouseFocusReason);
        else if (command == "focusReminders")
            w.Reminder->setFocus(Qt::MouseFocusReason);
        else if (command.startsWith("select:"))
            select(w.Shortcut, command.mid(7));
        else if (command.startsWith("reminder:"))
            select(w.Reminder, command.mid(9));
        else
            QFAIL(qPrintable("unknown command " + command));
    }

private Q_SLOTS:
    // Runs once, ahead of the first init(). The sample and the expected values write dues the US
    // way, such as "3/5/2026 9:00:00 AM", so the locale must be in place before any window reads
    // or writes one.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Runs before every test function and again for every data row, so no row sees the files or
    // dialogs of another. startFixture() comes first because the lines after it use m_platform and
    // m_dir.
    void init() {
        startFixture();
        // 2 March 2026 is a Monday, and nine o'clock is exactly the due of the sample's "Mondays"
        // and "Weekly". "Once" lies three days ahead, "Bills" is already past.
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        m_picture = m_dir->filePath("pic.png");
        // A real image is needed, since choosing a file that can't be read as a picture is
        // refused. Its size of 8 by 8 also differs from the 5 by 4 picture that the clipboard test
        // makes.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // A failure here makes QtTest skip the test function, so a missing picture is reported at
        // its cause and not as a puzzling failure later on.
        QVERIFY(image.save(m_picture));
    }

    // QtTest calls this after every test function and data row, a failed one included, so the
    // fixture is taken down whatever happened.
    void cleanup() { endFixture(); }

    // ---- Save's value table ----------------------------------------------------------------

    void saveWritesTheValueOfEachSituation_data() {
        // Columns are filled by position: every row has to give all thirteen values in this order,
        // with an empty string or an empty list where a step is to be left out.
        QTest::addColumn<QStringList>("setup");    // commands before the fields are set
        QTest::addColumn<QString>("name");         // typed name (Add only)
        QTest::addColumn<QString>("text");         // editor text; empty keeps what is there
        QTest::addColumn<QString>("date");         // "M/d/yyyy" ticks the date picker, "-" unticks it
        QTest::addColumn<QString>("time");         // "h:mm" ticks the time picker, "-" unticks it
        QTest::addColumn<QString>("box");          // "Daily", "Monthly", "Yearly" or empty
        QTest::addColumn<QStringList>("weekdays"); // ticked in the pattern dialog
        QTest::addColumn<QString>("dialogButton"); // "BitBtn1" (OK) or "BitBtn2" (Cancel)
        // A due in stored form that takes the place of the pickers when Save runs; empty leaves
        // the due to the pickers.
        QTest::addColumn<QString>("pendingDue");
        QTest::addColumn<QString>("recurDay"); // a rotated day field handed over, or empty
        // This and the next two columns are the expectation: the section, the key and the exact
        // stored value, separators included.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");

        const QStringList addText{"addText"};
        const QStringList addReminder{"addReminder"};
        const QStringList none;
        // A shortcut is stored as its text followed by two tildes. The pickers are unticked here,
        // so nothing of a due can slip into the value.
        QTest::newRow("shortcut") << addText << "Greeting"
                                  << "Hello"
                                  << "-"
                                  << "-"
                                  << "" << none << ""
                                  << ""
                                  << ""
                                  << "ShortcutItems"
                                  << "Greeting"
                                  << "Hello~~";
        // With the time picker unticked the due ends in a bare "00:00", without seconds or AM and
        // PM, unlike the next row, where a ticked time gives the full US form.
        QTest::newRow("date only") << addReminder << "Call"
                                   << "Ring Bob"
                                   << "3/10/2026"
                                   << "-"
                                   << "" << none << ""
                                   << ""
                                   << ""
                                   << "Reminder"
                                   << "Call"
                                   << "Ring Bob~3/10/2026 00:00~";
        // The time is given to the picker as 14:30 and comes out as "2:30:00 PM". A reminder
        // without recurrence ends after the tilde that closes its due.
        QTest::newRow("date and time") << addReminder << "Call"
                                       << "Ring Bob"
                                       << "3/10/2026"
                                       << "14:30"
                                       << "" << none << ""
                                       << ""
                                       << ""
                                       << "Reminder"
                                       << "Call"
                                       << "Ring Bob~3/10/2026 2:30:00 PM~";
        // The pickers say 10 March, 14:30, yet the handed-over 4 March, 10:15 is stored: a pending
        // due wins over whatever the pickers show.
        QTest::newRow("handed-over due") << addReminder << "Call"
                                         << "Ring Bob"
                                         << "3/10/2026"
                                         << "14:30"
                                         << "" << none << ""
                                         << "3/4/2026 10:15:00 AM"
                                         << ""
                                         << "Reminder"
                                         << "Call"
                                         << "Ring Bob~3/4/2026 10:15:00 AM~";
        // Friday is ticked before Monday but Monday is stored first, so the list follows the week
        // and not the order of the ticks. The due, 10 March 2026, is a Tuesday and stays as
        // picked: Save does not move it to one of the chosen weekdays.
        QTest::newRow("weekly Monday Friday") << addReminder << "Gym"
                                              << "Go"
                                              << "3/10/2026"
                                              << "7:00"
                                              << "Daily" << QStringList{"Friday", "Monday"} << "BitBtn1"
                                              << ""
                                              << ""
                                              << "Reminder"
                                              << "Gym"
                                              << "Go~3/10/2026 7:00:00 AM~Daily~Monday~Friday~";
        // Weekly with no weekday leaves "Daily~" and nothing after it, one tilde fewer than the
        // monthly and yearly forms with their empty day field.
        QTest::newRow("weekly no weekday") << addReminder << "Gym"
                                           << "Go"
                                           << "3/10/2026"
                                           << "7:00"
                                           << "Daily" << none << "BitBtn1"
                                           << ""
                                           << ""
                                           << "Reminder"
                                           << "Gym"
                                           << "Go~3/10/2026 7:00:00 AM~Daily~";
        // Tuesday is ticked, but the dialog is left with Cancel. The weekday is dropped while the
        // box stays in force, so the value is the same as with no weekday chosen.
        QTest::newRow("weekly dialog cancelled") << addReminder << "Gym"
                                                 << "Go"
                                                 << "3/10/2026"
                                                 << "7:00"
                                                 << "Daily" << QStringList{"Tuesday"} << "BitBtn2"
                                                 << ""
                                                 << ""
                                                 << "Reminder"
                                                 << "Gym"
                                                 << "Go~3/10/2026 7:00:00 AM~Daily~";
        // The kind is followed by an empty day field, hence the two tildes. No answer is passed to
        // the click, so the row also checks that Monthly opens no dialog.
        QTest::newRow("monthly") << addReminder << "Rent"
                                 << "Pay"
                                 << "3/10/2026"
                                 << "7:00"
                                 << "Monthly" << none << ""
                                 << ""
                                 << ""
                                 << "Reminder"
                                 << "Rent"
                                 << "Pay~3/10/2026 7:00:00 AM~Monthly~~";
        QTest::newRow("yearly") << addReminder << "Cake"
                                << "Buy"
                                << "3/10/2026"
                                << "7:00"
                                << "Yearly" << none << ""
                                << ""
                                << ""
                                << "Reminder"
                                << "Cake"
                                << "Buy~3/10/2026 7:00:00 AM~Yearly~~";
        // The empty fields leave everything as it was loaded, so this row stores what the item's
        // selection supplied. The weekday must survive a Save in which no recurrence box was
        // touched.
        QTest::newRow("saved again keeps kind and day") << QStringList{"reminder:Mondays", "edit"} << ""
                                                        << ""
                                                        << ""
                                                        << ""
                                                        << "" << none << ""
                                                        << ""
                                                        << ""
                                                        << "Reminder"
                                                        << "Mondays"
                                                        << "Note~3/2/2026 9:00:00 AM~Daily~Monday~";
        // The same with two weekdays: the whole list has to come back, not just its first day.
        QTest::newRow("saved again keeps every weekday") << QStringList{"reminder:Weekly", "edit"} << ""
                                                         << ""
                                                         << ""
                                                         << ""
                                                         << "" << none << ""
                                                         << ""
                                                         << ""
                                                         << "Reminder"
                                                         << "Weekly"
                                                         << "Week~3/2/2026 9:00:00 AM~Daily~Monday~Friday~";
        // A reminder that already recurs keeps its stored weekdays over a choice made in the dialog.
        QTest::newRow("saved again over a new weekday choice") << QStringList{"reminder:Mondays", "edit"} << ""
                                                               << ""
                                                               << ""
                                                               << ""
                                                               << "Daily" << QStringList{"Wednesday"} << "BitBtn1"
                                                               << ""
                                                               << ""
                                                               << "Reminder"
                                                               << "Mondays"
                                                               << "Note~3/2/2026 9:00:00 AM~Daily~Monday~";
        // The due of 31 January lies before the test's clock and still comes back unchanged:
        // saving an overdue recurring reminder doesn't move it on to its next occurrence.
        QTest::newRow("saved again monthly") << QStringList{"reminder:Bills", "edit"} << ""
                                             << ""
                                             << ""
                                             << ""
                                             << "" << none << ""
                                             << ""
                                             << ""
                                             << "Reminder"
                                             << "Bills"
                                             << "Pay~1/31/2026 9:00:00 AM~Monthly~~";
        // Stands for a Save after an occurrence was deleted: the due moves from Monday 2 March to
        // Friday 6 March and the list is turned to begin with Friday. Save must store the turned
        // list as given and not sort it back into week order.
        QTest::newRow("rotated list of delete occurrence") << QStringList{"reminder:Weekly", "edit"} << ""
                                                           << ""
                                                           << ""
                                                           << ""
                                                           << "" << none << ""
                                                           << "3/6/2026 9:00:00 AM"
                                                           << "Friday~Monday"
                                                           << "Reminder"
                                                           << "Weekly"
                                                           << "Week~3/6/2026 9:00:00 AM~Daily~Friday~Monday~";
        // Only the text is changed. The due is stored again in its full form with time, so loading
        // an item into the pickers and saving it loses nothing.
        QTest::newRow("text edited, date kept") << QStringList{"reminder:Once", "edit"} << ""
                                                << "Later"
                                                << ""
                                                << ""
                                                << "" << none << ""
                                                << ""
                                                << ""
                                                << "Reminder"
                                                << "Once"
                                                << "Later~3/5/2026 9:00:00 AM~";
    }

    // Replays one row in the order a user would: the setup commands, the name, the text, the
    // pickers, the recurrence box, and last the values other commands hand over. Only then does it
    // press Save and compare the stored line, the flags and the list.
    void saveWritesTheValueOfEachSituation() {
        QFETCH(QStringList, setup);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, box);
        QFETCH(QStringList, weekdays);
        QFETCH(QString, dialogButton);
        QFETCH(QString, pendingDue);
        QFETCH(QString, recurDay);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);

        auto window = openSample();
        MainWindowTestAccess& w = *window;
        for (const QString& command : setup)
            run(w, command);
        // Typed key by key, so the row also proves that the name field accepts input after the Add
        // command. The rows that edit an existing item leave it empty and keep the item's name.
        if (!name.isEmpty())
            QTest::keyClicks(w.ShortcutName, name);
        if (!text.isEmpty())
            EditorText::setText(w.CopyText, text);
        // Three cases: "-" unticks the picker, a date sets it, and an empty string leaves it
        // alone, so that an edited reminder keeps the due it was loaded with.
        if (date == "-")
            w.Expire->setChecked(false);
        else if (!date.isEmpty())
            w.Expire->setDate(QDate::fromString(date, "M/d/yyyy"));
        if (time == "-")
            w.ExpTime->setChecked(false);
        else if (!time.isEmpty())
            w.ExpTime->setTime(QTime::fromString(time, "h:mm"));
        // Chosen last among the visible fields. The box names are compared literally, and an empty
        // one clicks nothing, which leaves the recurrence as it was loaded.
        if (box == "Daily") {
            // A weekly reminder on screen has the box ticked already: ticking it anew takes two clicks.
            if (w.DailyCheck->isChecked())
                clickBox(w.DailyCheck);
            // Reached with the box unticked, so this click ticks it and opens the pattern dialog.
            // If the click above were left out for an item that is weekly already, this one would
            // untick the box and no dialog would come.
            clickBox(w.DailyCheck, [&](RecurrenceDialog* dialog) {
                tickAndPress(dialog, weekdays, dialogButton.toLatin1().constData());
            });
        } else if (box == "Monthly")
            clickBox(w.MonthlyCheck);
        else if (box == "Yearly")
            clickBox(w.YearlyCheck);
        // Delete Occurrence and snooze hand their values over this way just before their Save.
        w.selection().pendingDue = pendingDue;
        // Applied only when the row gives a list; otherwise the fields loaded with the item must
        // stay. The list "Friday~Monday" arrives whole in recurDay, so recurRest is emptied to
        // keep the weekdays loaded before from being stored beside it.
        if (!recurDay.isEmpty()) {
            w.selection().recurDay = recurDay;
            w.selection().recurRest.clear();
        }

        w.SaveButton->click();
        // Checked before the stored value, so that a refused Save is reported as such and not as a
        // wrong value.
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        QCOMPARE(store().readString(section, key), value);
        QVERIFY(!w.editMode);
        QVERIFY(!w.addPending);
        // Relies on every row having at least one setup command. Edited items are left out because
        // their row was in the list before the Save.
        if (setup.first().startsWith("add")) {
            ListBox* list = section == "Reminder" ? w.Reminder : w.Shortcut;
            // A new shortcut is appended until the next load; a new reminder takes the place its
            // due gives it, as a load would list it.
            if (section == "Reminder")
                QCOMPARE(rows(list), reminderLoadOrder(copyIni(), m_platform->clock.now()));
            else
                QCOMPARE(rows(list).constLast(), key);
            // Saving has to select the new row as well; otherwise the next command would act on
            // whichever item was selected before the Add.
            QCOMPARE(selectedText(list), key);
        }
    }

    // Saves a reminder due long after the clock's date and looks at its row and at the selection
    // fields straight away, with no reload between that could put them right.
    void newReminderRowCarriesTheMarkOfItsDueAndTheFillValsFields() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "addReminder");
        QTest::keyClicks(w.ShortcutName, "Far");
        EditorText::setText(w.CopyText, "Later");
        // Setting the date ticks its picker while the time stays unticked, so the due expected
        // further down ends in "00:00". The year puts it after all the sample's reminders, which
        // is why the new row is looked for at the end of the list.
        w.Expire->setDate(QDate(2030, 1, 1));
        w.SaveButton->click();
        QCOMPARE(rows(w.Reminder).constLast(), QStringLiteral("Far"));
        // Due in 2030: the not-yet-due mark at once, not only after the next load.
        QVERIFY(!w.reminderRowDue(static_cast<int>(rows(w.Reminder).size()) - 1));
        QCOMPARE(w.selection().reminderName, QStringLiteral("Far"));
        QCOMPARE(w.selection().reminderDue, QStringLiteral("1/1/2030 00:00"));
    }

    // Add › Shortcut › From Clipboard: an Add of the clipboard's text, or of its picture kept in the
    // data folder's pictures/ and stored relative to the data folder; the name is suggested.
    void addFromClipboardMakesAShortcutOfTheTextOrThePicture() {
        // Three rounds on one window: a text, a picture and an empty clipboard. The last one has
        // to follow the other two, because its count of messages covers the whole test and so also
        // proves that they showed none.
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        // The first line has characters a name can't carry. The suggestion drops the leading
        // bracket and turns the equals sign into a blank, giving "Dear Sir Madam]", while the text
        // itself is stored untouched, with its line break written as "^".
        QGuiApplication::clipboard()->setText(QStringLiteral("[Dear Sir=Madam]\nThank you for your letter."));
        w.control<QAction>("FromClipboard1")->trigger();
        QVERIFY(w.addPending);
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Dear Sir Madam]"));
        QVERIFY(w.ShortcutName->hasFocus());
        // The whole suggestion is selected, so that typing a name of one's own replaces it at
        // once.
        QCOMPARE(w.ShortcutName->selectedText(), w.ShortcutName->text());
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "Dear Sir Madam]"),
                 QStringLiteral("[Dear Sir=Madam]^Thank you for your letter.~~"));

        // Its size is what identifies it later: finding 5 by 4 in the stored file proves that the
        // clipboard's picture was written, and not the sample's.
        QImage red(5, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(red);
        w.control<QAction>("FromClipboard1")->trigger();
        const QString name = w.ShortcutName->text();
        // The suggested name begins with the date of the scripted clock. The full name is read
        // from the field and used from here on, so the test doesn't depend on what follows the
        // date.
        QVERIFY2(name.startsWith("Picture 2026-03-02"), qPrintable(name));
        QVERIFY(!w.Image4->pixmap().isNull());
        w.SaveButton->click();
        const QString stored = store().readString("ShortcutItems", name);
        QCOMPARE(stored, "pictures/" + name + ".png~~");
        QCOMPARE(QImage(m_dir->filePath("pictures/" + name + ".png")).size(), QSize(5, 4));
        // Shown and copied as the picture; chosen again after a load, the relative path still works.
        QVERIFY(w.Panel14->isHidden());
        // Emptied first, or the image the test itself put there would pass for one copied by the
        // button.
        QGuiApplication::clipboard()->clear();
        w.CopyButton->click();
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
        // Another item is chosen in between, so that choosing the picture again really loads it
        // from its stored line instead of showing what the Save left on screen.
        run(w, "select:Alpha");
        select(w.Shortcut, name);
        QVERIFY(w.Panel14->isHidden());
        QVERIFY(!w.Image4->pixmap().isNull());

        // Nothing to make a shortcut of: said so, no Add begins.
        QGuiApplication::clipboard()->clear();
        w.control<QAction>("FromClipboard1")->trigger();
        QVERIFY(!w.addPending);
        QCOMPARE(m_platform->dialogs.messages().size(), 1);
    }

    // With "Keep copies of pictures in the data folder" on, a chosen file is copied into
    // pictures/ and stored relative to the data folder; off (the default) it is stored by its path.
    void aChosenPictureCanBeKeptInTheDataFolder() {
        // The file dialog's answer is queued before choosePicture() asks for it. The Save then has
        // to store "pictures/pic.png~~" and leave a copy of the file at that place under the data
        // directory.
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        auto* keep = w.control<QAction>("KeepPictureCopies");
        QVERIFY(!keep->isChecked());
        keep->setChecked(true);
        // Turns the option off again however the test ends, since a failed comparison returns
        // early. Declared after the window, it runs before the window is destroyed, while the
        // action still exists.
        const auto off = qScopeGuard([keep] { keep->setChecked(false); });
        run(w, "addImage");
        m_platform->dialogs.files.enqueue(m_picture);
        w.choosePicture();
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "pic.png"), QStringLiteral("pictures/pic.png~~"));
        QVERIFY(QFile::exists(m_dir->filePath("pictures/pic.png")));
    }

    // Undo of a delete: the line under the lists says so for 15 seconds, and Undo there, Ctrl+Z or
    // the Undo button puts back the exact stored line and the count of deletions as it was.
    void undoPutsADeletedItemBackAsItWasStored_data() {
        // The three rows pair each way to undo with a different state of the count: absent, 7 and
        // 2. Absent is a case of its own, because undo then has to leave no count behind and not a
        // zero.
        QTest::addColumn<QString>("counters"); // the [Shortcut] section before, empty: none
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<QString>("how");
        QTest::newRow("shortcut, Ctrl+Z, no count before") << "" << false << "ctrl+z";
        QTest::newRow("shortcut, the line's Undo, a count of 7") << "Deleted=7" << false << "line";
        QTest::newRow("weekly reminder, Delete Series, the Undo button") << "Deleted=2" << true << "button";
    }

    // Notes the section's lines and the count, deletes one item, undoes it in the way the row
    // names, and compares both with the notes. The window has to agree as well: the offer gone,
    // the item listed, shown and selected.
    void undoPutsADeletedItemBackAsItWasStored() {
        QFETCH(QString, counters);
        QFETCH(bool, reminder);
        QFETCH(QString, how);
        QString file = kSample.arg(m_picture);
        // Puts a [Shortcut] section with the count in front of [ShortcutItems]. This must be
        // written before the window opens, so that the window starts out from the row's count.
        if (!counters.isEmpty())
            file.replace("[ShortcutItems]", "[Shortcut]\r\n" + counters + "\r\n[ShortcutItems]");
        writeBytes(copyIni(), file.toUtf8());
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        const QString name = reminder ? "Weekly" : "beta";
        const QString section = reminder ? "Reminder" : "ShortcutItems";
        const QStringList before = store().sectionLines(section);
        // The default "(none)" tells a missing key from one with an empty value, so the comparison
        // after the undo notices a count that should not be there.
        const QString countBefore = store().readString("Shortcut", "Deleted", "(none)");
        if (reminder) {
            select(w.Reminder, name);
            w.Delete1->trigger();
        } else {
            select(w.Shortcut, name);
            w.DeleteButton->click();
        }
        QVERIFY(!store().hasKey(section, name));
        auto* line = w.control<QLabel>("UndoLine");
        QVERIFY(line->isVisible());
        QCOMPARE(line->accessibleName(), QStringLiteral("Deleted \u201C%1\u201D \u2014 Undo").arg(name));
        QCOMPARE(w.control<QTimer>("UndoTimer")->interval(), 15000);
        QVERIFY(w.UndoButton->isEnabled());

        if (how == "ctrl+z") {
            w.Shortcut->setFocus();
            QTest::keyClick(w.Shortcut, Qt::Key_Z, Qt::ControlModifier);
        } else if (how == "line") {
            // Sends the signal that a click on the link inside the label would send, which spares
            // the test from having to find the link's place on screen.
            Q_EMIT line->linkActivated(QStringLiteral("undo"));
        } else {
            w.UndoButton->click();
        }
        // The same lines; the one put back ends its section.
        QStringList after = store().sectionLines(section);
        // The pattern is anchored and ends in "=", so "beta" can't match a longer name. The old
        // line of the item must now be the last: "beta" was first in the sample and comes back
        // behind "Picture".
        QCOMPARE(after.constLast(), before.filter(QRegularExpression("^" + name + "=")).value(0));
        // The order has changed by design, so both lists are sorted before they are compared. What
        // this proves is that no other line was lost, doubled or altered.
        after.sort();
        QStringList sortedBefore = before;
        sortedBefore.sort();
        QCOMPARE(after, sortedBefore);
        QCOMPARE(store().readString("Shortcut", "Deleted", "(none)"), countBefore);
        QVERIFY(!line->isVisible());
        QVERIFY(!w.UndoButton->isEnabled());
        // Back in its list and on screen.
        QVERIFY(rows(reminder ? w.Reminder : w.Shortcut).contains(name));
        QCOMPARE(w.ShortcutName->text(), name);
        QCOMPARE(selectedText(reminder ? w.Reminder : w.Shortcut), name);
    }

    // The offer ends after its time, and an item of the same name added meanwhile is replaced only
    // once the user says Yes; during an edit the item comes back without leaving the edit.
    void undoOfADeleteEndsInTimeAndAsksBeforeReplacing() {
        // Three rounds: undo when the name has been taken meanwhile, undo in the middle of an Add,
        // and undo after the offer has ended.
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "beta");
        w.DeleteButton->click();
        run(w, "addText");
        QTest::keyClicks(w.ShortcutName, "beta");
        EditorText::setText(w.CopyText, "new");
        w.SaveButton->click();
        // Refusing the replacement keeps the new item and also keeps the offer open, which is why
        // the same undo can be asked for again below and answered with Yes.
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::No);
        w.undoDelete();
        QCOMPARE(store().readString("ShortcutItems", "beta"), QStringLiteral("new~~"));
        QCOMPARE(m_platform->dialogs.questions().size(), 1);
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::Yes);
        w.undoDelete();
        QCOMPARE(store().readString("ShortcutItems", "beta"), QStringLiteral("Second~~"));

        select(w.Shortcut, "Alpha");
        w.DeleteButton->click();
        run(w, "addText");
        QTest::keyClicks(w.ShortcutName, "Typed");
        w.undoDelete();
        QCOMPARE(store().readString("ShortcutItems", "Alpha"), QStringLiteral("First~~"));
        // The item is back in the file and in its list, yet the Add goes on with the name typed so
        // far. An undo that showed the restored item at this point would wipe out the user's
        // input.
        QVERIFY(w.addPending);
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Typed"));
        QVERIFY(rows(w.Shortcut).contains("Alpha"));
        // Leaves the Add, so the last round starts from a plain selection.
        run(w, "cancel");

        select(w.Shortcut, "Alpha");
        w.DeleteButton->click();
        auto* timer = w.control<QTimer>("UndoTimer");
        // Restarts the offer's own timer with 1 ms in place of 15 seconds, so the real expiry runs
        // without the wait. The check after it has to keep events going until the line disappears.
        timer->start(1);
        QTRY_VERIFY(!w.control<QLabel>("UndoLine")->isVisible());
        QVERIFY(!w.UndoButton->isEnabled());
        // Called directly, past the disabled button: once the offer has ended, the command itself
        // must do nothing, and the deleted key stays away.
        w.undoDelete();
        QVERIFY(!store().hasKey("ShortcutItems", "Alpha"));
    }

    // Follows one picture from the file dialog to the stored line, then to the screen and the
    // clipboard. The name is never typed: "pic.png" comes from the chosen file, and the value is
    // its full path, because keeping copies is not switched on here.
    void imageShortcutTakesTheFileNameAndPath() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "addImage");
        QVERIFY(!w.Panel15->isHidden());
        QVERIFY(w.Panel14->isHidden());
        m_platform->dialogs.files.enqueue(m_picture);
        w.choosePicture();
        QVERIFY(!w.Image4->pixmap().isNull());
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "pic.png"), m_picture + "~~");
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("pic.png"));
        QCOMPARE(EditorText::text(w.CopyText), m_picture);
        // Shown as the picture right after the Save (it used to show its path as text), and Copy
        // All copies the picture, no text.
        QVERIFY(w.Panel14->isHidden());
        QVERIFY(!w.Panel15->isHidden());
        QVERIFY(!w.Image4->pixmap().isNull());
        // The choice has to be forgotten by Save, or the text shortcut added next would be stored
        // with this picture's path as its value.
        QVERIFY(w.pictureChoice().isEmpty());
        w.CopyButton->click();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr && copied->hasImage());
        QVERIFY(!copied->hasText());

        // The picture belonged to that item: the next Add stores its own text.
        run(w, "addText");
        QTest::keyClicks(w.ShortcutName, "Plain");
        EditorText::setText(w.CopyText, "words");
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "Plain"), QStringLiteral("words~~"));
    }

    // Goes through the ways a choice can fail to count: not in an edit, dialog dismissed, file not
    // a picture, edit cancelled. The last steps save another item to show that nothing of the
    // choice has stuck.
    void pictureChoiceIsForgottenOnCancelAndRefusedWhenUnreadable() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        // Read Only Mode: a double click asks nothing.
        w.choosePicture();
        QVERIFY(m_platform->dialogs.records.isEmpty());

        run(w, "addImage");
        // An empty optional stands for a file dialog closed without a choice. The picture pane has
        // to stay empty.
        m_platform->dialogs.files.enqueue(std::nullopt);
        w.choosePicture();
        QVERIFY(w.Image4->pixmap().isNull());

        m_platform->dialogs.files.enqueue(m_picture);
        w.choosePicture();
        const QImage shown = w.Image4->pixmap().toImage();
        // Named like a picture but filled with words, so it can be turned down only by reading it
        // and not by its extension.
        const QString notAPicture = m_dir->filePath("notes.png");
        writeBytes(notAPicture, "plain words");
        m_platform->dialogs.files.enqueue(notAPicture);
        w.choosePicture();
        QCOMPARE(m_platform->dialogs.errors().size(), 1);
        // The earlier picture has to stay both on screen and as the pending choice. If just one of
        // them changed, Save would store something other than what the user sees.
        QCOMPARE(w.Image4->pixmap().toImage(), shown);
        QCOMPARE(w.pictureChoice(), m_picture);

        run(w, "cancel");
        QVERIFY(w.pictureChoice().isEmpty());
        run(w, "select:Alpha");
        run(w, "edit");
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "Alpha"), QStringLiteral("First~~"));
        QVERIFY(!store().hasKey("ShortcutItems", "pic.png"));
    }

    // A stored item is one line, so each line break becomes "^" and turns back on loading. The
    // sample has an empty line, an indented one and a break at the very end, which are the parts
    // that trimming or splitting would lose.
    void severalLinesComeBackWhole() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        const QString lines = QStringLiteral("Dear Sir,\n\n  indented line\nlast line\n");
        run(w, "addText");
        QTest::keyClicks(w.ShortcutName, "Letter");
        EditorText::setText(w.CopyText, lines);
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "Letter"),
                 QStringLiteral("Dear Sir,^^  indented line^last line^~~"));
        QCOMPARE(EditorText::text(w.CopyText), lines);

        // Leaving the item and coming back makes the editor load from the stored line; without
        // that the check would see the text still on screen from the Save.
        run(w, "select:Alpha");
        run(w, "select:Letter");
        QCOMPARE(EditorText::text(w.CopyText), lines);

        // The same for a reminder, also after it is edited and saved again.
        run(w, "addReminder");
        QTest::keyClicks(w.ShortcutName, "Memo");
        EditorText::setText(w.CopyText, lines);
        w.Expire->setDate(QDate(2026, 4, 1));
        w.SaveButton->click();
        run(w, "reminder:Once");
        run(w, "reminder:Memo");
        // Saves what was loaded, without touching it. Were the breaks converted one way only, this
        // second round trip would show it.
        run(w, "edit");
        w.SaveButton->click();
        run(w, "reminder:Once");
        run(w, "reminder:Memo");
        QCOMPARE(EditorText::text(w.CopyText), lines);
    }

    // ---- Refusals ------------------------------------------------------------------------

    void badNameIsRefusedAndNothingChanges_data() {
        // A stored line has the form name=text~due~, so an equals sign or a tilde inside the name
        // would shift the fields when it is read back, and a leading bracket would make the line
        // look like a section heading.
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("equals sign") << "a=b";
        QTest::newRow("tilde") << "a~b";
        QTest::newRow("section bracket") << "[Reminder]";
        QTest::newRow("tab") << "a\tb";
    }

    // Tries each bad name in an Add that has text worth keeping. A refusal must show one error
    // that starts with "The name", leave file and list as they were, and keep the user in the edit
    // with the text intact.
    void badNameIsRefusedAndNothingChanges() {
        QFETCH(QString, name);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        // Taken after the window has opened, so anything that opening may do to the file is not
        // held against the Save.
        const QByteArray before = readBytes(copyIni());
        run(w, "addText");
        // Set directly, since typed keys could not produce each of these names: a Tab key would
        // move the focus on instead of entering a tab.
        w.ShortcutName->setText(name);
        EditorText::setText(w.CopyText, "Keep me");
        const QStringList shortcutsBefore = rows(w.Shortcut);

        w.SaveButton->click();
        const QStringList errors = m_platform->dialogs.errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("The name"), qPrintable(errors.first()));
        QCOMPARE(readBytes(copyIni()), before);
        QCOMPARE(rows(w.Shortcut), shortcutsBefore);
        QVERIFY(w.editMode);
        QVERIFY(w.addPending);
        QCOMPARE(w.Label1->text(), QStringLiteral("Edit Mode"));
        QVERIFY(!w.CopyText->isReadOnly());
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("Keep me"));

        // Corrected, the same item saves.
        w.ShortcutName->setText("Fixed");
        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "Fixed"), QStringLiteral("Keep me~~"));
        QCOMPARE(rows(w.Shortcut).count("Fixed"), 1);
    }

    // A Save that can't write must not end the Add. The text with its line break has to stay as
    // typed, not in the stored form with "^", so that the user can copy it or simply try again.
    void refusedWriteKeepsTheItemReadableInEditMode() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "addText");
        QTest::keyClicks(w.ShortcutName, "Draft");
        EditorText::setText(w.CopyText, "two\nlines");
        const QStringList shortcutsBefore = rows(w.Shortcut);
        // A directory that nobody can create files in, not even root.
        AppDir::setOverride(QStringLiteral("/proc"));
        w.SaveButton->click();
        // Set back before the first check, because a failed check returns from the test at once
        // and would leave the override in force for the tests after it.
        AppDir::setOverride(m_dir->path());

        QCOMPARE(m_platform->dialogs.errors(), QStringList{"Unable to write to /proc/copy.ini"});
        QVERIFY(w.editMode);
        QVERIFY(w.addPending);
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("two\nlines"));
        QCOMPARE(rows(w.Shortcut), shortcutsBefore);

        w.SaveButton->click();
        QCOMPARE(store().readString("ShortcutItems", "Draft"), QStringLiteral("two^lines~~"));
        // Exactly one row: the failed attempt must not have left a row behind to which the second
        // Save adds another.
        QCOMPARE(rows(w.Shortcut).count("Draft"), 1);
        QVERIFY(!w.editMode);
    }

    // ---- States and commands -------------------------------------------------------------

    void commandsLeaveTheirState() {
        // The commands are names for run(), separated by blanks, so an item whose name has a blank
        // can't be used here. An empty string describes the window just as it opens.
        struct Case {
            const char* commands;
            Look look;
        };
        // editMode addPending admin label name due bar editor nameField memo adminHints
        const Case cases[] = {
            {"", {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"save", {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"addText", {true, true, false, "Edit Mode", true, false, true, true, true, false, false}},
            {"addImage", {true, true, false, "Edit Mode", true, false, false, true, true, false, false}},
            {"addReminder", {true, true, false, "Edit Mode", true, true, true, true, true, false, false}},
            {"edit", {true, false, false, "Edit Mode", true, true, true, true, false, true, false}},
            // The name can be typed over in Edit: Save renames the item.
            {"select:Alpha edit", {true, false, false, "Edit Mode", true, true, true, true, true, true, false}},
            {"select:Picture edit", {true, false, false, "Edit Mode", true, false, true, true, true, true, false}},
            {"reminder:Once edit", {true, false, false, "Edit Mode", true, true, true, true, true, true, false}},
            {"addText edit", {true, true, false, "Edit Mode", true, true, true, true, true, true, false}},
            {"addText cancel",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"cancel", {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"addText name save",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"select:Alpha edit save",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"admin", {true, false, true, "Read Only Mode", false, false, false, false, false, false, true}},
            {"admin edit", {true, false, true, "Edit Mode", true, true, true, true, false, true, true}},
            {"addText admin", {true, true, true, "Edit Mode", true, false, true, true, true, false, true}},
            {"admin cancel", {false, false, false, "Read Only Mode", false, false, false, false, false, false, true}},
            {"addText admin cancel",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, true}},
            {"admin save", {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"admin edit save",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            {"admin addText", {true, true, false, "Edit Mode", true, false, true, true, true, false, true}},
            {"addText focusShortcuts",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
            // Cancel leaves the admin memo as Edit made it.
            {"select:Alpha edit focusReminders",
             {false, false, false, "Read Only Mode", false, false, false, false, false, true, false}},
            {"focusShortcuts",
             {false, false, false, "Read Only Mode", false, false, false, false, false, false, false}},
        };
        // Each case gets its own window on a freshly written sample, since the states build on
        // what went before and would otherwise leak from one case into the next.
        for (const Case& c : cases) {
            const QString commands = QString::fromLatin1(c.commands);
            auto window = openSample();
            for (const QString& command : commands.split(' ', Qt::SkipEmptyParts))
                run(*window, command);
            checkLook(*window, c.look, commands);
            // checkLook() returns early on a failure without ending this test. Stopping here keeps
            // the report to the first case that went wrong.
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(m_platform->dialogs.errors().isEmpty(), c.commands);
        }
    }

    // Starts from a weekly reminder so that the reminder and recurrence fields are filled, then
    // runs one of the three Add commands and looks for anything left over. A leftover field could
    // be stored with the new item.
    void addCommandsClearTheItemAndTheSelectionFields() {
        const char* commands[] = {"addText", "addImage", "addReminder"};
        for (const char* command : commands) {
            auto window = openSample();
            MainWindowTestAccess& w = *window;
            run(w, "reminder:Weekly");
            // The one field that an Add must leave alone; the value is a marker that the check
            // further down looks for.
            w.selection().pendingDue = "kept";
            run(w, command);
            QCOMPARE(w.ShortcutName->text(), QString());
            // The placeholder is shown, never the editor's text.
            QCOMPARE(EditorText::text(w.CopyText), QString());
            QCOMPARE(w.CopyText->placeholderText(),
                     qstrcmp(command, "addImage") == 0 ? QString() : ItemEditor::PlaceholderText);
            // Walks over pointers to the fields, so a new selection field that an Add has to clear
            // needs to be added to this list by hand.
            for (const QString* field :
                 {&w.selection().shortcutName, &w.selection().shortcutText, &w.selection().reminderName,
                  &w.selection().reminderText, &w.selection().reminderDue, &w.selection().recurKind,
                  &w.selection().recurDay, &w.selection().recurRest})
                QVERIFY2(field->isEmpty(), command);
            QCOMPARE(w.selection().pendingDue, QStringLiteral("kept"));
            QVERIFY(!w.Expire->isChecked());
            QVERIFY(!w.ExpTime->isChecked());
            // An unticked date picker still holds a date: it has to start from today by the
            // scripted clock, not from the due of the reminder shown before.
            QCOMPARE(w.Expire->date(), QDate(2026, 3, 2));
            QCOMPARE(w.Label2->text(), QString::fromLatin1(qstrcmp(command, "addReminder") == 0 ? "Reminder Name:  "
                                                                                                : "Shortcut Name:  "));
        }
    }

    // First cancels with nothing selected, then with an item selected and its text changed. The
    // stored text has to return in the second case, and the file must be the same to the byte
    // after both.
    void cancelShowsTheSelectedOrFirstShortcutAndWritesNothing() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        const QByteArray before = readBytes(copyIni());
        run(w, "addText");
        run(w, "cancel");
        // The first shortcut means first in the list, not in the file: the sample stores "beta"
        // ahead of "Alpha", but the list sorts them.
        QCOMPARE(selectedText(w.Shortcut), QStringLiteral("Alpha"));
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Alpha"));
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));

        run(w, "select:beta");
        run(w, "edit");
        EditorText::setText(w.CopyText, "changed");
        run(w, "cancel");
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("Second"));
        QCOMPARE(w.Panel15->height(), 94);
        QCOMPARE(readBytes(copyIni()), before);
    }

    // Cancel normally goes on to show a shortcut. With none to show it must still clear both flags
    // and the label, or the window would be stuck in the edit.
    void cancelWithNoShortcutsStillLeavesTheEdit() {
        writeBytes(copyIni(), "[Placement]\nTop=10\n");
        auto window = openWindow();
        run(*window, "addReminder");
        run(*window, "cancel");
        QVERIFY(!window->editMode);
        QVERIFY(!window->addPending);
        QCOMPARE(window->Label1->text(), QStringLiteral("Read Only Mode"));
    }

    // The keys go straight to each field, so it is the read-only state that has to stop them. This
    // complements checkLook(), which reads the flags but types nothing.
    void readOnlyEditorRefusesTyping() {
        auto window = openSample();
        run(*window, "select:Alpha");
        window->CopyText->setFocus();
        QTest::keyClicks(window->CopyText, "xyz");
        QCOMPARE(EditorText::text(window->CopyText), QStringLiteral("First"));
        window->ShortcutName->setFocus();
        QTest::keyClicks(window->ShortcutName, "xyz");
        QCOMPARE(window->ShortcutName->text(), QStringLiteral("Alpha"));
    }

    // Rename: F2 starts Edit with the name selected; typing replaces it and Enter saves, moving the
    // item with its text, due and recurrence to the new name, the old line gone, the row selected
    // under its new name. Onto another item's name it asks first, as an Add does.
    void renameFromTheKeyboardMovesTheItem() {
        // The first half renames a weekly reminder and checks that due and weekdays move with it.
        // The second half runs into a taken name, answers No, and then saves a mere change of
        // case.
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        select(w.Reminder, "Weekly");
        QTest::keyClick(w.Reminder, Qt::Key_F2);
        QVERIFY(w.editMode);
        QVERIFY(w.ShortcutName->hasFocus());
        QVERIFY(!w.ShortcutName->isReadOnly());
        QCOMPARE(w.ShortcutName->selectedText(), QStringLiteral("Weekly"));
        QTest::keyClicks(w.ShortcutName, "Gym days");
        QTest::keyClick(w.ShortcutName, Qt::Key_Return);
        QVERIFY(!w.editMode);
        QVERIFY(!store().hasKey("Reminder", "Weekly"));
        QCOMPARE(store().readString("Reminder", "Gym days"),
                 QStringLiteral("Week~3/2/2026 9:00:00 AM~Daily~Monday~Friday~"));
        QVERIFY(!rows(w.Reminder).contains("Weekly"));
        QCOMPARE(selectedText(w.Reminder), QStringLiteral("Gym days"));
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Gym days"));

        select(w.Shortcut, "beta");
        QTest::keyClick(w.Shortcut, Qt::Key_F2);
        QTest::keyClicks(w.ShortcutName, "ALPHA");
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::No);
        QTest::keyClick(w.ShortcutName, Qt::Key_Return);
        // "ALPHA" collides with "Alpha", so names are compared without regard to case. The
        // question quotes the name as typed. After No both stored items are unchanged and the edit
        // stays open for another name.
        QCOMPARE(m_platform->dialogs.questions(), QStringList{"An item named 'ALPHA' exists. Replace it?"});
        QVERIFY(w.editMode);
        QCOMPARE(store().readString("ShortcutItems", "beta"), QStringLiteral("Second~~"));
        QCOMPARE(store().readString("ShortcutItems", "Alpha"), QStringLiteral("First~~"));
        // A new spelling of its own name only: no question, the item kept.
        w.ShortcutName->setText("Beta");
        w.SaveButton->click();
        // Searching without regard to case would also find an old "beta" line left beside the new
        // one; exactly one key in the new spelling may remain.
        QCOMPARE(store().sectionKeys("ShortcutItems").filter("beta", Qt::CaseInsensitive), QStringList{"Beta"});
        QCOMPARE(store().readString("ShortcutItems", "Beta"), QStringLiteral("Second~~"));
        QCOMPARE(selectedText(w.Shortcut), QStringLiteral("Beta"));
    }

    // The font name box is made when the formatting bar first shows, and is then the bar's first
    // control, named, filled and wired as if it had been there from the start.
    void fontNameBoxComesWithTheBar_data() {
        // The bar can first appear through Edit or through an Add, and the box has to be there
        // either way.
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("edit") << QStringList{"select:Alpha", "edit"};
        QTest::newRow("add") << QStringList{"addText"};
    }
    void fontNameBoxComesWithTheBar() {
        QFETCH(QStringList, commands);
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        QVERIFY(w.Panel18->isHidden());
        for (const QString& command : commands)
            run(w, command);
        QVERIFY(w.Panel18->isVisible());
        auto* box = w.Panel18->findChild<QFontComboBox*>(QStringLiteral("JvFontComboBox1"));
        QVERIFY(box != nullptr);
        QCOMPARE(box, w.fontNameBoxShown());
        QCOMPARE(box, w.fontNameBox());
        QVERIFY(box->isVisible());
        QCOMPARE(box->accessibleName(), QStringLiteral("Font Name"));
        QVERIFY(box->count() > 0);
        // The child order shows where the box was put: although it is made later than the others,
        // it must come first among the panel's direct children.
        const QList<QWidget*> controls = w.Panel18->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.first(), box);
        QVERIFY(box->x() < w.ComboBox1->x());
        // The box contains widgets of its own that also take part in the focus chain. They are
        // skipped, so that the comparison is with the next control a user would reach by Tab.
        QWidget* next = box->nextInFocusChain();
        while (box->isAncestorOf(next))
            next = next->nextInFocusChain();
        QCOMPARE(next, w.ComboBox1);
        // Choosing a family styles the editor through the box's handler.
        QString family;
        // Looks for a family other than the current one, because setting the same font again would
        // change nothing and the handler would not run.
        for (int i = 0; i < box->count() && family.isEmpty(); ++i)
            if (box->itemText(i) != box->currentText())
                family = box->itemText(i);
        if (family.isEmpty())
            SNIPDOCK_SKIP(QStringLiteral("only one font family installed"));
        w.CopyText->selectAll();
        box->setCurrentFont(QFont(family));
        // Compared with what the box reports after the change and not with the name asked for, so
        // a family that the box resolves to a slightly different name doesn't fail the test.
        QCOMPARE(w.CopyText->currentCharFormat().fontFamilies().toStringList(),
                 QStringList{box->currentFont().family()});
    }

    // The editor is given a font of its own before Edit, and the boxes have to take over its
    // family and size. All text is selected on purpose: if filling the boxes ran their handlers,
    // the whole text would be restyled and its HTML would differ.
    void editLoadsTheFormattingBarFromTheEditorFont() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "select:Alpha");
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(14);
        w.CopyText->setFont(font);
        w.CopyText->selectAll();
        const QString look = w.CopyText->document()->toHtml();
        run(w, "edit");
        QCOMPARE(w.fontNameBoxShown()->currentFont().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("14"));
        QCOMPARE(w.ColorBox1->currentText(), QStringLiteral("Black"));
        // Loading the boxes restyles nothing: the text keeps its look.
        QCOMPARE(w.CopyText->document()->toHtml(), look);
    }

    void addMenuOpensBelowTheAddButton() {
        auto window = openWindow();
        // Room on the small offscreen screen, so the menu is not pushed back onto it.
        window->move(0, 0);
        window->NewButton->click();
        QTRY_VERIFY(window->PopupMenu5->isVisible());
        // The menu belongs at the button's lower edge, 35 pixels in from its left. The button's
        // position is relative to Panel1, so that panel has to do the conversion to screen
        // coordinates.
        const QPoint expected = window->Panel1->mapToGlobal(
            QPoint(window->NewButton->x() + 35, window->NewButton->y() + window->NewButton->height()));
        QCOMPARE(window->PopupMenu5->pos(), expected);
        window->PopupMenu5->hide();
    }

    // Opening and closing the Add menu moves the focus to and from the list, and a focus on the
    // list can end an Add. The test plays that sequence and expects the Add to survive it.
    void menuClosingDoesNotCancelTheAdd() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "select:Alpha");
        w.Shortcut->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(w.Shortcut->hasFocus());
        w.NewButton->click();
        QTRY_VERIFY(w.PopupMenu5->isVisible());
        w.Reminder1->trigger();
        w.PopupMenu5->hide();
        // The new item's name takes the typing, not the list the Add left.
        QTRY_VERIFY(w.ShortcutName->hasFocus());
        // Sent to whichever widget has the focus, not to the name field by name, so the text
        // arrives there only if the focus is really where a user's typing would go.
        QTest::keyClicks(QApplication::focusWidget(), "Dentist");
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Dentist"));
        QVERIFY(w.addPending);
        // A menu closing over the list hands the focus back to it: that is no leaving of the Add.
        w.Shortcut->setFocus(Qt::PopupFocusReason);
        QTRY_VERIFY(w.Shortcut->hasFocus());
        QVERIFY(w.addPending);
        QCOMPARE(w.Label1->text(), QStringLiteral("Edit Mode"));
    }

    // The placeholder is shown by the empty editor and never becomes part of the text, however the
    // editor got the focus (a click, Tab through the hidden memo); what was typed survives a Tab.
    void thePlaceholderIsNeverPartOfTheText() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        for (const char* add : {"addText", "addReminder"}) {
            run(w, add);
            QCOMPARE(w.CopyText->placeholderText(), ItemEditor::PlaceholderText);
            w.CopyText->setFocus();
            // Moves to the end of the document first: if the placeholder were real text, the "!"
            // would land behind it and the comparison would show both.
            QTest::keyClick(w.CopyText, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(w.CopyText, "!");
            QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("!"));
            if (qstrcmp(add, "addText") != 0)
                continue; // a reminder's name is followed by its due row
            w.ShortcutName->setFocus();
            QTest::keyClick(w.ShortcutName, Qt::Key_Tab);
            QTRY_VERIFY(w.CopyText->hasFocus());
            QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("!"));
        }
        run(w, "cancel");
        QCOMPARE(w.CopyText->placeholderText(), QString());

        run(w, "select:Alpha");
        run(w, "edit");
        // Focus given to CopyText2 has to pass on to the editor without changing its text, this
        // time in an Edit of an existing item.
        w.CopyText2->setFocus();
        QTRY_VERIFY(w.CopyText->hasFocus());
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("First"));
    }

    // Covers the name field's side of the Undo button: what one press takes back, that a second
    // press takes back nothing more, and which events disable the button.
    void undoRevertsTheNameOnceAndSaveDisablesIt() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "addText");
        w.ShortcutName->setFocus();
        QTRY_VERIFY(w.ShortcutName->hasFocus());
        QTest::keyClicks(w.ShortcutName, "Start");
        // Moving the cursor separates the two pieces of typing for the line edit's history. The
        // field then holds "YStart", and one undo removes the "Y" alone.
        QTest::keyClick(w.ShortcutName, Qt::Key_Home);
        QTest::keyClicks(w.ShortcutName, "Y");
        QVERIFY(w.UndoButton->isEnabled());
        w.UndoButton->click();
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Start"));
        QVERIFY(w.UndoButton->isEnabled());
        // The history is gone: a second press does nothing until the name is edited again.
        w.UndoButton->click();
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Start"));

        // A change of the name while another control has the focus disables it.
        w.Shortcut->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!w.ShortcutName->hasFocus());
        w.ShortcutName->setText("Other");
        QVERIFY(!w.UndoButton->isEnabled());

        // Save disables it in every state, also when there is nothing to save.
        for (const char* command : {"save", "addText"}) {
            // Switched on by hand, so the check after Save sees it being disabled and not a button
            // that was off already.
            w.UndoButton->setEnabled(true);
            if (qstrcmp(command, "addText") == 0) {
                run(w, command);
                w.ShortcutName->setText("Done");
            }
            w.SaveButton->click();
            QVERIFY2(!w.UndoButton->isEnabled(), command);
        }
    }

    // The text becomes "FirstX" and then "YFirstX". One press gives "FirstX"; the second must
    // leave it so, although the typed "X" would still be there to undo if the history had been
    // kept.
    void undoOfTheEditorEmptiesItsHistory() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "select:Alpha");
        run(w, "edit");
        w.CopyText->setFocus();
        QTRY_VERIFY(w.CopyText->hasFocus());
        QTest::keyClick(w.CopyText, Qt::Key_End);
        QTest::keyClicks(w.CopyText, "X");
        QTest::keyClick(w.CopyText, Qt::Key_Home);
        QTest::keyClicks(w.CopyText, "Y");
        w.UndoButton->setEnabled(true);
        w.UndoButton->click();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("FirstX"));
        w.UndoButton->click();
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("FirstX"));
    }

    // ---- Admin view ----------------------------------------------------------------------

    void adminSaveWithoutEditWritesTheFileBackUnchanged() {
        // A scrambled "_" is a no-break space; a memo read back as plain text would make it a blank.
        const QByteArray bytes = QStringLiteral("[User]\r\nUsername=someone\r\n[ShortcutItems]\r\n"
                                                "Secret=a\u00A0b\u00A0c~~\r\nPlain=text~~\r\n")
                                     .toUtf8();
        writeBytes(copyIni(), bytes);
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        run(w, "admin");
        QVERIFY(w.Memo1->toPlainText().startsWith("[User]\nUsername=someone"));
        // The bytes to compare with are read once the admin view is open, so only the effect of
        // the Save itself is measured.
        const QByteArray loaded = readBytes(copyIni());
        w.SaveButton->click();
        QCOMPARE(readBytes(copyIni()), loaded);
        QVERIFY(!w.Panel3->isHidden());
        // The list is back in its sorted order, "Plain" before "Secret", though the file holds
        // them the other way round.
        QCOMPARE(rows(w.Shortcut), (QStringList{"Plain", "Secret"}));
    }

    // The memo replaces everything: sections it doesn't mention are gone, which empties the
    // reminder list. Its line feeds are written as CRLF, and its order is kept in the file while
    // the lists show "Eta" before "Zeta".
    void adminEditSaveWritesTheMemoAsTheWholeFile() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "admin");
        run(w, "edit");
        QVERIFY(!w.Memo1->isReadOnly());
        w.Memo1->setPlainText("[ShortcutItems]\nZeta=Last~~\nEta=Middle~~\n");
        w.SaveButton->click();
        QCOMPARE(readBytes(copyIni()), QByteArray("[ShortcutItems]\r\nZeta=Last~~\r\nEta=Middle~~\r\n"));
        QCOMPARE(rows(w.Shortcut), (QStringList{"Eta", "Zeta"}));
        QVERIFY(rows(w.Reminder).isEmpty());
        // The first shortcut is shown, not an empty pane.
        QCOMPARE(selectedText(w.Shortcut), QStringLiteral("Eta"));
        QCOMPARE(EditorText::text(w.CopyText), QStringLiteral("Middle"));
        QVERIFY(!w.Panel3->isHidden());
        QCOMPARE(w.Label1->text(), QStringLiteral("Read Only Mode"));
    }

    // The same refusal as for an item, here with the whole file at stake: the memo is the only
    // place that holds the user's text, so the admin view has to stay open and editable until a
    // Save succeeds.
    void refusedAdminWriteKeepsTheMemoEditable() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "admin");
        run(w, "edit");
        w.Memo1->setPlainText("[ShortcutItems]\nOnly=One~~");
        AppDir::setOverride(QStringLiteral("/proc"));
        w.SaveButton->click();
        // Back to the test's directory ahead of the checks, and also so that the second Save below
        // can succeed.
        AppDir::setOverride(m_dir->path());
        QCOMPARE(m_platform->dialogs.errors(), QStringList{"Unable to write to /proc/copy.ini"});
        QVERIFY(w.Panel3->isHidden());
        QVERIFY(!w.Memo1->isReadOnly());
        QVERIFY(w.editMode);
        w.SaveButton->click();
        QCOMPARE(rows(w.Shortcut), QStringList{"Only"});
    }

    void adminOnAnUnreadableFileReportsAndStillShowsTheAdminView() {
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        w.Memo1->setPlainText("as it was");
        QVERIFY(QFile::remove(copyIni()));
        // A directory in the file's place can't be read as a file by anyone, whatever rights the
        // test runs with, which makes the failure dependable.
        QVERIFY(QDir(m_dir->path()).mkdir("copy.ini"));
        run(w, "admin");
        QCOMPARE(m_platform->dialogs.errors().size(), 1);
        QVERIFY(w.Panel3->isHidden());
        QVERIFY(w.editMode);
        // The text set above serves as a marker: a failed load must not empty the memo, nor switch
        // the hints to those of the admin file, as the next check shows.
        QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("as it was"));
        QCOMPARE(w.EditButton->toolTip(), QStringLiteral("Edit Selected Shortcut or Reminder (Ctrl+E)"));
    }

    // ---- Recurrence boxes and the pattern dialog -------------------------------------------

    void dailyOpensAFreshPatternDialog() {
        // Ticks the weekly box twice, with an untick between. Both times the dialog has to open
        // without any weekday ticked, although Wednesday was accepted the first time.
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        run(w, "addReminder");
        // Both other boxes are set by code, so that they are seen to lose their ticks through the
        // click on the weekly box.
        w.MonthlyCheck->setChecked(true);
        w.YearlyCheck->setChecked(true);
        QString caption;
        bool ownDaily = false;
        clickBox(w.DailyCheck, [&](RecurrenceDialog* dialog) {
            caption = dialog->findChild<QGroupBox*>("GroupBox1")->title();
            ownDaily = dialog->findChild<QCheckBox*>("DailyCheck")->isChecked();
            QCOMPARE(dialog->weekdaysChecked(), (std::array<bool, 7>{}));
            tickAndPress(dialog, {"Wednesday"}, "BitBtn1");
        });
        QCOMPARE(caption, QStringLiteral("Recurrence Pattern  [Daily / Weekly]"));
        QVERIFY(ownDaily);
        QVERIFY(w.DailyCheck->isChecked());
        QVERIFY(!w.MonthlyCheck->isChecked());
        QVERIFY(!w.YearlyCheck->isChecked());
        // The part in brackets belongs to the open dialog only; once it has closed, the title is
        // back to the plain form.
        QCOMPARE(w.recurrenceDialog()->findChild<QGroupBox*>("GroupBox1")->title(),
                 QStringLiteral("Recurrence Pattern"));
        // The weekdays count from Monday at 0, so index 2 is Wednesday. After OK the dialog keeps
        // the choice, where the caller can still read it.
        QVERIFY(w.recurrenceDialog()->weekdaysChecked()[2]);

        // Unchecking opens nothing; checking again gives a dialog with no weekday ticked.
        clickBox(w.DailyCheck);
        QVERIFY(!w.DailyCheck->isChecked());
        std::array<bool, 7> ticked{};
        // Starts with every day ticked, so the comparison at the end can pass only if the dialog
        // really opened and reported none.
        ticked.fill(true);
        clickBox(w.DailyCheck, [&](RecurrenceDialog* dialog) {
            ticked = dialog->weekdaysChecked();
            dialog->findChild<QPushButton*>("BitBtn1")->click();
        });
        QCOMPARE(ticked, (std::array<bool, 7>{}));
    }

    void yearlyAndMonthlyUncheckTheOthers_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("yearly") << "Yearly";
        QTest::newRow("monthly") << "Monthly";
    }

    // One body for both boxes: the row decides which is clicked and which is the bystander. The
    // weekly box is ticked through its dialog first, so the click has two ticks to remove.
    void yearlyAndMonthlyUncheckTheOthers() {
        QFETCH(QString, box);
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        run(w, "addReminder");
        clickBox(w.DailyCheck, [](RecurrenceDialog* dialog) { tickAndPress(dialog, {"Monday"}, "BitBtn1"); });
        QCheckBox* clicked = box == "Yearly" ? w.YearlyCheck : w.MonthlyCheck;
        QCheckBox* other = box == "Yearly" ? w.MonthlyCheck : w.YearlyCheck;
        other->setChecked(true);
        clickBox(clicked); // no dialog may open
        QVERIFY(clicked->isChecked());
        QVERIFY(!w.DailyCheck->isChecked());
        QVERIFY(!other->isChecked());
        // Unchecking it again changes nothing else.
        clickBox(clicked);
        QVERIFY(!clicked->isChecked());
        QVERIFY(!w.DailyCheck->isChecked());
    }

    // Boxes ticked in an edit that was cancelled never reach another item: showing a reminder
    // ticks the box of its own recurrence, showing a shortcut none.
    void boxesFollowTheItemShown() {
        // Yearly is ticked in an Add that is then cancelled. If that tick stayed, it would show on
        // "Bills", which is monthly, and could be saved with it. A shortcut has neither recurrence
        // nor due, so all of it must be unticked there.
        auto window = openSample();
        MainWindowTestAccess& w = *window;
        run(w, "addReminder");
        clickBox(w.YearlyCheck);
        run(w, "cancel");
        run(w, "reminder:Bills");
        QVERIFY(!w.YearlyCheck->isChecked());
        QVERIFY(w.MonthlyCheck->isChecked());
        run(w, "select:Alpha");
        QVERIFY(!w.MonthlyCheck->isChecked());
        QVERIFY(!w.DailyCheck->isChecked());
        QVERIFY(!w.Expire->isChecked());
    }
};

// Provides a main() with a QApplication, which the widgets need, and runs the private slots above.
// The .moc file has to be included here because a class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(EditingTests)
#include "tst_editing.moc"
