// Click sequences that once corrupted copy.ini or lost what the user typed, each run through the
// real window and checked against the exact lines of the item sections afterwards.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "platform/Scripted.h"
#include "spell/SpellCheckerWindow.h"
#include "spell/SuggestionDialog.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Stored form of an item: the name, then fields closed by a tilde. A shortcut keeps its text and
// an empty second field; a reminder puts a date there, and a repeating one adds the word Daily and
// its weekdays.
const QStringList kShortcuts = {"Alpha=First~~", "beta=Second~~"};
const QStringList kReminders = {"Call=Ring~3/5/2026 9:00:00 AM~",
                                "Weekly=Gym~3/2/2026 7:00:00 AM~Daily~Monday~Friday~"};

// A text with the characters plain-text conversion loses: a no-break space and a CR LF.
const QString kExactText = QString::fromUtf16(u"I recieve\u00A0mail\r\nnow");
// Differs from kExactText only in the corrected word, so a comparison also shows whether the
// no-break space and the CR LF survived.
const QString kExactCorrected = QString::fromUtf16(u"I receive\u00A0mail\r\nnow");

// Takes the list by value, so appending a line leaves the shared constant as it was.
QStringList withLine(QStringList lines, const QString& line) {
    lines << line;
    return lines;
}

} // namespace

// Runs data rows of named steps against a real window on a scripted platform. init() prepares the
// fixture and clock, openWith() writes copy.ini and opens the window, run() turns one step into
// clicks or keys, and the test slot then compares the stored sections, the dialogs shown and the
// window state with the row.
class FaultSequenceTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<MainWindowTestAccess> m_window;
    // Result of the last close() call; stays false in a sequence without a "close" step.
    bool m_closed = false;

    // The file has to exist before the window opens, because the window starts from it. Timer1 is
    // stopped so that its timeouts cannot act while run() processes events between steps.
    void openWith(const QString& shortcutSection) {
        writeBytes(copyIni(), copyIniWith(kShortcuts, kReminders, shortcutSection).toUtf8());
        m_window = openWindow();
        m_window->Timer1->stop();
    }

    // Takes the first suggestion for every flagged word, then closes the checker.
    void spellCheck() {
        MainWindowTestAccess& w = *m_window;
        // The timer is local and started before the click, so it can act only while click() is
        // running an event loop of its own. It ends with this function.
        QTimer driver;
        connect(&driver, &QTimer::timeout, &w, [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            // An open suggestion dialog goes first, one change per tick. The return matters
            // because the click may close windows, which leaves the widget list out of date.
            for (QWidget* top : windows) {
                if (auto* dialog = qobject_cast<SuggestionDialog*>(top); dialog && dialog->isVisible()) {
                    dialog->findChild<QPushButton*>(QStringLiteral("btnChange"))->click();
                    return;
                }
            }
            // Reached only when no suggestion dialog is visible. The checker is cancelled once its
            // Panel1 shows, which lets the click on SpellCheck return.
            for (QWidget* top : windows) {
                auto* checker = qobject_cast<SpellCheckerWindow*>(top);
                if (checker && checker->isVisible() && checker->findChild<QFrame*>("Panel1")->isVisible())
                    checker->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            }
        });
        driver.start(10);
        w.SpellCheck->click();
    }

    // A missing row fails the test but leaves only this function, so the caller has to look at
    // currentTestFailed(). Menus opened by the click are hidden, since later steps trigger their
    // actions directly.
    void clickRow(ListBox* list, const QString& name, Qt::MouseButton button) {
        const QModelIndex found = shownRow(list, name);
        QVERIFY2(found.isValid(), qPrintable(name));
        QTest::mouseClick(list->viewport(), button, {}, rowCentre(list, found));
        for (QMenu* menu : m_window->findChildren<QMenu*>())
            menu->hide();
    }

    void run(const QString& step) {
        MainWindowTestAccess& w = *m_window;
        // Everything after the first colon, spaces included: "type: more" gives " more", which
        // turns "First" into "First more". A step without a colon gives an empty argument.
        const QString arg = step.section(':', 1);
        if (step.startsWith("shortcut:"))
            clickRow(w.Shortcut, arg, Qt::LeftButton);
        else if (step.startsWith("reminder:"))
            clickRow(w.Reminder, arg, Qt::LeftButton);
        else if (step.startsWith("rightclick:"))
            clickRow(w.Reminder, arg, Qt::RightButton);
        else if (step == "edit")
            w.EditButton->click();
        else if (step == "save")
            w.SaveButton->click();
        else if (step == "cancel")
            w.CancelButton->click();
        else if (step == "delete")
            w.DeleteButton->click();
        else if (step == "series" || step == "occurrence") {
            // The delete step on a reminder leaves the choice to this menu. It is hidden and the
            // chosen action triggered directly, so no popup stays open for the next step.
            w.PopupMenu6->hide();
            (step == "series" ? w.Delete1 : w.DeleteOccurrence1)->trigger();
        } else if (step == "addText")
            w.ext1->trigger();
        else if (step == "addReminder")
            w.Reminder1->trigger();
        else if (step.startsWith("name:")) {
            QTest::mouseClick(w.ShortcutName, Qt::LeftButton);
            QTest::keyClicks(w.ShortcutName, arg);
        } else if (step.startsWith("type:")) {
            // The click gives the editor focus but also moves the cursor, so Ctrl+End follows to
            // make the typed text land after what is already there.
            QTest::mouseClick(w.CopyText->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
            QTest::keyClick(w.CopyText, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(w.CopyText, arg);
        } else if (step.startsWith("keys:")) {
            // Typed wherever the focus is.
            QTest::keyClicks(QApplication::focusWidget(), arg);
        } else if (step == "paste exact")
            EditorText::setText(w.CopyText, kExactText);
        else if (step == "tab")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (step == "date")
            QTest::mouseClick(w.Expire->checkBox(), Qt::LeftButton);
        else if (step == "yearly")
            QTest::mouseClick(w.YearlyCheck, Qt::LeftButton, {}, QPoint(6, w.YearlyCheck->height() / 2));
        else if (step == "snooze")
            w.N15Minutes1->trigger();
        else if (step == "undo")
            w.UndoButton->click();
        else if (step == "spell")
            spellCheck();
        else if (step.startsWith("answer:"))
            m_platform->dialogs.answers.enqueue(arg == "yes" ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        else if (step == "unwritable")
            AppDir::setOverride(QStringLiteral("/proc")); // nobody may create files there, not even root
        else if (step == "close") {
            // Ends the /proc override set by "unwritable", so that step needs a later "close" in
            // the same sequence.
            m_closed = w.close();
            AppDir::setOverride(m_dir->path());
        } else
            QFAIL(qPrintable("unknown step " + step));
        // Delivers pending events, so the next step meets the window in its settled state.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Fixes language and locale for the whole run, so that locale-dependent text does not follow
    // the settings of the machine.
    void initTestCase() {
        qputenv("LANGUAGE", "");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Runs before each data row. The clock stands at Monday, 2 March 2026, 9:00, two hours after
    // the Weekly reminder was due and three days before Call. m_closed is reset because all rows
    // share this object.
    void init() {
        startFixture();
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        m_closed = false;
    }

    // The window goes first, while the fixture it was opened in still exists.
    void cleanup() {
        m_window.reset();
        endFixture();
    }

    void sequencesWriteTheItemOnScreen_data() {
        QTest::addColumn<QString>("deletedLine"); // a [Shortcut] section line to start with
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shortcuts"); // [ShortcutItems] afterwards, line by line
        QTest::addColumn<QStringList>("reminders"); // [Reminder] afterwards
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("editMode"); // afterwards; the mode label agrees

        const QStringList none;
        // The scripted clock's 9:00 plus the fifteen minutes of the snooze action.
        const QString snoozed = DateTimeText::defaultForm(QDateTime(QDate(2026, 3, 2), QTime(9, 15)));

        QTest::newRow("1 reminder, then a shortcut edited and saved")
            << "" << QStringList{"reminder:Call", "shortcut:Alpha", "edit", "type: more", "save"}
            << QStringList{"Alpha=First more~~", "beta=Second~~"} << kReminders << none << none << false;
        QTest::newRow("2 reminder, then shortcut B deleted")
            << "" << QStringList{"reminder:Call", "shortcut:beta", "delete"} << QStringList{"Alpha=First~~"}
            << kReminders << none << none << false;
        // Both sections must end as they began: the deletion takes the newly saved reminder, not
        // the shortcut selected earlier.
        QTest::newRow("3 shortcut A, a reminder added and saved, then deleted")
            << "" << QStringList{"shortcut:Alpha", "addReminder", "name:Call Bob", "date", "save", "delete", "series"}
            << kShortcuts << kReminders << none << none << false;
        QTest::newRow("4a right-click a reminder while a shortcut is on screen, snooze")
            << "" << QStringList{"shortcut:Alpha", "rightclick:Call", "snooze"} << kShortcuts << kReminders << none
            << none << false;
        // The deletion applies to Weekly, not to the right-clicked Call. Weekly moves from Monday
        // 3/2 to Friday 3/6, and Monday goes to the back of its day list.
        QTest::newRow("4b right-click another reminder, Delete Occurrence")
            << "" << QStringList{"reminder:Weekly", "rightclick:Call", "delete", "occurrence"} << kShortcuts
            << QStringList{kReminders.at(0), "Weekly=Gym~3/6/2026 7:00:00 AM~Daily~Friday~Monday~"} << none << none
            << false;
        // Call must come out with its new time and no repeat fields, which shows that the
        // cancelled yearly tick did not carry over.
        QTest::newRow("5 a box ticked in a cancelled edit, then a one-off reminder snoozed")
            << "" << QStringList{"addReminder", "yearly", "cancel", "reminder:Call", "snooze"} << kShortcuts
            << QStringList{"Call=Ring~" + snoozed + "~", kReminders.at(1)} << none << none << false;
        QTest::newRow("6 Tab from the name field, then typing")
            << "" << QStringList{"addText", "name:Hello", "tab", "keys:World", "save"}
            << withLine(kShortcuts, "Hello=World~~") << kReminders << none << none << false;
        // Names match regardless of case. After No the stored lines are untouched and the window
        // stays in edit mode, so the typed text is not lost.
        QTest::newRow("7a Add with a stored name, answered No")
            << "" << QStringList{"addText", "name:ALPHA", "type: new", "answer:no", "save"} << kShortcuts << kReminders
            << QStringList{"An item named 'ALPHA' exists. Replace it?"} << none << true;
        // After Yes the line keeps its place and its stored spelling, Alpha, and only the text
        // changes. That text starts with a space, hence encodeText().
        QTest::newRow("7b Add with a stored name, answered Yes")
            << "" << QStringList{"addText", "name:ALPHA", "type: new", "answer:yes", "save"}
            << QStringList{"Alpha=" + ItemValue::encodeText(" new") + "~~", "beta=Second~~"} << kReminders
            << QStringList{"An item named 'ALPHA' exists. Replace it?"} << none << false;
        // The answer is queued before "close" because the question comes up during that call. The
        // failed write is reported, and Yes still lets the window close.
        QTest::newRow("8 closing with copy.ini not writable")
            << "" << QStringList{"shortcut:Alpha", "unwritable", "answer:yes", "close"} << kShortcuts << kReminders
            << QStringList{"The window placement could not be saved. Close without saving it?"}
            << QStringList{"Unable to write to /proc/copy.ini"} << false;
        QTest::newRow("9 Undo of a change to the item text")
            << "" << QStringList{"shortcut:Alpha", "edit", "type:X", "undo", "save"} << kShortcuts << kReminders << none
            << none << false;
        // The unreadable count stops the deletion with an error, and beta stays in the file.
        QTest::newRow("10 a count of deletions that is no number")
            << "Deleted=many" << QStringList{"shortcut:beta", "delete"} << kShortcuts << kReminders << none
            << QStringList{"'many' is not a valid integer value"} << false;
        QTest::newRow("11 a spell-check correction")
            << "" << QStringList{"addText", "name:Exact", "paste exact", "spell", "save"}
            << withLine(kShortcuts, "Exact=" + ItemValue::composeShortcut(kExactCorrected)) << kReminders << none
            << none << false;
    }

    void sequencesWriteTheItemOnScreen() {
        QFETCH(QString, deletedLine);
        QFETCH(QStringList, steps);
        openWith(deletedLine);
        // A failed check inside run() returns only from run(), so the loop tests for failure
        // itself and does not click on in a wrong state.
        for (const QString& step : steps) {
            run(step);
            if (QTest::currentTestFailed())
                return;
        }
        // Reads the file afresh, so the comparison covers what was written and not what the window
        // holds in memory.
        const IniFile store(copyIni());
        QTEST(store.sectionLines("ShortcutItems"), "shortcuts");
        QTEST(store.sectionLines("Reminder"), "reminders");
        QTEST(m_platform->dialogs.questions(), "questions");
        QTEST(m_platform->dialogs.errors(), "errors");
        // The conversion gives QTEST the same type as the column, which it needs for the
        // comparison.
        QTEST(bool(m_window->editMode), "editMode");
        QCOMPARE(m_window->Label1->text(),
                 m_window->editMode ? QStringLiteral("Edit Mode") : QStringLiteral("Read Only Mode"));
        // Holds both ways: a sequence with "close" must really have closed the window, and others
        // leave the flag false.
        QCOMPARE(m_closed, steps.contains("close"));
        // Whatever is selected is the item on screen.
        for (const ListBox* list : {m_window->Shortcut, m_window->Reminder})
            if (const QString selected = selectedText(list); !selected.isEmpty())
                QCOMPARE(selected, m_window->ShortcutName->text());
    }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(FaultSequenceTests)
#include "tst_faultsequences.moc"
