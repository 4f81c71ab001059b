// The main window from the keyboard alone: where the focus starts and where Tab goes, the command
// bar's mnemonics and keys, the keys on a row and its menu, each against the real window.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "store/IniFile.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

const QString kSample =
    copyIniWith({"Alpha=First~~", "beta=Second~~"},
                {"Call=Ring Bob~3/5/2026 9:00:00 AM~", "Gym=Go~3/2/2026 7:00:00 AM~Daily~Monday~Friday~"});

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

class KeyboardTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<MainWindowTestAccess> open() {
        writeBytes(copyIni(), kSample.toUtf8());
        m_platform->clock.set(at(2026, 3, 2, 9, 0));
        auto window = openWindow();
        QCoreApplication::processEvents();
        return window;
    }

    static void press(const Key& key) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target != nullptr);
        QTest::keyClick(target, key.key, key.modifiers);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { startFixture(); }
    void cleanup() { endFixture(); }

    // After start-up the focus is in the Shortcut list; Tab never stops in the hidden memo or the
    // covered admin memo, and reaches the command bar's buttons.
    void theFocusStartsInTheShortcutListAndTabSkipsWhatIsHidden() {
        auto window = open();
        MainWindowTestAccess& w = *window;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Shortcut));
        QCOMPARE(w.CopyText2->focusPolicy(), Qt::NoFocus);
        QSet<QString> reached;
        for (int i = 0; i < 40; ++i) {
            press({Qt::Key_Tab, Qt::NoModifier});
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            QVERIFY2(focused != w.CopyText2 && focused != w.Memo1, qPrintable(focused->objectName()));
            QVERIFY2(focused->isVisible(), qPrintable(focused->objectName()));
            reached << focused->objectName();
        }
        for (const char* name : {"SaveButton", "NewButton", "DeleteButton", "Reminder", "SearchField", "CopyText"})
            QVERIFY2(reached.contains(QLatin1String(name)), name);
        // A click on a button leaves the focus where it was.
        w.Shortcut->setFocus();
        QTest::mouseClick(w.CopyButton, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Shortcut));
    }

    // The command bar's buttons have mnemonics (announced without their mark) and the keys of the
    // commands work wherever the focus is in the window.
    void commandKeysAndMnemonics_data() {
        QTest::addColumn<QString>("start"); // a row chosen first, "edit" for an edit of it
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("mode"); // the mode label afterwards
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("label"); // the name row's label afterwards
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+N: a new text shortcut")
            << "Alpha" << int(Qt::Key_N) << ctrl << "Edit Mode" << true << "Shortcut Name:  ";
        QTest::newRow("Ctrl+Shift+N: a new reminder")
            << "Alpha" << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::ShiftModifier) << "Edit Mode" << true
            << "Reminder Name:  ";
        QTest::newRow("Ctrl+E: Edit") << "Alpha" << int(Qt::Key_E) << ctrl << "Edit Mode" << false
                                      << "Shortcut Name:  ";
        QTest::newRow("Alt+E: the Edit button")
            << "Alpha" << int(Qt::Key_E) << int(Qt::AltModifier) << "Edit Mode" << false << "Shortcut Name:  ";
        QTest::newRow("Ctrl+S: Save") << "edit" << int(Qt::Key_S) << ctrl << "Read Only Mode" << false
                                      << "Shortcut Name:  ";
        QTest::newRow("Escape: Cancel") << "edit" << int(Qt::Key_Escape) << 0 << "Read Only Mode" << false
                                        << "Shortcut Name:  ";
        QTest::newRow("Alt+N: the Cancel button")
            << "edit" << int(Qt::Key_N) << int(Qt::AltModifier) << "Read Only Mode" << false << "Shortcut Name:  ";
    }

    void commandKeysAndMnemonics() {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, mode);
        QFETCH(bool, adding);
        QFETCH(QString, label);
        auto window = open();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "Alpha");
        if (start == "edit") {
            w.EditButton->click();
            w.CopyText->setFocus();
            QTest::keyClick(w.CopyText, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(w.CopyText, " more");
        }
        press({Qt::Key(key), Qt::KeyboardModifiers(modifiers)});
        // A mnemonic clicks its button a moment later, as a click shows.
        QTRY_COMPARE(w.Label1->text(), mode);
        QCOMPARE(bool(w.addPending), adding);
        if (mode == "Edit Mode")
            QCOMPARE(w.Label2->text(), label);
        // Save wrote the edit; Cancel dropped it.
        if (start == "edit")
            QCOMPARE(IniFile(copyIni()).readString("ShortcutItems", "Alpha"),
                     key == Qt::Key_S ? QStringLiteral("First more~~") : QStringLiteral("First~~"));
        QCOMPARE(w.EditButton->accessibleName(), QStringLiteral("Edit"));
        QCOMPARE(w.EditButton->text(), QStringLiteral("&Edit"));
    }

    // On a row: Delete deletes a shortcut at once and opens a reminder's Series/Occurrence menu;
    // the Menu key opens the row's menu with every row command, Edit active, so Enter edits.
    void keysOnARow() {
        auto window = open();
        MainWindowTestAccess& w = *window;
        select(w.Shortcut, "beta");
        w.Shortcut->setFocus();
        press({Qt::Key_Delete, Qt::NoModifier});
        QVERIFY(!IniFile(copyIni()).hasKey("ShortcutItems", "beta"));

        select(w.Reminder, "Gym");
        w.Reminder->setFocus();
        press({Qt::Key_Delete, Qt::NoModifier});
        QTRY_VERIFY(w.PopupMenu6->isVisible());
        w.PopupMenu6->hide();
        QVERIFY(IniFile(copyIni()).hasKey("Reminder", "Gym"));

        w.Reminder->setFocus();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), w.Reminder->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(w.Reminder, &menuKey);
        auto* menu = w.control<QMenu>("PopupMenu4");
        QTRY_VERIFY(menu->isVisible());
        QStringList entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        QCOMPARE(entries,
                 (QStringList{"&Snooze", "&Delete", "&Copy To Clipboard", "Decrypt and Co&py", "&Edit", "&Rename"}));
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("&Edit"));
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(w.editMode);
        QCOMPARE(w.ShortcutName->text(), QStringLiteral("Gym"));

        // The Shortcut list's menu has them too, its keys shown.
        press({Qt::Key_Escape, Qt::NoModifier});
        select(w.Shortcut, "Alpha");
        QContextMenuEvent again(QContextMenuEvent::Keyboard, QPoint(4, 4), w.Shortcut->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(w.Shortcut, &again);
        auto* shortcutMenu = w.control<QMenu>("PopupMenu2");
        QTRY_VERIFY(shortcutMenu->isVisible());
        QStringList keys;
        for (QAction* action : shortcutMenu->actions())
            if (!action->isSeparator())
                keys << action->text() + "|" + action->shortcut().toString();
        QCOMPARE(keys, (QStringList{"&Copy To Clipboard|", "&Decrypt and Copy|", "&Edit|Ctrl+E", "&Rename|F2",
                                    "De&lete|Del"}));
        shortcutMenu->hide();
        // The Add menu's entries show their keys.
        QCOMPARE(w.ext1->shortcut().toString(), QStringLiteral("Ctrl+N"));
        QCOMPARE(w.Reminder1->shortcut().toString(), QStringLiteral("Ctrl+Shift+N"));
    }
};

QTEST_MAIN(KeyboardTests)
#include "tst_keyboard.moc"
