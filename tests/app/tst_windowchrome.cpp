// What the window wears around its items: the Reminder rows' due lines, a cut name's tooltip, the
// tray icon's menu and what comes back from the tray, keeping the program running in the tray and
// the one offer of it, and colours that follow the desktop's palette, light or dark.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertPresenter.h"
#include "app/EmptyHint.h"
#include "app/FieldColours.h"
#include "app/MessageBar.h"
#include "app/QuickAccess.h"
#include "app/QuickPicker.h"
#include "app/ReminderAlertActions.h"
#include "app/RowDelegates.h"
#include "spell/SuggestionDialog.h"
#include "store/UserSettings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

const QString kLongName = QStringLiteral("A shortcut name far too long for the column it is listed in");

QString sample() {
    return copyIniWith({"Address=Main Street 1~~", kLongName + "=text~~"},
                       {"Call=Ring Bob~3/2/2026 9:30:00 AM~", "Rent=Pay~1/31/2026 9:00:00 AM~Monthly~~",
                        "Gym=Go~3/2/2026 6:00:00 PM~Daily~Monday~Friday~", "Tax=File~3/4/2027 00:00~Yearly~~",
                        "Stretch the legs and look out of the window for a while=Up~3/3/2026 8:00:00 AM~"});
}

// The tooltip a list shows at the centre of a row.
QString tooltipAt(QAbstractItemView* list, const QString& name) {
    QToolTip::hideText();
    const QPoint at = rowCentre(list, shownRow(list, name));
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QPalette darkPalette(const QColor& window) {
    QPalette dark;
    const QColor base = window.darker(125);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return dark;
}

} // namespace

class WindowChromeTests : public WindowTest {
    Q_OBJECT

    QPalette m_desktop;

    std::unique_ptr<MainWindowTestAccess> openSample(bool tray = false) {
        writeBytes(copyIni(), sample().toUtf8());
        auto window = openWindow();
        window->trayShown = tray;
        return window;
    }

private Q_SLOTS:
    void initTestCase() { m_desktop = QApplication::palette(); }
    void init() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        startFixture();
        m_platform->clock.set(at(2026, 3, 2, 9, 0));
        QFile::remove(UserSettings::path());
    }
    void cleanup() {
        QApplication::setPalette(m_desktop);
        endFixture();
        QFile::remove(UserSettings::path());
    }

    // ---- The rows ----------------------------------------------------------------------------------

    void reminderRowsShowTheirDueAndRecurrence_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("reminders");
        QTest::addColumn<QStringList>("rows");  // in list order
        QTest::addColumn<QStringList>("lines"); // each row's due line
        const QString mark = QStringLiteral("  \u21BB ");
        QTest::newRow("English") << "en_US"
                                 << QStringList{"Once=a~3/2/2026 9:30:00 AM~", "Rent=a~1/31/2026 9:00:00 AM~Monthly~~",
                                                "Gym=a~3/2/2026 6:00:00 PM~Daily~Monday~Friday~",
                                                "NoDay=a~3/3/2026 00:00~Daily~~", "Tax=a~3/4/2027 00:00~Yearly~~"}
                                 << QStringList{"Rent", "Once", "Gym", "NoDay", "Tax"}
                                 << QStringList{"Sat 31 Jan, 9:00 AM" + mark + "monthly", "Mon 2 Mar, 9:30 AM",
                                                "Mon 2 Mar, 6:00 PM" + mark + "weekly", "Tue 3 Mar, 12:00 AM",
                                                "Thu 4 Mar 2027, 12:00 AM" + mark + "yearly"};
        // Read in the user's format, shown in it: day names, months and the 24-hour clock in German.
        QTest::newRow("German") << "de_DE"
                                << QStringList{"Once=a~02.03.2026 09:30:00~", "Rent=a~31.01.2026 09:00:00~Monthly~~",
                                               "Tax=a~04.03.2027 00:00~Yearly~~"}
                                << QStringList{"Rent", "Once", "Tax"}
                                << QStringList{"Sa. 31 Jan., 09:00" + mark + "monthly", "Mo. 2 M\u00e4rz, 09:30",
                                               "Do. 4 M\u00e4rz 2027, 00:00" + mark + "yearly"};
    }
    void reminderRowsShowTheirDueAndRecurrence() {
        QFETCH(QString, locale);
        QFETCH(QStringList, reminders);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, lines);
        QLocale::setDefault(QLocale(locale));
        writeBytes(copyIni(), copyIniWith({}, reminders).toUtf8());
        auto w = openWindow();
        QCOMPARE(::rows(w->Reminder), rows);
        QStringList shown;
        for (int row = 0; row < w->Reminder->model()->rowCount(); ++row)
            shown << ReminderRowDelegate::dueLine(w->Reminder->model()->index(row, 0));
        QCOMPARE(shown, lines);

        // The due line is drawn under the name, in the row's own colours.
        const QImage shot = w->Reminder->viewport()->grab().toImage();
        const QRect first = w->Reminder->visualRect(w->Reminder->model()->index(0, 0));
        const QColor background = shot.pixelColor(first.right() - 2, first.bottom() - 1);
        QCOMPARE(background, FieldColours::readOnly());
        int ink = 0;
        for (int y = first.top() + ReminderRowDelegate::NameLineHeight; y < first.bottom(); ++y)
            for (int x = first.left(); x < first.right(); ++x)
                ink += shot.pixelColor(x, y) != background ? 1 : 0;
        QVERIFY2(ink > 50, qPrintable(QString::number(ink)));
    }

    // A name cut short shows whole as the row's tooltip; a row that shows all of itself leaves the
    // list's own hint.
    void aCutRowShowsWholeInItsTooltip() {
        auto w = openSample();
        QCOMPARE(tooltipAt(w->Shortcut, kLongName), kLongName);
        QCOMPARE(tooltipAt(w->Shortcut, QStringLiteral("Address")), QStringLiteral("Right Click for Options"));
        const QString stretch = QStringLiteral("Stretch the legs and look out of the window for a while");
        QCOMPARE(tooltipAt(w->Reminder, stretch), stretch + QStringLiteral("\nTue 3 Mar, 8:00 AM"));
        QCOMPARE(tooltipAt(w->Reminder, QStringLiteral("Call")), QStringLiteral("Right Click for Options"));
        // And no scroll bar to reach the rest of a name.
        QVERIFY(!w->Shortcut->horizontalScrollBar()->isVisible());
    }

    // Both lists, while empty, say in one line what to do; a search that hides every row is no
    // empty list.
    void emptyListsSayWhatToDo() {
        auto w = openWindow(); // the first start: no copy.ini
        const auto hintOf = [](ListBox* list) { return list->viewport()->findChild<EmptyHint*>(); };
        QVERIFY(hintOf(w->Shortcut)->isVisible());
        QVERIFY(hintOf(w->Reminder)->isVisible());
        QCOMPARE(hintOf(w->Shortcut)->text(), QStringLiteral("Add \u203A Shortcut to make one."));
        QCOMPARE(hintOf(w->Reminder)->text(), QStringLiteral("Add \u203A Reminder to make one."));
        for (ListBox* list : {w->Shortcut, w->Reminder}) // one line, in the designed column
            QVERIFY(hintOf(list)->fontMetrics().horizontalAdvance(hintOf(list)->text()) <= hintOf(list)->width());
        const QImage empty = w->Shortcut->viewport()->grab().toImage();
        QVERIFY(empty != w->Reminder->viewport()->grab().toImage().copy(empty.rect())); // drawn, and not alike

        w->ext1->trigger();
        w->ShortcutName->setText(QStringLiteral("Note"));
        w->SaveButton->click();
        QVERIFY(!hintOf(w->Shortcut)->isVisible());
        QVERIFY(hintOf(w->Reminder)->isVisible());
        w.reset();

        auto full = openSample();
        QVERIFY(!hintOf(full->Shortcut)->isVisible());
        namedChild<QLineEdit>(*full, "SearchField")->setText(QStringLiteral("zzzz"));
        QTRY_COMPARE(full->Shortcut->model()->rowCount(), 0);
        QVERIFY(!hintOf(full->Shortcut)->isVisible());
    }

    // "Copied …" and the bars come and go without moving a row under the pointer.
    void transientLinesMoveNoRow() {
        auto w = openSample();
        const auto places = [&w] {
            QList<QRect> rects;
            for (ListBox* list : {w->Shortcut, w->Reminder})
                for (int row = 0; row < list->model()->rowCount(); ++row)
                    rects << QRect(list->viewport()->mapTo(w.get(), QPoint()), QSize())
                                 .united(list->visualRect(list->model()->index(row, 0))
                                             .translated(list->viewport()->mapTo(w.get(), QPoint())));
            return rects;
        };
        const QList<QRect> before = places();
        QVERIFY(!before.isEmpty());
        doubleClickRow(w->Shortcut, QStringLiteral("Address"));
        QLabel* copied = namedChild<QLabel>(*w, "CopiedStatus");
        QTRY_VERIFY(copied->isVisible());
        QApplication::processEvents();
        QCOMPARE(places(), before);
        w->messageArea()->post(QStringLiteral("Test"), MessageBar::Kind::Information, QStringLiteral("Something"));
        QApplication::processEvents();
        QCOMPARE(places(), before);
        QTRY_VERIFY_WITH_TIMEOUT(copied->isHidden(), 5000);
        QApplication::processEvents();
        QCOMPARE(places(), before);
    }

    // The picker shows two lines of the chosen text: its own lines, wrapped, cut with "…".
    void thePickerShowsTwoLinesOfTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one short line") << "Main Street 1" << QStringList{"Main Street 1"};
        QTest::newRow("two lines") << "Dear Sir,\nthank you." << QStringList{"Dear Sir,", "thank you."};
        QTest::newRow("blank lines and blanks") << "\n  Dear   Sir,\n\n\nthank  you.\n"
                                                << QStringList{"Dear Sir,", "thank you."};
        QTest::newRow("three lines") << "one\ntwo\nthree" << QStringList{"one", "two three"};
        const QString paragraph = QStringLiteral("word ").repeated(60).trimmed();
        QTest::newRow("a long paragraph") << paragraph << QStringList{"*", "*…"};
    }
    void thePickerShowsTwoLinesOfTheText() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const QFont font;
        const int width = 300;
        const QStringList shown = QuickPicker::previewLines(text, font, width).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), lines.size());
        for (int line = 0; line < lines.size(); ++line) {
            QVERIFY2(QFontMetrics(font).horizontalAdvance(shown.at(line)) <= width, qPrintable(shown.at(line)));
            if (lines.at(line) == QLatin1String("*"))
                QVERIFY(shown.at(line).startsWith(QLatin1String("word word")));
            else if (lines.at(line) == QLatin1String("*…"))
                QVERIFY2(shown.at(line).endsWith(QStringLiteral("\u2026")), qPrintable(shown.at(line)));
            else if (line == lines.size() - 1 && shown.at(line) != lines.at(line))
                // A third line joins the second, cut where the width ends.
                QVERIFY2(shown.at(line).endsWith(QStringLiteral("\u2026")) || shown.at(line) == lines.at(line),
                         qPrintable(shown.at(line)));
            else
                QCOMPARE(shown.at(line), lines.at(line));
        }
    }

    void thePickerShowsTheStartOfALongText() {
        writeBytes(
            copyIni(),
            copyIniWith({"Letter=" + QStringLiteral("Thank you for your message. ").repeated(8) + "~~"}, {}).toUtf8());
        QuickPicker picker;
        picker.open();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QString shown = picker.preview()->text();
        QCOMPARE(shown.count(QLatin1Char('\n')), 1);
        QVERIFY2(shown.startsWith(QLatin1String("Thank you for your message. Thank you")), qPrintable(shown));
        QVERIFY(shown.endsWith(QStringLiteral("\u2026")));
        QVERIFY(picker.preview()->height() >= 2 * picker.preview()->fontMetrics().lineSpacing());
    }

    // Bars come and go in any order: one of the same topic takes the place of the earlier, one
    // posted as another goes still shows, and the area hides once the last has gone.
    void messageBarsComeAndGo() {
        auto w = openSample();
        MessageArea* area = w->messageArea();
        QVERIFY(area->isHidden());
        MessageBar* first = area->post(QStringLiteral("One"), MessageBar::Kind::Information, QStringLiteral("first"));
        QVERIFY(first->isVisible());
        int dismissed = 0;
        first->onDismissed([&dismissed] { ++dismissed; });
        MessageBar* again = area->post(QStringLiteral("One"), MessageBar::Kind::Warning, QStringLiteral("again"));
        QCOMPARE(dismissed, 1);
        QCOMPARE(area->bars(), QList<MessageBar*>{again});
        again->dismiss();
        MessageBar* other = area->post(QStringLiteral("Two"), MessageBar::Kind::Question, QStringLiteral("other"));
        QTest::qWait(50);
        QVERIFY(area->isVisible());
        QVERIFY(other->isVisible());
        QCOMPARE(area->bars(), QList<MessageBar*>{other});
        bool chosen = false;
        QPushButton* answer = other->addAnswer(QStringLiteral("Fine"), "Fine", [&chosen] { chosen = true; });
        QCOMPARE(answer->focusPolicy(), Qt::TabFocus); // a click leaves the focus where it was
        QTest::mouseClick(answer, Qt::LeftButton);
        QVERIFY(chosen);
        QTRY_VERIFY(area->isHidden());
        QVERIFY(area->bars().isEmpty());
    }

    // ---- The tray ----------------------------------------------------------------------------------

    void theTrayMenuOffersShowPickerAndQuit() {
        auto w = openSample(true);
        QuickAccess access(*w);
        QStringList entries;
        for (const QAction* action : w->trayMenu()->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(entries, (QStringList{"&Show Snipdock", "&Quick Picker", "-", "Q&uit"}));
        QCOMPARE(w->TrayIcon2->contextMenu(), w->trayMenu());

        // Quick Picker opens the picker; Show Snipdock brings the window back from the tray.
        namedChild<QAction>(access, "TrayQuickPicker")->trigger();
        QTRY_VERIFY(access.picker()->isVisible());
        access.picker()->hide();
        w->goIntoTray();
        QVERIFY(w->isHidden());
        namedChild<QAction>(*w->trayMenu(), "TrayShow")->trigger();
        QVERIFY(w->isVisible());

        // Quit ends the program, asking first about an edit in progress, even from the tray.
        QSignalSpy closed(w.get(), &MainWindow::closed);
        w->ext1->trigger();
        w->goIntoTray();
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::No);
        namedChild<QAction>(*w->trayMenu(), "TrayQuit")->trigger();
        QCOMPARE(m_platform->dialogs.questions(), QStringList{"Exit without Saving?"});
        QVERIFY(w->isVisible()); // back on screen for the question, and staying
        QCOMPARE(closed.size(), 0);
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::Yes);
        namedChild<QAction>(*w->trayMenu(), "TrayQuit")->trigger();
        QCOMPARE(closed.size(), 1);
    }

    // Back from the tray come the window and the windows that went in with it: not the alert
    // settings window the user never opened, nor the picker or the suggestion dialog.
    void restoreBringsBackOnlyWhatWentIntoTheTray_data() {
        QTest::addColumn<bool>("settingsOpen"); // the alert settings window was open
        QTest::addColumn<bool>("minimised");    // into the tray by minimising, else by closing
        QTest::newRow("settings never opened, minimised") << false << true;
        QTest::newRow("settings never opened, closed") << false << false;
        QTest::newRow("settings open, minimised") << true << true;
        QTest::newRow("settings open, closed") << true << false;
    }
    void restoreBringsBackOnlyWhatWentIntoTheTray() {
        QFETCH(bool, settingsOpen);
        QFETCH(bool, minimised);
        auto w = openSample(true);
        ReminderAlerts alerts(*w, m_dir->path());
        AlertPresenter& settings = alerts.presenter();
        SuggestionDialog spell;
        w->setSuggestionDialog(&spell);
        QuickPicker picker;
        picker.show();
        spell.show();
        if (settingsOpen) {
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
        }
        if (minimised) {
            w->showMinimized();
        } else {
            UserSettings::writeBool(MainWindow::KeepRunningInTrayKey, true);
            namedChild<QAction>(*w->settingsMenu(), "KeepRunningInTray")->setChecked(true);
            w->close();
        }
        QTRY_VERIFY(w->isHidden());
        QCOMPARE(settings.isVisible(), false);
        picker.hide(); // it puts itself away once it loses the focus

        w->bringProgramBack();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        QCOMPARE(settings.isVisible(), settingsOpen);
        QVERIFY(!picker.isVisible());
        QVERIFY(spell.isHidden());
        // A second time, nothing more comes back than the window.
        settings.hide();
        w->goIntoTray();
        w->bringProgramBack();
        QVERIFY(!settings.isVisible());
    }

    // With "Keep running in the tray when the window is closed" a close hides the window: nothing
    // ends, so nothing is asked and an edit stays as it was.
    void closingKeepsRunningInTheTrayWhenChosen() {
        auto w = openSample(true);
        QSignalSpy closed(w.get(), &MainWindow::closed);
        QAction* keep = namedChild<QAction>(*w->settingsMenu(), "KeepRunningInTray");
        QCOMPARE(keep->text(), MainWindow::KeepRunningCaption);
        QVERIFY(!keep->isChecked()); // off unless chosen
        keep->trigger();
        QVERIFY(UserSettings::readBool(MainWindow::KeepRunningInTrayKey, false));

        w->ext1->trigger();
        w->ShortcutName->setText(QStringLiteral("Draft"));
        w->setGeometry(QRect(120, 90, 1000, 700));
        QVERIFY(!w->close());
        QVERIFY(w->isHidden());
        QCOMPARE(closed.size(), 0);
        QVERIFY(m_platform->dialogs.records.isEmpty());
        // The placement is written as a close writes it.
        QCOMPARE(IniFile(copyIni()).readString(QStringLiteral("Placement"), QStringLiteral("Left")),
                 QStringLiteral("120"));
        w->bringProgramBack();
        QVERIFY(w->addPending);
        QCOMPARE(w->ShortcutName->text(), QStringLiteral("Draft"));

        // Without a tray to come back from, a close closes.
        w->CancelButton->click();
        w->trayShown = false;
        QVERIFY(w->close());
        QCOMPARE(closed.size(), 1);
        // The entry says why it does nothing there.
        Q_EMIT w->settingsMenu()->aboutToShow();
        QVERIFY(!keep->isEnabled());
    }

    // The first close with a tray and a reminder says in the window's bar that reminders stop while
    // Snipdock is closed, and offers to keep it running; made once.
    void theFirstCloseOffersToKeepRunning_data() {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<QString>("answer"); // a button, "close" (a second close) or "dismiss"
        QTest::addColumn<bool>("running");   // the program still runs afterwards
        QTest::addColumn<bool>("kept");      // the setting is on afterwards
        QTest::newRow("no tray") << false << true << "" << false << false;
        QTest::newRow("no reminder") << true << false << "" << false << false;
        QTest::newRow("Keep Running in Tray") << true << true << "KeepRunningYes" << true << true;
        QTest::newRow("Close Snipdock") << true << true << "KeepRunningNo" << false << false;
        QTest::newRow("closed again") << true << true << "close" << false << false;
        QTest::newRow("bar closed") << true << true << "dismiss" << true << false;
    }
    void theFirstCloseOffersToKeepRunning() {
        QFETCH(bool, tray);
        QFETCH(bool, reminder);
        QFETCH(QString, answer);
        QFETCH(bool, running);
        QFETCH(bool, kept);
        const QStringList reminders = reminder ? QStringList{"Call=x~3/3/2026 9:00:00 AM~"} : QStringList{};
        writeBytes(copyIni(), copyIniWith({"Note=x~~"}, reminders).toUtf8());
        auto w = openWindow();
        w->trayShown = tray;
        QSignalSpy closed(w.get(), &MainWindow::closed);
        const bool offered = !answer.isEmpty();
        QCOMPARE(w->close(), !offered);
        MessageBar* bar = w->messageArea()->bar(QStringLiteral("KeepRunningOffer"));
        QCOMPARE(bar != nullptr, offered);
        if (offered) {
            QCOMPARE(bar->text(), MainWindow::KeepRunningOffer);
            QVERIFY(w->isVisible());
            if (answer == QLatin1String("close"))
                w->close();
            else if (answer == QLatin1String("dismiss"))
                QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
            else
                QTest::mouseClick(namedChild<QPushButton>(*bar, answer.toLatin1().constData()), Qt::LeftButton);
        }
        QCOMPARE(closed.isEmpty(), running);
        QCOMPARE(UserSettings::readBool(MainWindow::KeepRunningInTrayKey, false), kept);
        QVERIFY(m_platform->dialogs.records.isEmpty());
        if (running)
            QCOMPARE(w->isVisible(), !kept);

        // A later run, or a later close: no offer any more.
        auto later = openWindow();
        later->trayShown = tray;
        QSignalSpy laterClosed(later.get(), &MainWindow::closed);
        later->close();
        QVERIFY(later->messageArea()->bars().isEmpty());
        QCOMPARE(laterClosed.isEmpty(), kept);
    }

    // ---- Colours -----------------------------------------------------------------------------------

    // Light or dark, every field's text reads on it and the captions read on the window; under a
    // light theme the design's own colours stay.
    void coloursFollowTheDesktopPalette_data() {
        QTest::addColumn<bool>("light");
        QTest::addColumn<QColor>("window"); // of a dark palette
        QTest::newRow("light") << true << QColor();
        QTest::newRow("dark") << false << QColor(0x35, 0x35, 0x35);
        QTest::newRow("black") << false << QColor(Qt::black);
        QTest::newRow("mid grey") << false << QColor(0x6e, 0x6e, 0x6e);
    }
    void coloursFollowTheDesktopPalette() {
        QFETCH(bool, light);
        QFETCH(QColor, window);
        auto w = openSample();
        w->messageArea()->post(QStringLiteral("Test"), MessageBar::Kind::Question, QStringLiteral("A question"));
        if (!light)
            QApplication::setPalette(darkPalette(window));
        const QPalette desktop = QApplication::palette();
        QCOMPARE(FieldColours::isDark(desktop), !light);
        // The desktop's change reaches the window through its event queue.
        QTRY_COMPARE(w->centralWidget()->palette().color(QPalette::Window), desktop.color(QPalette::Button));
        const QColor face = w->centralWidget()->palette().color(QPalette::Window);

        w->ext1->trigger(); // the name field and the editor editable, the lists read-only
        for (QWidget* field :
             std::initializer_list<QWidget*>{w->Shortcut, w->Reminder, w->ShortcutName, w->CopyText, w->Memo1}) {
            // As each reads in use: the admin memo is disabled while the item view covers it.
            const QPalette colours = field->palette();
            const double contrast = FieldColours::contrast(colours.color(QPalette::Active, QPalette::Text),
                                                           colours.color(QPalette::Active, QPalette::Base));
            QVERIFY2(contrast >= 4.5, qPrintable(field->objectName() + ": " + QString::number(contrast)));
        }
        QCOMPARE(w->Shortcut->palette().color(QPalette::Base), FieldColours::readOnly());
        QCOMPARE(w->ShortcutName->palette().color(QPalette::Base), desktop.color(QPalette::Base));
        QVERIFY(FieldColours::readOnly() != desktop.color(QPalette::Base));
        for (QLabel* caption : {w->Label1, w->Label2, w->Label4, w->Label5, w->Label6, w->Label9}) {
            const QColor red = caption->palette().color(QPalette::WindowText);
            QVERIFY2(FieldColours::contrast(red, face) >= 3.0, qPrintable(caption->objectName()));
            QVERIFY2(red.red() > 2 * red.green() && red.red() > 2 * red.blue(), qPrintable(red.name()));
        }
        // A bar reads as well as the window does, up to what body text needs.
        MessageBar* bar = w->messageArea()->bar(QStringLiteral("Test"));
        const double windowContrast =
            FieldColours::contrast(desktop.color(QPalette::WindowText), desktop.color(QPalette::Window));
        QVERIFY(FieldColours::contrast(bar->palette().color(QPalette::WindowText),
                                       bar->palette().color(QPalette::Window)) >= std::min(4.5, windowContrast));
        if (light) {
            QCOMPARE(FieldColours::readOnly(), QColor(0xbf, 0xcd, 0xdb));
            QCOMPARE(w->Label4->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
        // The rows are drawn in the field's colours too.
        const QImage shot = w->Reminder->viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), FieldColours::readOnly());

        // And back, when the desktop changes its theme while Snipdock runs.
        QApplication::setPalette(m_desktop);
        QTRY_COMPARE(w->Shortcut->palette().color(QPalette::Base), QColor(0xbf, 0xcd, 0xdb));
        QCOMPARE(w->Label4->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
};

QTEST_MAIN(WindowChromeTests)
#include "tst_windowchrome.moc"
