// The buttons of a reminder's desktop alert, through the real window, the real alert presenter
// and its pop-ups: each action leaves copy.ini and the lists as the window's own command does,
// and an action on a reminder that is being edited is refused in the pop-up.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertActionBar.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "app/ReminderAlertActions.h"
#include "platform/Guard.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// One reminder of each kind, all due at 9:00 on Monday 2 March 2026, plus one not yet due.
const QStringList kReminders = {
    "Call=Ring Bob~3/2/2026 9:00:00 AM~",     "Gym=Go~3/2/2026 9:00:00 AM~Daily~Monday~Wednesday~",
    "Rent=Pay~3/2/2026 9:00:00 AM~Monthly~~", "Tax=File~3/2/2026 9:00:00 AM~Yearly~~",
    "Zoo=Later~3/9/2026 9:00:00 AM~",
};

QStringList replaced(QStringList lines, const QString& key, const QString& line) {
    for (QString& each : lines)
        if (each.startsWith(key + QLatin1Char('=')))
            each = line;
    lines.removeAll(QString());
    return lines;
}

enum class Act { Snooze15, Snooze1Hour, Snooze1Day, Done };

} // namespace

class AlertActionTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<MainWindowTestAccess> m_window;
    // The alerts wired to the window as the program wires them.
    std::unique_ptr<ReminderAlerts> m_alerts;
    AlertPresenter* m_presenter = nullptr;

    QStringList reminderLines() const { return IniFile(copyIni()).sectionLines(QStringLiteral("Reminder")); }

    void open() {
        writeBytes(copyIni(), copyIniWith({"Hello=Hi there~~"}, kReminders).toUtf8());
        m_window = openWindow();
        m_window->Timer1->stop();
        m_alerts = std::make_unique<ReminderAlerts>(*m_window, m_dir->path());
        m_presenter = &m_alerts->presenter();
    }

    void tick() {
        guarded([&] { m_window->checkDue(); });
    }

    AlertActionBar* barOf(const QString& reminder) {
        const QList<DesktopAlertPopup*> alerts = m_presenter->alertsOf(reminder);
        if (alerts.isEmpty())
            return nullptr;
        return qobject_cast<AlertActionBar*>(alerts.last()->actionRow());
    }

    // Chooses the action on the reminder's newest pop-up; Done on a one-off reminder answers its
    // question with Delete.
    void choose(const QString& reminder, Act act) {
        AlertActionBar* bar = barOf(reminder);
        QVERIFY2(bar != nullptr, qPrintable(reminder));
        const char* entry = act == Act::Snooze15      ? "snooze15Minutes"
                            : act == Act::Snooze1Hour ? "snooze1Hour"
                                                      : "snooze1Day";
        if (act != Act::Done) {
            bar->snoozeMenu()->findChild<QAction*>(QLatin1String(entry))->trigger();
            return;
        }
        QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
        if (bar->confirming())
            QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
    }

private Q_SLOTS:
    void init() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        startFixture();
        m_platform->clock.set(at(2026, 3, 2, 9, 30));
    }

    void cleanup() {
        m_presenter = nullptr;
        m_alerts.reset();
        m_window.reset();
        endFixture();
    }

    void eachActionOnEachKind_data() {
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<int>("act");
        QTest::addColumn<QString>("line"); // the reminder's line afterwards; empty: gone
        QTest::addColumn<QStringList>("rows");

        const QStringList before{"Call", "Gym", "Rent", "Tax", "Zoo"};
        struct Kind {
            const char* name;
            QString tag;
            QString value;
        };
        const Kind kinds[] = {{"Call", "", "Ring Bob"},
                              {"Gym", "Daily~Monday~Wednesday~", "Go"},
                              {"Rent", "Monthly~~", "Pay"},
                              {"Tax", "Yearly~~", "File"}};
        const struct {
            const char* label;
            Act act;
            QString due;
        } snoozes[] = {{"15 minutes", Act::Snooze15, "3/2/2026 9:45:00 AM"},
                       {"1 hour", Act::Snooze1Hour, "3/2/2026 10:30:00 AM"},
                       {"1 day", Act::Snooze1Day, "3/3/2026 9:30:00 AM"}};
        for (const Kind& kind : kinds) {
            for (const auto& snooze : snoozes) {
                // Snoozed, the row moves to its new due: after the others due today, before Zoo.
                QStringList after = before;
                after.removeOne(QLatin1String(kind.name));
                after.insert(after.indexOf("Zoo"), QLatin1String(kind.name));
                QTest::addRow("%s snoozed %s", kind.name, snooze.label)
                    << kind.name << int(snooze.act)
                    << QStringLiteral("%1=%2~%3~%4").arg(kind.name, kind.value, snooze.due, kind.tag) << after;
            }
        }
        // Done: the next occurrence (the weekly list rotated), or, one-off, gone; the lists are
        // loaded again in due order.
        QTest::addRow("Call done") << "Call" << int(Act::Done) << QString() << QStringList{"Gym", "Rent", "Tax", "Zoo"};
        QTest::addRow("Gym done") << "Gym" << int(Act::Done) << "Gym=Go~3/4/2026 9:00:00 AM~Daily~Wednesday~Monday~"
                                  << QStringList{"Call", "Rent", "Tax", "Gym", "Zoo"};
        QTest::addRow("Rent done") << "Rent" << int(Act::Done) << "Rent=Pay~4/2/2026 9:00:00 AM~Monthly~~"
                                   << QStringList{"Call", "Gym", "Tax", "Zoo", "Rent"};
        QTest::addRow("Tax done") << "Tax" << int(Act::Done) << "Tax=File~3/2/2027 9:00:00 AM~Yearly~~"
                                  << QStringList{"Call", "Gym", "Rent", "Zoo", "Tax"};
    }

    void eachActionOnEachKind() {
        QFETCH(QString, reminder);
        QFETCH(int, act);
        QFETCH(QString, line);
        QFETCH(QStringList, rows);
        open();
        tick();
        QCOMPARE(m_presenter->alertsOf(reminder).size(), 1);
        const QStringList before = reminderLines();

        choose(reminder, Act(act));

        QCOMPARE(reminderLines(), replaced(before, reminder, line));
        QCOMPARE(::rows(m_window->Reminder), rows);
        QVERIFY(m_platform->dialogs.records.isEmpty());
        // The pop-up goes, and the window is back in Read Only Mode.
        QVERIFY(m_presenter->alertsOf(reminder).isEmpty());
        QVERIFY(!m_window->editMode);
        // Not announced again until it is due again.
        tick();
        QVERIFY(m_presenter->alertsOf(reminder).isEmpty());
    }

    // Missed for three weeks and more (Snipdock was not running): Done, on the pop-up or as Delete
    // Occurrence in the window, moves each kind past every missed occurrence to the first one
    // ahead, so it does not alert again at once with the next missed date.
    void doneOnAReminderMissedForWeeksMovesPastNow_data() {
        QTest::addColumn<bool>("fromPopUp");
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("line");
        const struct {
            const char* reminder;
            const char* line;
        } cases[] = {
            // Monday 23 March 9:30: Monday 9, 16, 23 and Wednesday 4, 11, 18 March are past.
            {"Gym", "Gym=Go~3/25/2026 9:00:00 AM~Daily~Wednesday~Monday~"},
            {"Rent", "Rent=Pay~4/2/2026 9:00:00 AM~Monthly~~"},
            {"Tax", "Tax=File~3/2/2027 9:00:00 AM~Yearly~~"},
        };
        for (const bool popUp : {true, false})
            for (const auto& c : cases)
                QTest::addRow("%s %s", c.reminder, popUp ? "Done on the pop-up" : "Delete Occurrence in the window")
                    << popUp << c.reminder << c.line;
    }

    void doneOnAReminderMissedForWeeksMovesPastNow() {
        QFETCH(bool, fromPopUp);
        QFETCH(QString, reminder);
        QFETCH(QString, line);
        m_platform->clock.set(at(2026, 3, 23, 9, 30));
        open();
        tick();
        const QStringList before = reminderLines();
        if (fromPopUp) {
            choose(reminder, Act::Done);
        } else {
            select(m_window->Reminder, reminder);
            m_window->DeleteOccurrence1->trigger();
        }
        QCOMPARE(reminderLines(), replaced(before, reminder, line));
        qDeleteAll(m_presenter->openAlerts());
        tick();
        QVERIFY(m_presenter->alertsOf(reminder).isEmpty());
    }

    void doneOnAOneOffReminderAsksInThePopUpFirst() {
        open();
        tick();
        AlertActionBar* bar = barOf(QStringLiteral("Call"));
        QVERIFY(bar != nullptr);
        const QStringList before = reminderLines();
        QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
        QVERIFY(bar->confirming());
        QCOMPARE(reminderLines(), before);
        // Keep: nothing happens, the pop-up stays with its buttons.
        QTest::mouseClick(bar->keepButton(), Qt::LeftButton);
        QVERIFY(!bar->confirming());
        QCOMPARE(reminderLines(), before);
        QCOMPARE(m_presenter->alertsOf(QStringLiteral("Call")).size(), 1);
        // A recurring reminder's Done asks nothing.
        AlertActionBar* weekly = barOf(QStringLiteral("Gym"));
        QTest::mouseClick(weekly->doneButton(), Qt::LeftButton);
        QVERIFY(!weekly->confirming());
        QVERIFY(m_presenter->alertsOf(QStringLiteral("Gym")).isEmpty());
    }

    void anActionOnTheReminderBeingEditedIsRefused() {
        open();
        select(m_window->Reminder, QStringLiteral("Gym"));
        m_window->EditButton->click();
        EditorText::setText(m_window->CopyText, QStringLiteral("Go twice"));
        tick();
        const QStringList before = reminderLines();

        choose(QStringLiteral("Gym"), Act::Snooze1Hour);
        DesktopAlertPopup* popup = m_presenter->alertsOf(QStringLiteral("Gym")).value(0);
        QVERIFY(popup != nullptr);
        QCOMPARE(popup->messageText(),
                 QStringLiteral("\"Gym\" is being edited in the main window. Save or cancel the edit there first."));
        // It stays open until the user closes it or acts again.
        QCOMPARE(popup->displayTime(), 0);
        QVERIFY(popup->phase() == DesktopAlertPopup::Phase::Opening ||
                popup->phase() == DesktopAlertPopup::Phase::Showing);
        choose(QStringLiteral("Gym"), Act::Done);
        QCOMPARE(reminderLines(), before);
        // The edit is untouched.
        QVERIFY(m_window->editMode);
        QCOMPARE(EditorText::text(m_window->CopyText), QStringLiteral("Go twice"));

        // Once the edit is saved the same button works, and the saved text goes with it.
        m_window->SaveButton->click();
        choose(QStringLiteral("Gym"), Act::Snooze15);
        QCOMPARE(IniFile(copyIni()).readString("Reminder", "Gym"),
                 QStringLiteral("Go twice~3/2/2026 9:45:00 AM~Daily~Monday~Wednesday~"));
    }

    void theAdminViewRefusesEveryAction() {
        open();
        tick();
        m_window->showAdminView();
        const QStringList before = reminderLines();
        choose(QStringLiteral("Call"), Act::Done);
        choose(QStringLiteral("Rent"), Act::Snooze1Day);
        QCOMPARE(reminderLines(), before);
        QCOMPARE(m_presenter->alertsOf(QStringLiteral("Rent")).value(0)->messageText(),
                 QStringLiteral("copy.ini is open for editing in the main window. Save or cancel it there first."));
    }

    // An Add or an edit of another item stays on screen as it was while the alert's action
    // writes its reminder and updates the Reminder list.
    void anEditOfAnotherItemStaysWhileTheActionRuns() {
        open();
        tick();
        m_window->ext1->trigger();
        m_window->ShortcutName->setText(QStringLiteral("New one"));
        EditorText::setText(m_window->CopyText, QStringLiteral("typed so far"));

        choose(QStringLiteral("Call"), Act::Done);
        choose(QStringLiteral("Rent"), Act::Done);
        choose(QStringLiteral("Tax"), Act::Snooze15);
        QCOMPARE(
            reminderLines(),
            (QStringList{"Gym=Go~3/2/2026 9:00:00 AM~Daily~Monday~Wednesday~", "Rent=Pay~4/2/2026 9:00:00 AM~Monthly~~",
                         "Tax=File~3/2/2026 9:45:00 AM~Yearly~~", "Zoo=Later~3/9/2026 9:00:00 AM~"}));
        QCOMPARE(rows(m_window->Reminder), (QStringList{"Gym", "Tax", "Zoo", "Rent"}));
        QVERIFY(m_window->addPending);
        QCOMPARE(m_window->ShortcutName->text(), QStringLiteral("New one"));
        QCOMPARE(EditorText::text(m_window->CopyText), QStringLiteral("typed so far"));
        m_window->SaveButton->click();
        QCOMPARE(IniFile(copyIni()).readString("ShortcutItems", "New one"), QStringLiteral("typed so far~~"));
        QCOMPARE(reminderLines().size(), 4);
    }

    // A pop-up made by Preview announces no reminder and has no buttons; neither has a pop-up
    // while no target is set.
    void onlyADueReminderGetsButtons() {
        open();
        m_presenter->showAlerts(m_presenter->settings());
        QVERIFY(m_presenter->openAlerts().constLast()->actionRow() == nullptr);
        m_presenter->setActionTarget(nullptr);
        tick();
        for (DesktopAlertPopup* alert : m_presenter->openAlerts())
            QVERIFY(alert->actionRow() == nullptr);
    }

    // A pop-up never takes the focus on a desktop, so the main window getting it back from one
    // is no hand-over from another window of the program: nothing is loaded again, and the row
    // on screen stays selected. (The offscreen platform does give a pop-up the focus.)
    void theFocusBackFromAPopUpKeepsTheSelection() {
        open();
        select(m_window->Reminder, QStringLiteral("Zoo"));
        tick();
        const auto popupHasFocus = [this] {
            for (DesktopAlertPopup* popup : m_presenter->openAlerts())
                if (QGuiApplication::focusWindow() == popup->windowHandle())
                    return true;
            return false;
        };
        QTRY_VERIFY(popupHasFocus());
        m_window->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_window->windowHandle());
        QCOMPARE(selectedText(m_window->Reminder), QStringLiteral("Zoo"));
        QCOMPARE(m_window->ShortcutName->text(), QStringLiteral("Zoo"));
    }
};

QTEST_MAIN(AlertActionTests)
#include "tst_alertactions.moc"
