// The real main window against a temporary data directory, scripted dialogs and a fixed clock.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/DateTimePicker.h"
#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "editor/Placement.h"
#include "instance/SingleInstance.h"
#include "packaging/AppIcon.h"
#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "spell/SuggestionDialog.h"
#include "store/AppDir.h"
#include "store/IniFile.h"
#include "updater/AutoUpdater.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// Replaces the whole file, and closes it on return, so a window opened next reads the complete
// text. A failed open marks the test as failed but returns only from this helper.
void writeText(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Both lists are stored out of order on purpose: beta before Alpha, and the reminders from the
// latest due to the earliest. Weekly falls due at the very second the fixture's clock shows, Later
// one second after it, which puts the two on either side of the due limit.
const QString kSample = QStringLiteral("[User]\nUsername=someone\n"
                                       "[Placement]\nTop=100\nLeft=50\nWidth=1000\nHeight=700\n"
                                       "Shortcut_View=300\nShortcut_Height=200\nReminder_View=250\n"
                                       "Memo_Visible=True\n"
                                       "[Shortcut]\nCount=3\n"
                                       "[ShortcutItems]\nbeta=Second~~\nAlpha=First~~\ngamma=Line one^Line two~~\n"
                                       "[Reminder]\n"
                                       "Later=Soon~3/2/2026 9:00:01 AM~\n"
                                       "Weekly=Note~3/2/2026 9:00:00 AM~Daily~Monday~Friday~\n"
                                       "Monthly=Bills~1/31/2026 9:00:00 AM~Monthly~~\n");

} // namespace

class MainWindowTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    // The dues and dates in these tests are in US form, month first. Read day first, 1/31/2026
    // would be no date at all.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // copy.ini of another.
    void init() { startFixture(); }

    void cleanup() { endFixture(); }

    void firstStartCreatesCopyIni() {
        QVERIFY(!QFile::exists(copyIni()));
        auto window = openWindow();
        QVERIFY(QFile::exists(copyIni()));

        const QString text = QString::fromUtf8(readBytes(copyIni()));
        const qsizetype user = text.indexOf("[User]");
        const qsizetype placement = text.indexOf("[Placement]");
        const qsizetype shortcut = text.indexOf("[Shortcut]");
        // Position 0 also rules out a blank line or a byte order mark in front of the first
        // section.
        QCOMPARE(user, 0);
        QVERIFY(placement > user && shortcut > placement);
        // Then the file's date format, which the original program ignores.
        QVERIFY(text.indexOf("[Snipdock]") > shortcut);
        // Each section header has one bracket and no value has any, so four means exactly User,
        // Placement, Shortcut and Snipdock: the item sections are not created while there are no
        // items.
        QCOMPARE(text.count('['), 4);

        const IniFile store(copyIni());
        QCOMPARE(store.readString("User", "Username"), Placement::loggedOnUser());
        // Comes from the fixture's clock, not from the system's, and has no leading zeros.
        QCOMPARE(store.readString("User", "Date"), QStringLiteral("3/2/2026"));
        QCOMPARE(store.readString("Placement", "Left"), QStringLiteral("654"));
        QCOMPARE(store.readString("Placement", "Top"), QStringLiteral("127"));
        QCOMPARE(store.readString("Placement", "Width"), QStringLiteral("905"));
        QCOMPARE(store.readString("Placement", "Height"), QStringLiteral("630"));
        QCOMPARE(store.readString("Placement", "Font"), QStringLiteral("MS Sans Serif"));
        QCOMPARE(store.readString("Placement", "FontSize"), QStringLiteral("18"));
        QCOMPARE(store.readString("Placement", "Memo_Visible"), QStringLiteral("True"));
        QCOMPARE(store.readString("Shortcut", "Count"), QStringLiteral("0"));

        // The file holds the outer size and the widget has the client size: 905 - 15 = 890 wide
        // and 630 - 65 = 565 high.
        QCOMPARE(window->size(), QSize(890, 565));
        QCOMPARE(rows(window->Shortcut).size(), 0);
        QCOMPARE(rows(window->Reminder).size(), 0);
        QCOMPARE(window->Label1->text(), QStringLiteral("Read Only Mode"));
        QVERIFY(window->CopyText->isReadOnly());
        QVERIFY(window->CopyText->toPlainText().isEmpty());
        // isHidden asks whether the panel itself was hidden, so the answer does not depend on the
        // state of its parents.
        for (QWidget* hidden : {window->Panel6, window->Panel8, window->Panel11, window->Panel18})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(window->Panel14->isVisible());
        QVERIFY(window->Panel15->isVisible());
        QVERIFY(!window->UndoButton->isEnabled());
        QVERIFY(window->Timer1->isActive());
        QCOMPARE(window->Timer1->interval(), 10000);
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    // Building and showing the window has no effect outside it: no single-instance guard is
    // taken and no updater is made. The entry point wires both.
    void theWindowAloneTakesNoGuardAndMakesNoUpdater() {
        QTemporaryDir instance;
        // qgetenv gives an empty array both for an unset variable and for an empty one, so whether
        // it was set is remembered separately for the restore at the end.
        const bool wasSet = qEnvironmentVariableIsSet("SNIPDOCK_INSTANCE_DIR");
        const QByteArray before = qgetenv("SNIPDOCK_INSTANCE_DIR");
        // Points the guard's directory at an empty one, where anything written would show. It must
        // be set before the window is built.
        qputenv("SNIPDOCK_INSTANCE_DIR", QFile::encodeName(instance.path()));
        auto window = openWindow();
        QVERIFY(SingleInstanceGuard::current() == nullptr);
        // Hidden entries count as well, so a file whose name starts with a dot would fail the
        // test.
        QVERIFY(QDir(instance.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(window->findChildren<AutoUpdater*>().isEmpty());
        QVERIFY(window->isVisible());
        if (wasSet)
            qputenv("SNIPDOCK_INSTANCE_DIR", before);
        else
            qunsetenv("SNIPDOCK_INSTANCE_DIR");
    }

    // The toolbar's Settings button stands at the far end and shows only once a feature has put
    // an entry into its menu; a click opens that menu.
    void settingsButtonShowsWithItsFirstEntry() {
        auto window = openWindow();
        auto* button = window->findChild<QToolButton*>("SettingsButton");
        auto* menu = window->findChild<QMenu*>("SettingsMenu");
        QVERIFY(button && menu);
        // The window's own entries (such as "Hide after copying") are there from the start; taken
        // out, the button goes.
        const QList<QAction*> own = menu->actions();
        QVERIFY(!own.isEmpty());
        QVERIFY(button->isVisible());
        // removeAction takes an action out of the menu without deleting it, so the list can be put
        // back further down.
        for (QAction* action : own)
            menu->removeAction(action);
        QVERIFY(!button->isVisible());
        QAction* entry = menu->addAction("Something");
        QVERIFY(button->isVisible());
        QCOMPARE(button->menu(), menu);
        // Compares positions along the toolbar: the button has to start to the right of where
        // Change View ends.
        QVERIFY(button->x() > window->ViewButton->x() + window->ViewButton->width());
        menu->removeAction(entry);
        QVERIFY(!button->isVisible());
        // Already out of the menu but still owned by it, so it would otherwise live on until the
        // menu is destroyed.
        delete entry;
        menu->addActions(own);
        QVERIFY(button->isVisible());
    }

    // What a screen reader announces for each control, found by its object name: buttons and boxes
    // by their caption, the other controls by the label that stands for them.
    void everyControlHasItsAccessibleName() {
        auto window = openWindow();
        window->EditButton->click(); // the formatting bar, with its font name box, shows
        const std::pair<const char*, const char*> expected[] = {
            {"SaveButton", "Save"},
            {"NewButton", "Add"},
            {"EditButton", "Edit"},
            {"DeleteButton", "Delete"},
            {"UndoButton", "Undo"},
            {"CopyButton", "Copy All"},
            {"SpellCheck", "Spell Check"},
            {"CancelButton", "Cancel"},
            {"AdminButton", "Admin"},
            {"FontButton", "Font"},
            {"SecurityButton", "Encrypt/Decrypt"},
            {"ViewButton", "Change View"},
            {"SettingsButton", "Settings"},
            {"Shortcut", "Shortcuts"},
            {"Reminder", "Reminders"},
            {"ShortcutName", "Name"},
            {"Expire", "Expiration Date"},
            {"ExpTime", "Expiration Time"},
            {"DailyCheck", "Daily/Weekly"},
            {"MonthlyCheck", "Monthly"},
            {"YearlyCheck", "Yearly"},
            {"JvFontComboBox1", "Font Name"},
            {"ComboBox1", "Font Size"},
            {"BitBtn1", "B"},
            {"BitBtn2", "I"},
            {"BitBtn3", "U"},
            {"BitBtn4", "abc"},
            {"ColorBox1", "Font Colour"},
            {"CopyText", "Item Text"},
            {"CopyText2", "Item Text"},
            {"Image4", "Image"},
            {"Memo1", "Admin File"},
            {"Label1", "Edit Mode"}, // as the label reads after Edit
            {"Label2", "Shortcut Name:"},
            {"Label3", "Expiration Date/Time:"},
            {"Label4", "Shortcuts"},
            {"Label5", "Reminders"},
            {"Label6", "Images"},
            {"Label7", "Recurrence"},
            {"Label8", "CAUTION - CHANGES MADE HERE SHOULD BE DONE BY AN ADMINISTRATOR!"},
            {"Label9", "********** CAUTION **********"},
        };
        // Each control is looked up by its object name, so renaming a control in the window means
        // changing this table as well.
        for (const auto& [name, spoken] : expected)
            QCOMPARE(window->control<QWidget>(name)->accessibleName(), QString::fromLatin1(spoken));
        // The pickers' parts are announced as the picker is.
        for (const DateTimePicker* picker : {window->Expire, window->ExpTime}) {
            QCOMPARE(picker->editor()->accessibleName(), picker->accessibleName());
            QCOMPARE(picker->checkBox()->accessibleName(), picker->accessibleName());
        }
    }

    // Each value of the sample is followed to the row, mark or pane that shows it. Nothing is
    // selected or edited, so what is checked is the result of the load alone.
    void loadingOrdersAndMarksBothLists() {
        writeText(copyIni(), kSample);
        auto window = openWindow();
        // The file has beta first, so this order can only come from sorting on load.
        QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", "beta", "gamma"}));
        // By when they fall due: 1/31 first, then 9:00:00 before 9:00:01.
        QCOMPARE(rows(window->Reminder), (QStringList{"Monthly", "Weekly", "Later"}));
        // Row 0 is Monthly, whose due of 1/31 is more than a month past.
        QVERIFY(window->reminderRowDue(0));
        QVERIFY(window->reminderRowDue(1));  // due exactly now
        QVERIFY(!window->reminderRowDue(2)); // a second from now
        // Loading selects nothing; an item comes on screen only once it is chosen.
        QCOMPARE(selectedRow(window->Shortcut), -1);
        QCOMPARE(selectedRow(window->Reminder), -1);

        // Placement from the file, the client area's: outer width 1000 is a client width of 985.
        QCOMPARE(window->geometry().topLeft(), QPoint(50, 100));
        // 1000 - 15 = 985 wide and 700 - 65 = 635 high.
        QCOMPARE(window->size(), QSize(1000 - Placement::kFrameWidth, 700 - Placement::kFrameHeight));
        // Shortcut_View is the width of the left column, Reminder_View the height of Panel12 and
        // Shortcut_Height that of Panel14.
        QCOMPARE(window->Panel2->width(), 300);
        QCOMPARE(window->Panel12->height(), 250);
        QCOMPARE(window->Panel14->height(), 200);
        // The loaded width is also kept apart from the panel's present one; changeView goes back
        // to it after the column was dragged.
        QCOMPARE(window->shortcutColumnWidth(), 300);
    }

    // The offscreen platform here has a second screen of 1280 x 1024 right of the first. A window
    // closed there comes back at the same place; one stored beyond that screen's right edge comes
    // back wholly on it, not on the first screen.
    void placementOnTheSecondScreen_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<QPoint>("shown");
        // The second screen spans x from 1920 to 3200. 2100 + 905 = 3005 fits, so the window must
        // come back exactly there.
        QTest::newRow("on the second screen") << 2100 << QPoint(2100, 200);
        // 3000 + 905 = 3905 is past 3200. The x of -1 is no position: it tells the test to expect
        // the window flush with the right edge.
        QTest::newRow("beyond its right edge") << 3000 << QPoint(-1, 200);
    }
    void placementOnTheSecondScreen() {
        QFETCH(int, left);
        QFETCH(QPoint, shown);
        // The coordinates below make sense only with this screen setup, so a different one fails
        // here first.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        writeText(copyIni(), QStringLiteral("[Placement]\nTop=200\nLeft=%1\nWidth=905\nHeight=630\n").arg(left));
        auto window = openWindow();
        const QRect second(1920, 0, 1280, 1024);
        // The frame is checked, not the client area, since borders hanging over the edge would not
        // be "wholly on it".
        QVERIFY2(second.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                          .arg(window->frameGeometry().x())
                                                                          .arg(window->frameGeometry().y())
                                                                          .arg(window->frameGeometry().width())
                                                                          .arg(window->frameGeometry().height())));
        QCOMPARE(window->size(), QSize(890, 565));
        // A negative x picks the edge check. QRect::right() is left + width - 1, 3199 for the
        // screen, and both sides of the comparison use the same convention.
        if (shown.x() >= 0)
            QCOMPARE(window->geometry().topLeft(), shown);
        else
            QCOMPARE(window->frameGeometry().right(), second.right());
        // What is stored is what came back.
        const QPoint place = window->geometry().topLeft();
        guarded([&] { window->writePlacement(); });
        const IniFile stored(copyIni());
        // Left and Top are the client area's corner, while Width and Height are the outer size:
        // 890 + 15 = 905 and 565 + 65 = 630. Mixing these up would move or resize the window a
        // little at each start.
        QCOMPARE(stored.readString("Placement", "Left"), QString::number(place.x()));
        QCOMPARE(stored.readString("Placement", "Top"), QString::number(place.y()));
        QCOMPARE(stored.readString("Placement", "Width"), QStringLiteral("905"));
        QCOMPARE(stored.readString("Placement", "Height"), QStringLiteral("630"));
    }

    void narrowWidthLoadsAs905() {
        writeText(copyIni(), "[Placement]\nWidth=600\n");
        auto window = openWindow();
        // A stored 600 is raised to the least outer width, a client width of 890 plus the frame's
        // 15.
        QCOMPARE(window->width() + Placement::kFrameWidth, 905);
        guarded([&] { window->writePlacement(); });
        // The raised width replaces the 600 in the file.
        QCOMPARE(IniFile(copyIni()).readString("Placement", "Width"), QStringLiteral("905"));
    }

    void memoVisibleDecidesTheRightPane_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("True") << "Memo_Visible=True\n" << true;
        // Without an entry the pane shows, as it does with True.
        QTest::newRow("missing") << "" << true;
        // The comparison minds case: "true" is not "True", so the pane is hidden.
        QTest::newRow("lower case") << "Memo_Visible=true\n" << false;
        QTest::newRow("False") << "Memo_Visible=False\n" << false;
    }
    void memoVisibleDecidesTheRightPane() {
        QFETCH(QString, entry);
        QFETCH(bool, shown);
        writeText(copyIni(), "[Placement]\nShortcut_View=310\n" + entry);
        auto window = openWindow();
        // Panel4 is the right pane. Once it is hidden the left column takes the whole splitter,
        // which is polled for because the layout follows later.
        QCOMPARE(!window->Panel4->isHidden(), shown);
        if (shown)
            QCOMPARE(window->Panel2->width(), 310);
        else
            QTRY_COMPARE(window->Panel2->width(), window->Splitter1->width());

        // Written back as it is on screen.
        guarded([&] { window->writePlacement(); });
        // What is written follows the screen, not the text that was read: a file with "true" ends
        // up with "False".
        QCOMPARE(IniFile(copyIni()).readString("Placement", "Memo_Visible"),
                 shown ? QStringLiteral("True") : QStringLiteral("False"));
    }

    void changeViewRestoresTheLoadedColumnWidth() {
        writeText(copyIni(), "[Placement]\nShortcut_View=280\n");
        auto window = openWindow();
        // Makes the present width differ from the loaded 280, so the last check can tell which of
        // the two comes back.
        window->Splitter1->setSizes({400, 400}); // dragged
        QCOMPARE(window->Panel2->width(), 400);
        window->changeView();
        QVERIFY(window->Panel4->isHidden());
        QTRY_COMPARE(window->Panel2->width(), window->Splitter1->width());
        // The second call undoes the first and sets the column to the 280 of the file, not to the
        // 400 it had just before hiding.
        window->changeView();
        QVERIFY(!window->Panel4->isHidden());
        QTRY_COMPARE(window->Panel2->width(), 280);
    }

    void fillValsTakesTheStoredFields_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("rest");
        // The value is split at each tilde into text, due, kind and first day. What follows stays
        // in one piece with its closing tilde, hence "Friday~" in the last column.
        QTest::newRow("weekly") << "Note~12/14/2025 3:45:00 PM~Daily~Monday~Friday~"
                                << "Note"
                                << "12/14/2025 3:45:00 PM"
                                << "Daily"
                                << "Monday"
                                << "Friday~";
        // The value ends after the due, and the three recurrence fields come out empty instead of
        // failing.
        QTest::newRow("one-off") << "Note~12/14/2025 3:45:00 PM~"
                                 << "Note"
                                 << "12/14/2025 3:45:00 PM"
                                 << ""
                                 << ""
                                 << "";
        // Nothing stands between the two tildes after Monthly, so the day is empty.
        QTest::newRow("monthly") << "Note~1/31/2026 9:00:00 AM~Monthly~~"
                                 << "Note"
                                 << "1/31/2026 9:00:00 AM"
                                 << "Monthly"
                                 << ""
                                 << "";
        // A caret in the file is a line break in the text. The due is kept as it is written, not
        // turned into the long form with seconds and AM or PM.
        QTest::newRow("encoded lines") << "One^Two~3/1/2026 00:00~"
                                       << "One\nTwo"
                                       << "3/1/2026 00:00"
                                       << ""
                                       << ""
                                       << "";
    }
    void fillValsTakesTheStoredFields() {
        QFETCH(QString, value);
        writeText(copyIni(), "[ShortcutItems]\nGreeting=Hello~~\n[Reminder]\nItem=" + value + "\n");
        auto window = openWindow();
        select(window->Reminder, "Item");
        QCOMPARE(window->selection().reminderName, QStringLiteral("Item"));
        // QTEST compares with the named column of the current data row.
        QTEST(window->selection().reminderText, "text");
        QTEST(window->selection().reminderDue, "due");
        QTEST(window->selection().recurKind, "kind");
        QTEST(window->selection().recurDay, "day");
        QTEST(window->selection().recurRest, "rest");
        QTEST(window->CopyText->toPlainText(), "text");
        QCOMPARE(window->ShortcutName->text(), QStringLiteral("Item"));

        select(window->Shortcut, "Greeting");
        QCOMPARE(window->selection().shortcutName, QStringLiteral("Greeting"));
        QCOMPARE(window->selection().shortcutText, QStringLiteral("Hello"));
        QTEST(window->selection().reminderText, "text"); // the other list's fields keep their values
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    void choosingInOneListClearsTheOther() {
        writeText(copyIni(), kSample);
        auto window = openWindow();
        select(window->Shortcut, "beta");
        // Alpha is row 0 after sorting, so beta is row 1.
        QCOMPARE(selectedRow(window->Shortcut), 1);
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("Second"));

        select(window->Reminder, "Weekly");
        QCOMPARE(selectedRow(window->Shortcut), -1);
        QCOMPARE(selectedRow(window->Reminder), 1);
        // Only the row is deselected: the fields of the shortcut chosen last stay filled. A
        // shortcut name held here therefore does not mean that the shortcut is the item on screen;
        // the selected row tells that.
        QCOMPARE(window->selection().shortcutName, QStringLiteral("beta"));
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("Note"));
        // The pickers show the due and are checked.
        QVERIFY(window->Expire->isChecked());
        QVERIFY(window->ExpTime->isChecked());
        QCOMPARE(window->Expire->date(), QDate(2026, 3, 2));
        QCOMPARE(window->ExpTime->time(), QTime(9, 0));

        select(window->Shortcut, "gamma");
        QCOMPARE(selectedRow(window->Reminder), -1);
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("Line one\nLine two"));
        QCOMPARE(window->selection().reminderName, QStringLiteral("Weekly"));

        // The keyboard chooses as well.
        window->Shortcut->setFocus();
        // Up from gamma in row 2 lands on beta in row 1, and the item on screen follows just as it
        // does after a click.
        QTest::keyClick(window->Shortcut, Qt::Key_Up);
        QCOMPARE(window->ShortcutName->text(), QStringLiteral("beta"));
    }

    void imageShortcutShowsThePictureUntilTheFileIsGone() {
        const QString picture = m_dir->filePath("logo.png");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        // The shortcut's text is nothing but the path; no field of the entry marks it as an image.
        writeText(copyIni(), "[ShortcutItems]\nLogo=" + picture + "~~\nPlain=Hello~~\n");
        auto window = openWindow();

        select(window->Shortcut, "Logo");
        // The text pane gives way to the picture pane, and the name row, Panel6, shows above it.
        QVERIFY(window->Panel14->isHidden());
        QVERIFY(window->Panel15->isVisible());
        QVERIFY(window->Panel6->isVisible());
        QVERIFY(window->Panel8->isHidden());
        QCOMPARE(window->Image4->pixmap().size(), QSize(40, 30));
        // The image pane fills the right pane below the name row.
        QTRY_VERIFY(window->Panel15->height() > 300);

        select(window->Shortcut, "Plain");
        QVERIFY(window->Panel14->isVisible());
        // The picture pane shrinks back to its normal height, and the picture is dropped so that
        // it does not stay beside another item's text.
        QTRY_COMPARE(window->Panel15->height(), 94);
        QVERIFY(window->Image4->pixmap().isNull());

        // The file is looked for at each selection: the same shortcut now shows its path as plain
        // text, and no error is reported.
        QVERIFY(QFile::remove(picture));
        select(window->Shortcut, "Logo");
        QVERIFY(window->Panel14->isVisible());
        QCOMPARE(window->CopyText->toPlainText(), picture);
        QVERIFY(window->Image4->pixmap().isNull());
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    // The shortcut is on screen, its picture reported as unreadable; its row is the one selected,
    // so no command can take the reminder chosen before for the item on screen.
    void fileThatIsNoPictureIsReportedWithTheShortcutOnScreen() {
        // The file exists, so its path is taken for a picture despite the .txt ending. A path with
        // no file behind it would have been shown as text.
        const QString notes = m_dir->filePath("notes.txt");
        writeText(notes, "plain text");
        writeText(copyIni(), "[ShortcutItems]\nNotes=" + notes + "~~\n[Reminder]\nR=x~3/1/2026 9:00:00 AM~\n");
        auto window = openWindow();
        // Chosen first, so that there is a selected reminder for the shortcut to clear even though
        // its picture fails.
        select(window->Reminder, "R");
        select(window->Shortcut, "Notes");
        QCOMPARE(m_platform->dialogs.errors(), QStringList{"Unknown picture file extension (.txt)"});
        QCOMPARE(selectedRow(window->Reminder), -1);
        QCOMPARE(window->ShortcutName->text(), QStringLiteral("Notes"));
        QVERIFY(window->Image4->pixmap().isNull());
    }

    void failedLoadsReportAndTheNextLoadWorks_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shortcutsAfterFailure");
        QTest::addColumn<QStringList>("remindersAfterFailure");
        QTest::addColumn<int>("hintHidePause"); // 0: the load stopped
        // A bad placement value ends the load before the items are listed, so even the sound
        // shortcut "Only" is absent and the hint pause is still 0.
        QTest::newRow("bad top") << "[Placement]\nTop=12a\n[ShortcutItems]\nOnly=x~~\n"
                                 << "'12a' is not a valid integer value" << QStringList{} << QStringList{} << 0;
        // Only the reminder that cannot be read is left out, and named.
        QTest::newRow("bad due") << "[ShortcutItems]\nb=x~~\na=y~~\n[Reminder]\nGood=t~3/1/2026 9:00:00 AM~\n"
                                    "Bad=t~garbage~\n"
                                 << "'garbage' is not a valid date and time\nReminder: Bad" << QStringList{"a", "b"}
                                 << QStringList{"Good"} << 10000;
    }
    void failedLoadsReportAndTheNextLoadWorks() {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        writeText(copyIni(), broken);
        auto window = openWindow();
        // The window opens in both cases, with exactly one message for the failure.
        QCOMPARE(m_platform->dialogs.errors(), QStringList{message});
        QTEST(rows(window->Shortcut), "shortcutsAfterFailure");
        QTEST(rows(window->Reminder), "remindersAfterFailure");
        QTEST(window->hintHidePause(), "hintHidePause");
        QVERIFY(window->ListBox1->count() == 0);

        // Mends the file under the same window and empties the recorded dialogs, so the checks
        // below see the second load alone.
        writeText(copyIni(), kSample);
        m_platform->dialogs.clear();
        QVERIFY(guarded([&] { window->loadOrCreateStore(); }));
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        // The second load replaces the rows of the first: a, b and Good are gone, not kept in
        // front of the new ones.
        QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", "beta", "gamma"}));
        QCOMPARE(rows(window->Reminder), (QStringList{"Monthly", "Weekly", "Later"}));
        QCOMPARE(window->hintHidePause(), 10000);
    }

    void activationReloadsOnlyWhenAnotherProgramWindowHandsOver() {
        writeText(copyIni(), "[ShortcutItems]\nFirst=x~~\n");
        auto window = openWindow();
        QCOMPARE(rows(window->Shortcut), QStringList{"First"});

        // Changed behind the window's back and not touched again in this test, so the number of
        // rows tells after each step whether a reload took place.
        writeText(copyIni(), "[ShortcutItems]\nFirst=x~~\nSecond=y~~\n");
        // Back from another application: no reload.
        Q_EMIT qApp->focusWindowChanged(nullptr);
        Q_EMIT qApp->focusWindowChanged(window->windowHandle());
        QCOMPARE(rows(window->Shortcut).size(), 1);

        // A message box closing is no hand-over either.
        {
            QMessageBox box(QMessageBox::Information, "t", "m", QMessageBox::Ok, window.get());
            box.show();
            // Waits until the box is really active; hidden too early, it would never have had the
            // focus to give back.
            QVERIFY(QTest::qWaitForWindowActive(&box));
            box.hide();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        }
        QCOMPARE(rows(window->Shortcut).size(), 1);

        // Another window of the program hands over: reload.
        QWidget other;
        other.setWindowTitle("Recurrence Properties");
        other.show();
        // The wait matters here too: the reload depends on this window having had the focus before
        // the main one takes it.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(rows(window->Shortcut), (QStringList{"First", "Second"}));
    }

    void closingWhileAddingAsks() {
        writeText(copyIni(), kSample);
        auto window = openWindow();
        // Kept so that the refused close can be shown to leave the file alone to the byte.
        const QByteArray before = readBytes(copyIni());
        window->addTextShortcut();
        QVERIFY(window->addPending);
        window->CopyText->setPlainText("pending item");

        // Answers are queued before the call that asks, since the scripted dialogs reply at once.
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::No);
        // With No the close event is refused: the window and the unsaved text stay, and nothing is
        // written, the placement included.
        QVERIFY(!window->close());
        QCOMPARE(m_platform->dialogs.questions(), QStringList{"Exit without Saving?"});
        QVERIFY(window->isVisible());
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("pending item"));
        QCOMPARE(readBytes(copyIni()), before);

        QSignalSpy closed(window.get(), &MainWindow::closed);
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::Yes);
        // Moves the window, so the stored Left of 70 can only come from the write during this
        // close.
        window->setGeometry(QRect(QPoint(70, 90), window->size()));
        QVERIFY(window->close());
        QCOMPARE(closed.count(), 1);
        const IniFile store(copyIni());
        QCOMPARE(store.readString("Placement", "Left"), QStringLiteral("70"));
        // The pending item is dropped, not saved: the count is still 3 and the stored items are as
        // before.
        QCOMPARE(store.readString("Shortcut", "Count"), QStringLiteral("3"));
        QCOMPARE(store.readString("ShortcutItems", "Alpha"), QStringLiteral("First~~"));
    }

    void closingInReadOnlyModeWritesWithoutAsking() {
        auto window = openWindow();
        // The position set here turns up as Top=30, which shows that the close did write, though
        // no question was asked.
        window->setGeometry(QRect(QPoint(20, 30), window->size()));
        QVERIFY(window->close());
        QVERIFY(m_platform->dialogs.questions().isEmpty());
        QCOMPARE(IniFile(copyIni()).readString("Placement", "Top"), QStringLiteral("30"));
    }

    void refusedWriteKeepsTheWindowOpen() {
        auto window = openWindow();
        // A directory where copy.ini should be: the save is refused.
        QVERIFY(QFile::remove(copyIni()));
        // A directory of that name cannot be opened as a file, so the write fails whatever rights
        // the tests run with.
        QVERIFY(QDir(m_dir->path()).mkdir("copy.ini"));
        // The failed write also refuses the close, with a single message, so the window does not
        // vanish with its state unsaved.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_platform->dialogs.errors().size(), 1);
    }

    void cancelledFontDialogStillSetsTheDialogFont() {
        auto window = openWindow();
        const QFont reminderFont = window->Reminder->font();
        // No font is queued, which the scripted dialog treats as cancelled. The controls still
        // take the font the dialog was opened with, the MS Sans Serif 18 of the first start.
        window->chooseFont();
        QCOMPARE(m_platform->fontDialog.shown.size(), 1);
        for (QWidget* control : {static_cast<QWidget*>(window->Shortcut), static_cast<QWidget*>(window->CopyText),
                                 static_cast<QWidget*>(window->ShortcutName)}) {
            QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(control->font().pointSize(), 18);
        }
        // The reminder list is not among the controls that the font command changes.
        QCOMPARE(window->Reminder->font(), reminderFont);

        QFont chosen("DejaVu Serif", 12);
        chosen.setItalic(true);
        m_platform->fontDialog.fonts.enqueue(chosen);
        window->chooseFont();
        QCOMPARE(window->Shortcut->font().family(), QStringLiteral("DejaVu Serif"));
        guarded([&] { window->writePlacement(); });
        const IniFile store(copyIni());
        QCOMPARE(store.readString("Placement", "Font"), QStringLiteral("DejaVu Serif"));
        QCOMPARE(store.readString("Placement", "FontSize"), QStringLiteral("12"));
        // Italic alone is stored as 2.
        QCOMPARE(store.readString("Placement", "FontStyle"), QStringLiteral("2"));
    }

    void headerLabelsSetOnlyTheModeLabelsHint() {
        auto window = openWindow();
        for (QLabel* label : {window->Label4, window->Label5, window->Label6, window->Label8, window->Label9}) {
            // Emptied on each pass, so each label has to set the hint itself and cannot pass on
            // what the one before it left.
            window->Label1->setToolTip({});
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(label, &enter);
            QCOMPARE(window->Label1->toolTip(), QStringLiteral("You are currently viewing in Read Only Mode"));
            QVERIFY(label->toolTip().isEmpty());
        }
    }

    void hidingTheItemViewShowsTheAdminView() {
        auto window = openWindow();
        QVERIFY(window->Panel3->isVisible());
        // Panel7 lies within the rectangle of Panel3, so hiding Panel3 is enough to bring it to
        // view; nothing here shows it directly.
        QVERIFY(window->Panel3->geometry().contains(window->Panel7->geometry()));
        window->Panel3->hide();
        QVERIFY(window->Panel7->isVisible());
        QVERIFY(window->Label9->isVisible() && window->Label8->isVisible() && window->Memo1->isVisible());
        QCOMPARE(window->Label9->text(), QStringLiteral("********** CAUTION **********"));
    }

    void reminderRowsDrawTheirMark() {
        writeText(copyIni(), kSample);
        auto window = openWindow();
        const QImage shot = window->Reminder->viewport()->grab().toImage();
        // Row 0 is Monthly, overdue, and row 2 is Later, not yet due. These rectangles are in
        // viewport coordinates and the picture is of the viewport, so they match its pixels at a
        // scale of 1.
        const QRect due = window->Reminder->visualRect(window->Reminder->model()->index(0, 0));
        const QRect later = window->Reminder->visualRect(window->Reminder->model()->index(2, 0));
        // The name line is the design's 29 high; the due line below it makes the row taller.
        QVERIFY(due.height() > 29 + 10);
        // Inside the orange square of the due mark.
        QCOMPARE(shot.pixelColor(due.left() + 2 + 4, due.top() + 2 + 4), QColor(0xff, 0x9f, 0x1a));
        // The mark's pure red corner is drawn in the row's colour.
        QCOMPARE(shot.pixelColor(due.left() + 2, due.top() + 2), FieldColours::readOnly());
        // The grey card of the not-yet-due mark.
        QCOMPARE(shot.pixelColor(later.left() + 2 + 5, later.top() + 2 + 8), QColor(0xc8, 0xc8, 0xc8));
    }

    // The pictures are made when first drawn; they must come out the same as made at once.
    void windowTrayAndToolbarPictures() {
        auto window = openWindow();
        // Made afresh as the reference: the window's and the tray's icons must offer the same
        // sizes and equal it pixel by pixel at three of them.
        const QIcon fromFiles = snipdockAppIcon();
        for (const QIcon& icon : {window->windowIcon(), window->TrayIcon2->icon()}) {
            QVERIFY(!icon.isNull());
            QCOMPARE(icon.availableSizes(), fromFiles.availableSizes());
            for (const int size : {16, 48, 256})
                QCOMPARE(icon.pixmap(size).toImage(), fromFiles.pixmap(size).toImage());
        }
        const QImage save = window->SaveButton->icon().pixmap(22).toImage();
        QCOMPARE(save.size(), QSize(22, 22));
        // Something is drawn, and the pictures differ from button to button.
        QVERIFY(save != QImage(save.size(), save.format()));
        // Two buttons with the same picture would mean that the drawing ignores which button it is
        // for.
        QVERIFY(save != window->NewButton->icon().pixmap(22).toImage());
    }

    void trayBringsTheProgramBack() {
        auto window = openWindow();
        SuggestionDialog spell;
        spell.show();
        window->setSuggestionDialog(&spell);
        // The window is hidden while the suggestion dialog is open. Coming back shows the window,
        // not minimized, and puts the dialog away.
        window->hide();
        window->bringProgramBack();
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QVERIFY(spell.isHidden());
    }
};

// There is no QTEST_MAIN here, so the caller must have created the QApplication first. The result
// is that of qExec: 0 when all tests passed, otherwise not 0.
int runMainWindowTests(int argc, char** argv) {
    MainWindowTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_mainwindow.moc"
