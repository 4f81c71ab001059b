// The due check, snooze and the delete commands, driven through the real window against a
// temporary data directory, a fixed clock, scripted dialogs and the real alert presenter.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "store/AppDir.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {} // namespace

// Each test writes a copy.ini, opens the window on it, works the window's own controls and
// actions, and then compares the file with what the widgets show. A stored value is a list of
// fields split by "~": the text, the due, the kind and then the weekdays, with dates in the form
// of the default locale. The due check never runs by itself here: openWith() stops its timer, and
// a test moves the scripted clock and calls tick() when it wants one.
class ReminderTests : public WindowTest {
    Q_OBJECT

    QString stored(const QString& section, const QString& key) const {
        // A new IniFile is made for each read, so the answer cannot come from an object filled
        // before the command under test ran.
        return IniFile(copyIni()).readString(section, key);
    }

    // A copy.ini with these shortcut and reminder lines ("key=value"), then the window on it.
    std::unique_ptr<MainWindowTestAccess> openWith(const QStringList& shortcuts, const QStringList& reminders,
                                                   const QString& shortcutSection = {}) {
        // The file has to be written before the window opens on it. shortcutSection is a raw line
        // for the [Shortcut] section, such as "Deleted=4".
        writeBytes(copyIni(), copyIniWith(shortcuts, reminders, shortcutSection).toUtf8());
        auto window = openWindow();
        // The tests tick the due check themselves.
        window->Timer1->stop();
        // The caller owns the window. Tests keep it in a local variable, so it is destroyed before
        // cleanup() ends the fixture.
        return window;
    }

    // The default locale belongs to the whole process and decides how dates are written: 3/4/2026
    // 9:00:00 AM under en_US is 04.03.2026 09:00:00 under de_DE.
    static void setLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }

    // One tick of the due-check timer, as its timeout runs it.
    static void tick(MainWindowTestAccess& w) {
        guarded([&] { w.checkDue(); });
    }

private Q_SLOTS:
    // Runs before every test and every data row. The clock is set after startFixture(), and at()
    // without a time means 9:00:00, which is why a one-hour snooze in a test that keeps this clock
    // gives 10:00:00.
    void init() {
        setLocale("en_US");
        startFixture();
        m_platform->clock.set(at(2026, 3, 2));
    }

    // Qt Test calls this after a failed test as well, so a German data row cannot leave its locale
    // to the next test.
    void cleanup() {
        endFixture();
        setLocale("en_US");
    }

    // ---- Due check -------------------------------------------------------------------------

    void dueCheckAnnouncesDueRemindersInListOrder() {
        // Due means at or before now, to the second: at 9:00:00 the reminder for 9:00:00 is
        // announced and the one for 9:00:01 is not.
        m_platform->clock.set(at(2026, 3, 2, 9, 0, 0));
        auto w = openWith({}, {"Later=Not yet~3/2/2026 9:00:01 AM~", "Now=Exactly now~3/2/2026 9:00:00 AM~",
                               "Earlier=Gone by~3/2/2026 8:00:00 AM~Daily~Monday~"});
        AlertPresenter presenter(m_dir->path());
        w->setAlertPresenter(&presenter);
        // The list is ordered by due, not by place in the file or by name: 8:00:00, 9:00:00,
        // 9:00:01. The alerts below must come in this order too.
        QCOMPARE(rows(w->Reminder), (QStringList{"Earlier", "Now", "Later"}));

        tick(*w);
        const QList<DesktopAlertPopup*> alerts = presenter.openAlerts();
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.at(0)->headerText(), QStringLiteral("Earlier"));
        QCOMPARE(alerts.at(0)->messageText(), QStringLiteral("Gone by"));
        QCOMPARE(alerts.at(1)->headerText(), QStringLiteral("Now"));
        QCOMPARE(alerts.at(1)->messageText(), QStringLiteral("Exactly now"));
        // One sound for each reminder announced.
        QCOMPARE(m_platform->sound.played.size(), 2);
        QVERIFY(m_platform->dialogs.errors().isEmpty());

        // Without a presenter the tick does nothing at all.
        w->setAlertPresenter(nullptr);
        tick(*w);
        QCOMPARE(presenter.alertCount(), 2);
    }

    void dueTimerSlowsDownOnceThePresenterHasBeenActive() {
        auto w = openWith({}, {});
        AlertPresenter presenter(m_dir->path());
        slowDueCheckOnceActive(presenter, *w->Timer1);
        w->setAlertPresenter(&presenter);
        // Milliseconds: ten seconds between checks at first, a minute once the presenter has been
        // active. openWith() stopped the timer, but a stopped QTimer still reports its interval.
        QCOMPARE(w->Timer1->interval(), 10000);
        presenter.show();
        presenter.activateWindow();
        // Activation comes from the window system some time after the request, so the interval may
        // be read only once it has arrived.
        QVERIFY(QTest::qWaitForWindowActive(&presenter));
        QCOMPARE(w->Timer1->interval(), 60000);
        // It stays there when the presenter goes away again.
        presenter.hide();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->Timer1->interval(), 60000);
    }

    // ---- Snooze ----------------------------------------------------------------------------

    void snoozeStoresTheNewDueCountingFromNow_data() {
        QTest::addColumn<QString>("entry"); // the menu entry's object name
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("value");   // stored before
        QTest::addColumn<QString>("after");   // stored after
        QTest::addColumn<QDateTime>("until"); // the new due, as the pickers show it

        // Counting starts at the clock, not at the old due: 9:50:10 plus 15 minutes is 10:05:10,
        // while the old 9:45:00 would have given 10:00:00.
        QTest::newRow("15 minutes") << "N15Minutes1" << at(2026, 3, 2, 9, 50, 10) << "Tea~3/2/2026 9:45:00 AM~"
                                    << "Tea~3/2/2026 10:05:10 AM~" << at(2026, 3, 2, 10, 5, 10);
        // Crosses midnight: 23:30 plus an hour is 12:30 AM on the following day, so the date has
        // to move with the time.
        QTest::newRow("1 hour") << "N1Hour1" << at(2026, 3, 2, 23, 30, 0) << "Tea~3/2/2026 9:45:00 AM~"
                                << "Tea~3/3/2026 12:30:00 AM~" << at(2026, 3, 3, 0, 30, 0);
        // Counting from the old due would give 3/3 at 9:00, which is already past on 3/5. Counting
        // from now gives 3/6.
        QTest::newRow("1 day, due three days ago")
            << "N1Day1" << at(2026, 3, 5, 14, 20, 5) << "Tea~3/2/2026 9:00:00 AM~"
            << "Tea~3/6/2026 2:20:05 PM~" << at(2026, 3, 6, 14, 20, 5);
        // A due at exactly midnight is stored without a time, yet the pickers must still show
        // 0:00:00.
        QTest::newRow("1 day onto midnight is the date alone")
            << "N1Day1" << at(2026, 3, 2, 0, 0, 0) << "Tea~3/1/2026 9:00:00 AM~"
            << "Tea~3/3/2026~" << at(2026, 3, 3, 0, 0, 0);
        // Only the due field changes; the kind and the weekday behind it are carried over as they
        // were.
        QTest::newRow("weekly keeps its recurrence")
            << "N15Minutes1" << at(2026, 3, 2, 9, 50, 10) << "Tea~3/2/2026 9:00:00 AM~Daily~Monday~"
            << "Tea~3/2/2026 10:05:10 AM~Daily~Monday~" << at(2026, 3, 2, 10, 5, 10);
    }

    void snoozeStoresTheNewDueCountingFromNow() {
        QFETCH(QString, entry);
        QFETCH(QDateTime, now);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(QDateTime, until);

        m_platform->clock.set(now);
        // Every row's Tea is already overdue at its clock time, while Zeta in 2030 is not due at
        // any of them. The alert counts below therefore speak for Tea alone.
        auto w = openWith({"Note=Hello~~"}, {"Tea=" + value, "Zeta=Last~1/1/2030 9:00:00 AM~"});
        AlertPresenter presenter(m_dir->path());
        w->setAlertPresenter(&presenter);
        select(w->Reminder, "Tea");
        const QStringList before = rows(w->Reminder);

        // The action is found by its object name and triggered directly, without opening the menu.
        w->findChild<QAction*>(entry)->trigger();

        QVERIFY(m_platform->dialogs.errors().isEmpty());
        QCOMPARE(stored("Reminder", "Tea"), after);
        QVERIFY(!w->editMode);
        // A snooze is complete in itself: it leaves no edit open and no due waiting for a later
        // Save.
        QVERIFY(w->selection().pendingDue.isEmpty());
        QCOMPARE(w->Label1->text(), QStringLiteral("Read Only Mode"));
        QCOMPARE(rows(w->Reminder), before); // no reload
        QCOMPARE(QDateTime(w->Expire->date(), w->ExpTime->time()), until);

        // Not announced before the new due, announced again from it on.
        tick(*w);
        // The clock still stands at the moment of the snooze. Without the new due this tick would
        // have announced Tea, which was overdue.
        QCOMPARE(presenter.alertCount(), 0);
        // The clock is put exactly on the new due, which already counts as due.
        m_platform->clock.set(until);
        tick(*w);
        QCOMPARE(presenter.alertCount(), 1);

        // The pickers carry the new due into an ordinary Edit and Save.
        w->EditButton->click();
        w->SaveButton->click();
        // Save writes the due in the form of the pickers, which need not be the text the snooze
        // stored, so the comparison is with pickerForm() and not with `after`. Section 1 is the
        // second field, the due.
        QCOMPARE(stored("Reminder", "Tea").section('~', 1, 1), DateTimeText::pickerForm(until.date(), until.time()));
    }

    void snoozeWithoutASelectedReminderChangesNothing() {
        auto w = openWith({"Note=Hello~~"}, {"Tea=Drink~3/2/2026 9:00:00 AM~"});
        // The menu offers Snooze only while a reminder is on screen.
        auto snoozeOffered = [&] {
            // popup() returns at once, unlike exec(), so the lambda can read the entry while the
            // menu is open and then hide it.
            w->PopupMenu4->popup(w->Reminder->mapToGlobal(QPoint(4, 4)));
            // The enabled state of a submenu is that of its menuAction(), the entry that stands
            // for it in the parent menu.
            const bool offered = w->Snooze1->menuAction()->isEnabled();
            w->PopupMenu4->hide();
            return offered;
        };
        select(w->Reminder, "Tea");
        QVERIFY(snoozeOffered());
        select(w->Shortcut, "Note");
        QVERIFY(!snoozeOffered());
        const QByteArray before = readBytes(copyIni());
        // Triggered directly, past the greyed submenu. With a shortcut selected, each must leave
        // the file the same byte for byte.
        for (QAction* entry : {w->N15Minutes1, w->N1Hour1, w->N1Day1})
            entry->trigger();
        QCOMPARE(readBytes(copyIni()), before);
        QVERIFY(!w->editMode);
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    void aShortcutAddedAfterASnoozeIsStoredAsAShortcut() {
        auto w = openWith({}, {"Tea=Drink~3/2/2026 9:00:00 AM~"});
        select(w->Reminder, "Tea");
        w->N1Hour1->trigger();
        QCOMPARE(stored("Reminder", "Tea"), QStringLiteral("Drink~3/2/2026 10:00:00 AM~"));

        // The last item touched was a reminder. The new item must not follow it into [Reminder],
        // which is why both sections are checked after the Save.
        w->ext1->trigger();
        w->ShortcutName->setText("Greeting");
        EditorText::setText(w->CopyText, "Hello");
        w->SaveButton->click();
        QCOMPARE(stored("ShortcutItems", "Greeting"), QStringLiteral("Hello~~"));
        QVERIFY(!IniFile(copyIni()).hasKey("Reminder", "Greeting"));
    }

    // ---- Delete Occurrence: the next occurrence ----------------------------------------------

    void deleteOccurrenceMovesARecurringReminderOn_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("value"); // stored value, "%1" standing for the due text
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QStringList>("after"); // stored value after each Delete Occurrence

        // 2 March 2026 is a Monday. The steps go to Wednesday the 4th, Friday the 6th, over the
        // weekend to Monday the 9th, where the list is back in its first order, and on to
        // Wednesday the 11th.
        const QString mwf = QStringLiteral("Week~%1~Daily~Monday~Wednesday~Friday~");
        // Each chosen weekday in turn, the list turned to start with the new due's weekday.
        QTest::newRow("weekly MWF, en") << "en_US" << mwf << at(2026, 3, 2)
                                        << QStringList{"Week~3/4/2026 9:00:00 AM~Daily~Wednesday~Friday~Monday~",
                                                       "Week~3/6/2026 9:00:00 AM~Daily~Friday~Monday~Wednesday~",
                                                       "Week~3/9/2026 9:00:00 AM~Daily~Monday~Wednesday~Friday~",
                                                       "Week~3/11/2026 9:00:00 AM~Daily~Wednesday~Friday~Monday~"};
        // Only the due follows the locale. The kind and the weekday names stay English in the
        // file.
        QTest::newRow("weekly MWF, de") << "de_DE" << mwf << at(2026, 3, 2)
                                        << QStringList{"Week~04.03.2026 09:00:00~Daily~Wednesday~Friday~Monday~",
                                                       "Week~06.03.2026 09:00:00~Daily~Friday~Monday~Wednesday~",
                                                       "Week~09.03.2026 09:00:00~Daily~Monday~Wednesday~Friday~",
                                                       "Week~11.03.2026 09:00:00~Daily~Wednesday~Friday~Monday~"};
        // With a single chosen day the next occurrence is a full week on, never the same day
        // again: the 2nd, the 9th, the 16th.
        QTest::newRow("Monday only") << "en_US"
                                     << "Week~%1~Daily~Monday~" << at(2026, 3, 2)
                                     << QStringList{"Week~3/9/2026 9:00:00 AM~Daily~Monday~",
                                                    "Week~3/16/2026 9:00:00 AM~Daily~Monday~"};
        // A name that is no weekday is passed over when the next day is sought, but it is kept:
        // Friday moves to the front and Someday goes behind it.
        QTest::newRow("day field no weekday, Friday in the list")
            << "en_US"
            << "Week~%1~Daily~Someday~Friday~" << at(2026, 3, 2)
            << QStringList{"Week~3/6/2026 9:00:00 AM~Daily~Friday~Someday~"};
        // No name can be matched, yet the reminder is neither removed nor refused: the due goes
        // from 3/2 to 3/11 and the list keeps its order.
        QTest::newRow("no weekday in the list") << "en_US"
                                                << "Week~%1~Daily~Someday~Funday~" << at(2026, 3, 2)
                                                << QStringList{"Week~3/11/2026 9:00:00 AM~Daily~Someday~Funday~"};
        // The first step crosses the year's end, from December 2025 to January 2026, with the day
        // and the time kept.
        QTest::newRow("monthly, en") << "en_US"
                                     << "Bills~%1~Monthly~~" << at(2025, 12, 15)
                                     << QStringList{"Bills~1/15/2026 9:00:00 AM~Monthly~~",
                                                    "Bills~2/15/2026 9:00:00 AM~Monthly~~"};
        QTest::newRow("monthly, de") << "de_DE"
                                     << "Bills~%1~Monthly~~" << at(2025, 12, 15)
                                     << QStringList{"Bills~15.01.2026 09:00:00~Monthly~~",
                                                    "Bills~15.02.2026 09:00:00~Monthly~~"};
        // February has no 31st, so the due falls back to its last day, the 28th in 2026.
        QTest::newRow("monthly 31st, en")
            << "en_US"
            << "Bills~%1~Monthly~~" << at(2026, 1, 31) << QStringList{"Bills~2/28/2026 9:00:00 AM~Monthly~~"};
        QTest::newRow("monthly 31st, de")
            << "de_DE"
            << "Bills~%1~Monthly~~" << at(2026, 1, 31) << QStringList{"Bills~28.02.2026 09:00:00~Monthly~~"};
        // 2024 has a 29 February between these dates, so 365 days would end on 1/9/2025. The step
        // has to be a calendar year.
        QTest::newRow("yearly in a leap year")
            << "en_US"
            << "Birthday~%1~Yearly~~" << at(2024, 1, 10) << QStringList{"Birthday~1/10/2025 9:00:00 AM~Yearly~~"};
        QTest::newRow("yearly, de") << "de_DE"
                                    << "Birthday~%1~Yearly~~" << at(2025, 3, 15)
                                    << QStringList{"Birthday~15.03.2026 09:00:00~Yearly~~"};
    }

    void deleteOccurrenceMovesARecurringReminderOn() {
        QFETCH(QString, locale);
        QFETCH(QString, value);
        QFETCH(QDateTime, due);
        QFETCH(QStringList, after);

        // The locale comes first, because the due text built below and the window's reading of it
        // both depend on it.
        setLocale(locale);
        // The reminder has just fallen due: each step lands ahead of the clock (occurrences the
        // clock has passed are skipped as well, see the alert actions' tests).
        m_platform->clock.set(due);
        // The first field is really the reminder's text. It serves as the name too, so the line
        // reads "Week=Week~3/2/2026 9:00:00 AM~Daily~..." once the due is filled in.
        const QString name = value.section('~', 0, 0);
        const QString line = name + "=" + value.arg(DateTimeText::defaultForm(due));
        // A second reminder far off, so the list never runs empty.
        auto w = openWith({"Note=Hello~~"}, {line, "Zeta=Last~" + DateTimeText::defaultForm(at(2030, 1, 1)) + "~"},
                          "Deleted=4");

        for (const QString& expected : after) {
            // Has to be repeated in every round, since the reload after each step leaves nothing
            // selected.
            select(w->Reminder, name);
            w->DeleteOccurrence1->trigger();
            QVERIFY2(m_platform->dialogs.errors().isEmpty(), qPrintable(m_platform->dialogs.errors().join('|')));
            QCOMPARE(stored("Reminder", name), expected);
            const QDateTime newDue = DateTimeText::parse(expected.section('~', 1, 1));
            // The pickers show the new due even though the reload has dropped the selection.
            QCOMPARE(QDateTime(w->Expire->date(), w->ExpTime->time()), newDue);
            QVERIFY(!w->editMode);
            QVERIFY(w->selection().pendingDue.isEmpty());
            QCOMPARE(selectedText(w->Reminder), QString()); // reloaded: nothing selected
            QCOMPARE(rows(w->Reminder).size(), 2);
        }
        // Moving a reminder on is not a deletion, so the count stays at 4 through all the steps.
        QCOMPARE(stored("Shortcut", "Deleted"), QStringLiteral("4"));

        // The next ordinary Save takes the pickers again, which show the due just stored.
        select(w->Reminder, name);
        w->EditButton->click();
        w->SaveButton->click();
        const QDateTime lastDue = DateTimeText::parse(after.constLast().section('~', 1, 1));
        QCOMPARE(stored("Reminder", name).section('~', 1, 1), DateTimeText::pickerForm(lastDue.date(), lastDue.time()));
    }

    void deleteOccurrenceAfterASnoozeCountsFromTheSnoozedDue() {
        m_platform->clock.set(at(2026, 3, 3, 14, 30, 0)); // a Tuesday
        auto w = openWith({}, {"Week=Gym~3/2/2026 9:00:00 AM~Daily~Monday~Friday~", "Zeta=Last~1/1/2030 9:00:00 AM~"});
        select(w->Reminder, "Week");
        // A day from Tuesday 14:30 is Wednesday 3/4 at 2:30 PM. Wednesday is not one of the chosen
        // days, and the snooze does not mind that.
        w->N1Day1->trigger();
        // Save carries over the kind and the whole weekday list.
        QCOMPARE(stored("Reminder", "Week"), QStringLiteral("Gym~3/4/2026 2:30:00 PM~Daily~Monday~Friday~"));
        select(w->Reminder, "Week");
        w->DeleteOccurrence1->trigger();
        // From Wednesday the next chosen day is Friday 3/6. The original Monday due leads to the
        // same date, so it is the time, 2:30 PM and not 9:00 AM, that shows which due was counted
        // from.
        QCOMPARE(stored("Reminder", "Week"), QStringLiteral("Gym~3/6/2026 2:30:00 PM~Daily~Friday~Monday~"));
    }

    void deleteOccurrenceWithAnUnreadableDueStopsBeforeWriting() {
        auto w = openWith({}, {"Odd=Text~3/2/2026 9:00:00 AM~Yearly~~", "Zeta=Last~1/1/2030 9:00:00 AM~"});
        // Selected while the due is still readable, so the window holds a good value when the file
        // changes underneath it.
        select(w->Reminder, "Odd");
        // Changed behind the window's back (the admin view, another editor).
        IniFile(copyIni()).writeString("Reminder", "Odd", "Text~soon~Yearly~~");
        // Taken after the outside change, so that any difference later can only come from the
        // command.
        const QByteArray before = readBytes(copyIni());
        w->DeleteOccurrence1->trigger();
        // The message quotes the text now in the file, so the command reads the due from there and
        // not from what the window loaded.
        QCOMPARE(m_platform->dialogs.errors(), QStringList{"'soon' is not a valid date and time"});
        QCOMPARE(readBytes(copyIni()), before);
        QVERIFY(!w->editMode);
    }

    // ---- Removing items ----------------------------------------------------------------------

    void oneOffRemindersAreRemovedByDeleteOccurrence_data() {
        QTest::addColumn<QString>("value");
        // The due is three days ahead of the clock: a one-off need not have fallen due to be
        // removed.
        QTest::newRow("one-off") << "Soon~3/5/2026 9:00:00 AM~";
        // Daily with no day named, or with an empty first day, has no next occurrence and is
        // removed like a one-off. Names that are merely unknown still move the reminder on, as the
        // "no weekday in the list" row above shows.
        QTest::newRow("Daily without weekdays") << "Soon~3/5/2026 9:00:00 AM~Daily~";
        QTest::newRow("Daily, empty day field") << "Soon~3/5/2026 9:00:00 AM~Daily~~";
    }

    void oneOffRemindersAreRemovedByDeleteOccurrence() {
        QFETCH(QString, value);
        auto w = openWith({"Note=Hello~~"}, {"Once=" + value, "Alpha=First~1/1/2030 9:00:00 AM~"}, "Deleted=4");
        select(w->Reminder, "Once");
        w->DeleteOccurrence1->trigger();
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        QVERIFY(!IniFile(copyIni()).hasKey("Reminder", "Once"));
        QCOMPARE(stored("Reminder", "Alpha"), QStringLiteral("First~1/1/2030 9:00:00 AM~"));
        // Removing a reminder leaves the count alone; only deleted shortcuts raise it.
        QCOMPARE(stored("Shortcut", "Deleted"), QStringLiteral("4"));
        QCOMPARE(rows(w->Reminder), QStringList{"Alpha"});
        QVERIFY(!w->editMode);
    }

    void deleteButtonRemovesASelectedShortcutAtOnce_data() {
        QTest::addColumn<QString>("via");     // "button" or "menu" (the Reminder list's "&Delete")
        QTest::addColumn<QString>("deleted"); // [Shortcut] section line, or empty
        QTest::addColumn<QString>("expectedDeleted");
        // With no Deleted key in the file, counting starts from zero.
        QTest::newRow("button, no count yet") << "button"
                                              << ""
                                              << "1";
        QTest::newRow("button, count 4") << "button"
                                         << "Deleted=4"
                                         << "5";
        QTest::newRow("reminder menu entry") << "menu"
                                             << "Deleted=0"
                                             << "1";
        QTest::newRow("delete series") << "series"
                                       << "Deleted=9"
                                       << "10";
    }

    void deleteButtonRemovesASelectedShortcutAtOnce() {
        QFETCH(QString, via);
        QFETCH(QString, deleted);
        QFETCH(QString, expectedDeleted);
        auto w =
            openWith({"beta=Second~~", "Alpha=First~~", "gamma=Third~~"}, {"Tea=Drink~3/5/2026 9:00:00 AM~"}, deleted);
        select(w->Shortcut, "beta");
        // Three ways to the same result. Any value other than "button" and "menu" goes to Delete1,
        // the series entry, which for a shortcut simply deletes it.
        if (via == "button")
            w->DeleteButton->click();
        else if (via == "menu")
            w->Snoozefor1Hour1->trigger();
        else
            w->Delete1->trigger();
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        // The choice between occurrence and series concerns reminders only, so for a shortcut no
        // menu may open.
        QVERIFY(!w->PopupMenu6->isVisible());
        QVERIFY(!IniFile(copyIni()).hasKey("ShortcutItems", "beta"));
        QCOMPARE(stored("Shortcut", "Deleted"), expectedDeleted);
        QCOMPARE(stored("ShortcutItems", "Alpha"), QStringLiteral("First~~"));
        QCOMPARE(rows(w->Shortcut), (QStringList{"Alpha", "gamma"}));
        // Count is the number of shortcuts left, 3 - 1 = 2. The reminder is not included.
        QCOMPARE(stored("Shortcut", "Count"), QStringLiteral("2"));
        // The first remaining shortcut is shown.
        QCOMPARE(w->ShortcutName->text(), QStringLiteral("Alpha"));
        QCOMPARE(EditorText::text(w->CopyText), QStringLiteral("First"));
        QVERIFY(!w->editMode);
    }

    void deleteButtonWithAReminderOpensTheDeleteMenu() {
        auto w =
            openWith({"Note=Hello~~"}, {"Tea=Drink~3/5/2026 9:00:00 AM~Yearly~~", "Zeta=Last~1/1/2030 9:00:00 AM~"});
        select(w->Reminder, "Tea");
        w->DeleteButton->click();
        QVERIFY(w->PopupMenu6->isVisible());
        // The button's geometry is in Panel1's coordinates, so Panel1 does the mapping. The menu
        // belongs 35 pixels right of the button's left edge, level with its bottom.
        const QPoint expected = w->Panel1->mapToGlobal(
            QPoint(w->DeleteButton->geometry().left() + 35, w->DeleteButton->geometry().bottom()));
        QVERIFY2((w->PopupMenu6->pos() - expected).manhattanLength() <= 2, "menu placed at the Delete button");
        // Opening the menu deletes nothing by itself; the reminder is still in the file until an
        // entry is chosen.
        QVERIFY(readBytes(copyIni()).contains("Tea="));
        w->PopupMenu6->hide();

        // Delete Series removes a reminder whatever its kind.
        w->Delete1->trigger();
        QVERIFY(!IniFile(copyIni()).hasKey("Reminder", "Tea"));
        QCOMPARE(rows(w->Reminder), QStringList{"Zeta"});
        QCOMPARE(stored("ShortcutItems", "Note"), QStringLiteral("Hello~~"));
        // The fixture had no Deleted key, and removing a reminder series must not create one.
        QVERIFY(!IniFile(copyIni()).hasKey("Shortcut", "Deleted"));
    }

    void deletingTheOnlyItemLeavesAnEmptyList_data() {
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<QString>("entry");
        QTest::newRow("only shortcut, series") << true << "Delete1";
        QTest::newRow("only shortcut, occurrence") << true << "DeleteOccurrence1";
        QTest::newRow("only reminder, series") << false << "Delete1";
        QTest::newRow("only reminder, occurrence") << false << "DeleteOccurrence1";
    }

    void deletingTheOnlyItemLeavesAnEmptyList() {
        QFETCH(bool, shortcut);
        QFETCH(QString, entry);
        // The other list always holds an item as well, so the test can tell whether a command
        // meant for the emptied list strays into it.
        auto w = shortcut ? openWith({"Only=Text~~"}, {"Tea=Drink~3/5/2026 9:00:00 AM~"})
                          : openWith({"Note=Hello~~"}, {"Only=Text~3/5/2026 9:00:00 AM~"});
        select(shortcut ? w->Shortcut : w->Reminder, "Only");
        w->findChild<QAction*>(entry)->trigger();
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        QCOMPARE(rows(shortcut ? w->Shortcut : w->Reminder).size(), 0);
        QVERIFY(!IniFile(copyIni()).hasKey(shortcut ? "ShortcutItems" : "Reminder", "Only"));
        QVERIFY(!w->editMode);
        QVERIFY(w->ShortcutName->text().isEmpty());

        // A Save or another Delete right after cannot bring the item back.
        w->EditButton->click();
        // No item is selected any more, yet the window may still hold the old one's text. The Save
        // and the deletes that follow must act neither on that remnant nor on the other list.
        w->SaveButton->click();
        w->DeleteButton->click();
        w->PopupMenu6->hide();
        w->Delete1->trigger();
        w->DeleteOccurrence1->trigger();
        QVERIFY(!IniFile(copyIni()).hasKey(shortcut ? "ShortcutItems" : "Reminder", "Only"));
        // The item of the other list has to survive every one of these commands.
        QVERIFY(IniFile(copyIni()).hasKey(shortcut ? "Reminder" : "ShortcutItems", shortcut ? "Tea" : "Note"));
    }

    void aDeletedCountThatIsNoNumberStopsTheCommand() {
        auto w = openWith({"A=1~~", "B=2~~"}, {}, "Deleted=many");
        select(w->Shortcut, "A");
        w->DeleteButton->click();
        // The count is converted to a number before it can be raised. Text that is no integer is
        // reported by its own wording, and the key keeps the value it had.
        QCOMPARE(m_platform->dialogs.errors(), QStringList{"'many' is not a valid integer value"});
        QCOMPARE(stored("Shortcut", "Deleted"), QStringLiteral("many"));
    }
};

QTEST_MAIN(ReminderTests)
#include "tst_reminders.moc"
