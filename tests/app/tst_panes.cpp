// Each pane of the main window on its own, without the window: what it is given comes back as it
// was (the item view's fields, the text, the admin lines), what it shows follows the look it is
// given, and each control tells its pane's users what the user chose.

#include "WindowTestSupport.h"
#include "app/AdminView.h"
#include "app/CommandBar.h"
#include "app/ImagePane.h"
#include "app/ItemView.h"
#include "app/ListBox.h"
#include "app/ListsPane.h"
#include "app/TextPane.h"
#include "editor/ItemFilterProxy.h"
#include "editor/ItemStore.h"
#include "platform/Errors.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(ItemEditor::Show)
Q_DECLARE_METATYPE(ItemEditor::Row)

namespace {

using Editor = ItemEditor;

Editor::Show shown(const QString& name, const QString& text, bool dateChecked, bool timeChecked,
                   const Editor::Boxes& boxes) {
    Editor::Show show;
    show.name = name;
    show.text = text;
    show.date = QDate(2026, 3, 9);
    show.time = QTime(14, 30);
    show.dateChecked = dateChecked;
    show.timeChecked = timeChecked;
    show.boxes = boxes;
    show.forgetWeekdays = true;
    return show;
}

} // namespace

class PaneTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { startFixture(); }
    void cleanup() { endFixture(); }

    // What the item view is shown is what it gives back, whatever was there before.
    void itemViewGivesBackWhatItShows_data() {
        QTest::addColumn<Editor::Show>("show");
        QTest::newRow("a shortcut, nothing ticked")
            << shown("Address", "12 Main Street\nSpringfield", false, false, {});
        QTest::newRow("a weekly reminder") << shown("Gym", "Go", true, true, {true, false, false});
        QTest::newRow("a date without a time") << shown("Rent", "Pay\u00a0now", true, false, {false, true, false});
        QTest::newRow("a yearly reminder, empty text") << shown("Tax", "", true, true, {false, false, true});
    }

    void itemViewGivesBackWhatItShows() {
        QFETCH(Editor::Show, show);
        ItemView view;
        view.showFields(shown("Before", "Earlier text", true, true, {false, true, false}));
        view.showFields(show);
        const Editor::Inputs in = view.inputs();
        QCOMPARE(in.name, *show.name);
        QCOMPARE(in.text, *show.text);
        QCOMPARE(in.date, *show.date);
        QCOMPARE(in.time, *show.time);
        QCOMPARE(in.dateChecked, *show.dateChecked);
        QCOMPARE(in.timeChecked, *show.timeChecked);
        QVERIFY(in.boxes == *show.boxes);
        // No pattern dialog was opened: no weekday is ticked.
        QVERIFY(in.weekdays == (std::array<bool, 7>{}));
        // A field left out of a Show keeps what it holds.
        Editor::Show nameOnly;
        nameOnly.name = QStringLiteral("Renamed");
        view.showFields(nameOnly);
        QCOMPARE(view.inputs().text, *show.text);
        QCOMPARE(view.inputs().name, QStringLiteral("Renamed"));
    }

    // A picture that cannot be read is reported after everything else of the item is shown.
    void itemViewShowsAPictureLastAndReportsOneItCannotRead() {
        ItemView view;
        const QString good = m_dir->filePath("good.png");
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(good));
        Editor::Show show = shown("Logo", good, false, false, {});
        show.picture = good;
        view.showFields(show);
        QCOMPARE(namedChild<QLabel>(view, "Image4")->pixmap().size(), QSize(6, 4));

        const QString broken = m_dir->filePath("broken.png");
        writeBytes(broken, "no picture");
        show = shown("Broken", broken, false, false, {});
        show.picture = broken;
        QVERIFY_THROWS_EXCEPTION(PictureError, view.showFields(show));
        QCOMPARE(view.inputs().name, QStringLiteral("Broken"));
        QCOMPARE(view.inputs().text, broken);
        QVERIFY(namedChild<QLabel>(view, "Image4")->pixmap().isNull());
        show.picture = m_dir->filePath("notes.xyz");
        QVERIFY_THROWS_EXCEPTION(PictureError, view.showFields(show));
    }

    // What the item view shows follows the look it is given, in every part.
    void itemViewFollowsTheLook() {
        ItemView view;
        view.resize(600, 500);
        view.show();
        Editor::Look look;
        look.modeLabel = Editor::EditLabel;
        look.nameLabel = Editor::ReminderNameLabel;
        look.nameRow = true;
        look.dueRows = true;
        look.formattingBar = true;
        look.editorEditable = true;
        look.nameEditable = true;
        look.pane = Editor::Pane::TextOnly;
        view.applyLook(look, true, std::nullopt);
        QCOMPARE(namedChild<QLabel>(view, "Label1")->text(), QStringLiteral("Edit Mode"));
        QCOMPARE(namedChild<QLabel>(view, "Label2")->accessibleName(), QStringLiteral("Reminder Name:"));
        QCOMPARE(namedChild<QLineEdit>(view, "ShortcutName")->accessibleDescription(), QStringLiteral("Reminder Name"));
        for (const char* row : {"Panel6", "Panel8", "Panel11", "Panel18", "Panel14"})
            QVERIFY2(namedChild<QWidget>(view, row)->isVisible(), row);
        QVERIFY(!namedChild<QWidget>(view, "Panel15")->isVisible());
        QVERIFY(!namedChild<QWidget>(view, "DueLine")->isVisible());
        QVERIFY(!namedChild<QLineEdit>(view, "ShortcutName")->isReadOnly());

        look.modeLabel = Editor::ReadOnlyLabel;
        look.nameRow = look.dueRows = look.formattingBar = look.editorEditable = look.nameEditable = false;
        look.pane = Editor::Pane::ImageFills;
        view.applyLook(look, false, QStringLiteral("Due Monday 9 March 2026, 2:30 PM"));
        for (const char* row : {"Panel6", "Panel8", "Panel11", "Panel18", "Panel14"})
            QVERIFY2(!namedChild<QWidget>(view, row)->isVisible(), row);
        QVERIFY(namedChild<QWidget>(view, "Panel15")->isVisible());
        QCOMPARE(namedChild<QLabel>(view, "DueLine")->text(), QStringLiteral("Due Monday 9 March 2026, 2:30 PM"));
        QVERIFY(namedChild<QLineEdit>(view, "ShortcutName")->isReadOnly());
        QVERIFY(view.textPane()->editor()->isReadOnly());
    }

    // The text pane holds the text exactly; the admin view gives back its lines exactly.
    void textAndAdminLinesComeBackExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << "one\ntwo\n\nfour";
        QTest::newRow("no-break spaces and tabs") << "a\u00a0b\tc\u00a0";
        QTest::newRow("a last line end") << "last\n";
        QTest::newRow("empty") << "";
    }

    void textAndAdminLinesComeBackExactly() {
        QFETCH(QString, text);
        TextPane pane;
        pane.setText(text);
        QCOMPARE(pane.text(), text);

        AdminView admin;
        const QStringList lines = text.split('\n');
        admin.showLines(lines);
        QCOMPARE(admin.linesAsRead(), lines);
        // A last empty line is the last line's end, not a line of its own.
        QStringList expected = lines;
        if (expected.size() > 1 && expected.constLast().isEmpty())
            expected.removeLast();
        QCOMPARE(admin.lines(), expected);
    }

    // The lists pane selects exactly the row it is told, keeps it in sight through the search,
    // and tells what the user chose.
    void listsPaneSelectsWhatItIsToldAndTellsWhatTheUserChose() {
        writeBytes(copyIni(), copyIniWith({"Alpha=First~~", "beta=Second~~"}, {}).toUtf8());
        const ItemStore store;
        ListsPane pane(store);
        pane.resize(300, 600);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.rows(Editor::List::Shortcut).setNames(store.read().shortcutNames());
        pane.rows(Editor::List::Reminder).setReminders({{"Call", true, QDate(2026, 3, 2), QTime(9, 0), {}}});
        QCOMPARE(pane.lists().shortcuts, (QStringList{"Alpha", "beta"}));
        QCOMPARE(pane.lists().reminders, QStringList{"Call"});

        ListBox* shortcuts = pane.list(Editor::List::Shortcut);
        ListBox* reminders = pane.list(Editor::List::Reminder);
        pane.selectRow({Editor::List::Reminder, "Call"});
        QCOMPARE(selectedText(reminders), QStringLiteral("Call"));
        QCOMPARE(selectedText(shortcuts), QString());
        pane.selectRow({Editor::List::Shortcut, "Nobody"});
        QCOMPARE(selectedText(reminders), QString());
        QCOMPARE(selectedText(shortcuts), QString());

        // The search hides beta: told to select it, the pane selects nothing while beta is out of
        // sight, and beta once the search shows it again. Only an item being edited is brought back
        // into sight, marked as no match.
        QTest::keyClicks(pane.searchField(), "first");
        QCOMPARE(shownRows(shortcuts), QStringList{"Alpha"});
        pane.selectRow({Editor::List::Shortcut, "beta"});
        QCOMPARE(shownRows(shortcuts), QStringList{"Alpha"});
        QCOMPARE(selectedText(shortcuts), QString());
        pane.selectRow({Editor::List::Shortcut, "beta"}, {Editor::List::Shortcut, "beta"});
        QCOMPARE(shownRows(shortcuts), (QStringList{"Alpha", "beta"}));
        QCOMPARE(selectedText(shortcuts), QStringLiteral("beta"));
        QVERIFY(shownRow(shortcuts, "beta").data(ItemFilterProxy::KeptRole).toBool());
        QVERIFY(!shownRow(shortcuts, "Alpha").data(ItemFilterProxy::KeptRole).toBool());
        pane.selectRow({Editor::List::Shortcut, "beta"});
        QCOMPARE(shownRows(shortcuts), QStringList{"Alpha"});
        QTest::keyClick(pane.searchField(), Qt::Key_Escape);
        QCOMPARE(shownRows(shortcuts), (QStringList{"Alpha", "beta"}));
        QCOMPARE(selectedText(shortcuts), QStringLiteral("beta"));

        // A click chooses a row; a double click or Enter asks for its copy.
        QSignalSpy chosen(&pane, &ListsPane::rowChosen);
        QSignalSpy copy(&pane, &ListsPane::copyWanted);
        QTest::mouseClick(shortcuts->viewport(), Qt::LeftButton, {},
                          rowCentre(shortcuts, shownRow(shortcuts, "Alpha")));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<Editor::List>(), Editor::List::Shortcut);
        QTest::mouseDClick(shortcuts->viewport(), Qt::LeftButton, {},
                           rowCentre(shortcuts, shownRow(shortcuts, "Alpha")));
        QTest::keyClick(shortcuts, Qt::Key_Return);
        QCOMPARE(copy.size(), 2);
        QCOMPARE(copy.at(1).first().value<Editor::Row>(), (Editor::Row{Editor::List::Shortcut, "Alpha"}));

        // The rows' menus tell which entry was chosen; Snooze is offered only when told.
        QSignalSpy commands(&pane, &ListsPane::rowCommand);
        const std::pair<const char*, ListsPane::RowCommand> entries[] = {
            {"CopytoClipboard1", ListsPane::RowCommand::Copy},
            {"DecryptandCopy1", ListsPane::RowCommand::DecryptAndCopy},
            {"N15Minutes1", ListsPane::RowCommand::Snooze15Minutes},
            {"N1Hour1", ListsPane::RowCommand::Snooze1Hour},
            {"N1Day1", ListsPane::RowCommand::Snooze1Day},
            {"Snoozefor1Hour1", ListsPane::RowCommand::Delete},
        };
        for (const auto& [name, command] : entries) {
            pane.findChild<QAction*>(QLatin1String(name))->trigger();
            QCOMPARE(commands.constLast().first().value<ListsPane::RowCommand>(), command);
        }
        QCOMPARE(commands.size(), 6);
        pane.setSnoozeOffered(false);
        QVERIFY(!pane.findChild<QMenu*>("Snooze1")->menuAction()->isEnabled());
        pane.setSnoozeOffered(true);
        QVERIFY(pane.findChild<QMenu*>("Snooze1")->menuAction()->isEnabled());
    }

    // Every button and menu entry of the command bar tells its command, and only that one.
    void commandBarTellsEachCommand() {
        CommandBar bar;
        QSignalSpy commanded(&bar, &CommandBar::commanded);
        using Command = CommandBar::Command;
        const std::pair<const char*, Command> buttons[] = {
            {"SaveButton", Command::Save},         {"EditButton", Command::Edit},
            {"DeleteButton", Command::Delete},     {"CopyButton", Command::CopyAll},
            {"SpellCheck", Command::SpellCheck},   {"CancelButton", Command::Cancel},
            {"AdminButton", Command::Admin},       {"FontButton", Command::Font},
            {"SecurityButton", Command::Scramble}, {"ViewButton", Command::ChangeView},
        };
        for (const auto& [name, command] : buttons) {
            bar.findChild<QToolButton*>(QLatin1String(name))->click();
            QCOMPARE(commanded.size(), 1);
            QCOMPARE(commanded.takeFirst().first().value<Command>(), command);
        }
        const std::pair<const char*, Command> entries[] = {
            {"ext1", Command::AddText},
            {"Image5", Command::AddImage},
            {"Reminder1", Command::AddReminder},
            {"Delete1", Command::DeleteSeries},
            {"DeleteOccurrence1", Command::DeleteOccurrence},
        };
        for (const auto& [name, command] : entries) {
            bar.findChild<QAction*>(QLatin1String(name))->trigger();
            QCOMPARE(commanded.size(), 1);
            QCOMPARE(commanded.takeFirst().first().value<Command>(), command);
        }
        // Undo starts disabled, so its click tells nothing until it is enabled.
        auto* undo = bar.findChild<QToolButton*>("UndoButton");
        undo->click();
        QCOMPARE(commanded.size(), 0);
        bar.setUndoEnabled(true);
        undo->click();
        QCOMPARE(commanded.takeFirst().first().value<Command>(), Command::Undo);

        bar.setAdminHints(true);
        QCOMPARE(bar.findChild<QToolButton*>("SaveButton")->toolTip(), QStringLiteral("Save Admin File (Ctrl+S)"));
        bar.setAdminHints(false);
        QCOMPARE(bar.findChild<QToolButton*>("EditButton")->toolTip(),
                 QStringLiteral("Edit Selected Shortcut or Reminder (Ctrl+E)"));

        // The Settings button shows once its menu has an entry, and goes with the last one.
        bar.show();
        auto* settings = bar.findChild<QToolButton*>("SettingsButton");
        QVERIFY(!settings->isVisible());
        QAction* entry = bar.settingsMenu()->addAction(QStringLiteral("Something"));
        QVERIFY(settings->isVisible());
        bar.settingsMenu()->removeAction(entry);
        QVERIFY(!settings->isVisible());
    }
};

QTEST_MAIN(PaneTests)
#include "tst_panes.moc"
