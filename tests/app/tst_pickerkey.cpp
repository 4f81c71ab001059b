// The quick picker key, recorded by pressing it: which keys are refused and why, the dialog that
// records one (one press is the key; a refusal keeps the dialog and the key held before), and the
// Settings entry that opens it. Under an X server of their own, tests/x11 grab real keys.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/PickerKeyDialog.h"
#include "app/QuickAccess.h"
#include "store/UserSettings.h"

#include <QApplication>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class PickerKeyTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        startFixture();
        QFile::remove(UserSettings::path());
    }
    void cleanup() {
        endFixture();
        QFile::remove(UserSettings::path());
    }

    // What is refused says why and what form is meant; what works is taken.
    void keysThatCannotOpenThePickerAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal"); // empty: taken
        const QString alone = QStringLiteral(
            "\u201C%1\u201D alone is a key every program uses; hold Ctrl, Alt or Super with it, such as Ctrl+Alt+V.");
        const QString theirs = QStringLiteral("Programs use \u201C%1\u201D themselves; hold both Ctrl and Alt, or "
                                              "Super, with the key, such as Ctrl+Alt+V.");
        for (const char* taken : {"Ctrl+Alt+V", "Meta+V", "Ctrl+Shift+Alt+P", "Meta+Space", "Ctrl+Alt+Left", "F13",
                                  "Ctrl+F12", "Alt+F9", "Shift+Meta+F1"})
            QTest::newRow(taken) << taken << "";
        for (const char* typed : {"V", "Shift+V", "F5", "Space", "Esc", "Return", "Shift+Tab"})
            QTest::newRow(typed) << typed << alone.arg(QKeySequence(QString::fromLatin1(typed)).toString());
        for (const char* command : {"Ctrl+V", "Alt+F", "Ctrl+Shift+V", "Ctrl+Return", "Alt+Space", "Ctrl+Del"})
            QTest::newRow(command) << command << theirs.arg(QKeySequence(QString::fromLatin1(command)).toString());
        QTest::newRow("two keys in a row")
            << "Ctrl+Alt+V, P"
            << QStringLiteral("\u201CCtrl+Alt+V, P\u201D is a sequence of keys; the quick picker opens on one key with "
                              "its modifiers, such as Ctrl+Alt+V.");
        QTest::newRow("no key at all") << ""
                                       << "";
    }
    void keysThatCannotOpenThePickerAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        QCOMPARE(PickerKeyDialog::refusal(QKeySequence(key, QKeySequence::PortableText)), refusal);
    }

    // One press is the key: the recording ends there. A refused key cannot be taken; one the desktop
    // refuses keeps the dialog up with the reason.
    void theDialogRecordsOnePressAndTakesOnlyWhatWorks() {
        QList<QKeySequence> offered;
        QString answer;
        PickerKeyDialog dialog(QKeySequence(QStringLiteral("Ctrl+Alt+V")), [&](const QKeySequence& key) {
            offered << key;
            return answer;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.recorder());
        QCOMPARE(dialog.message()->text(), QStringLiteral("Ctrl+Alt+V opens the quick picker now."));

        // A plain letter: said why at once, and OK cannot take it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V);
        QCOMPARE(dialog.key(), QKeySequence(QStringLiteral("V")));
        QTRY_COMPARE(dialog.message()->text(), PickerKeyDialog::refusal(QKeySequence(QStringLiteral("V"))));
        QVERIFY(!dialog.okButton()->isEnabled());
        // The press ended the recording: the next key goes elsewhere, not into a sequence.
        QVERIFY(!dialog.recorder()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
        QCOMPARE(dialog.key(), QKeySequence(QStringLiteral("V")));

        // A good key, which the desktop refuses: the reason shows, the dialog stays.
        dialog.recorder()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(dialog.key(), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
        QTRY_COMPARE(dialog.message()->text(), QStringLiteral("Press OK to open the quick picker with Ctrl+Alt+K."));
        QVERIFY(dialog.okButton()->isEnabled());
        answer = QStringLiteral("Ctrl+Alt+K is held by another program; choose another key for the quick picker.");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.message()->text(), answer);
        QCOMPARE(offered, QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Alt+K"))});

        // One that works is taken and the dialog closes.
        answer.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(dialog.okButton()->isEnabled());
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(offered.constLast(), QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    }

    void noKeyAndCancel() {
        QList<QKeySequence> offered;
        PickerKeyDialog none(QKeySequence(QStringLiteral("Ctrl+Alt+V")), [&](const QKeySequence& key) {
            offered << key;
            return QString();
        });
        none.show();
        QTest::mouseClick(none.noKeyButton(), Qt::LeftButton);
        QCOMPARE(offered, QList<QKeySequence>{QKeySequence()});
        QCOMPARE(none.result(), int(QDialog::Accepted));

        offered.clear();
        PickerKeyDialog cancelled(QKeySequence(QStringLiteral("Ctrl+Alt+V")), [&](const QKeySequence& key) {
            offered << key;
            return QString();
        });
        cancelled.show();
        QVERIFY(QTest::qWaitForWindowActive(&cancelled));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        cancelled.reject();
        QVERIFY(offered.isEmpty());
    }

    // The Settings entry opens the dialog without a wait; what this desktop cannot give is not
    // stored. A stored text that is no key (an older version took any text) leaves the default key
    // working, and the entry says so.
    void theSettingsEntryKeepsOnlyAKeyThatWorks() {
        UserSettings::writeString(QuickAccess::PickerKeyKey, QStringLiteral("ctrl alt p"));
        auto window = openWindow();
        QuickAccess access(*window);
        access.applyStoredKey();
        QAction* entry = namedChild<QAction>(*window->settingsMenu(), "QuickPickerKey");
        QCOMPARE(entry->text(), QStringLiteral("Quick picker key (Ctrl+Alt+V)\u2026"));
        QVERIFY2(
            entry->toolTip().startsWith(QStringLiteral(
                "The stored key \u201Cctrl alt p\u201D is none the quick picker can use, so Ctrl+Alt+V opens it.")),
            qPrintable(entry->toolTip()));

        entry->trigger();
        auto* dialog = namedChild<PickerKeyDialog>(*window, "PickerKeyDialog");
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->key(), QKeySequence(QStringLiteral("Ctrl+Alt+V")));
        QVERIFY(m_platform->dialogs.records.isEmpty());
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(dialog->okButton()->isEnabled() && !dialog->recorder()->hasFocus());
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // The offscreen desktop lets no program take a key.
        QCOMPARE(dialog->message()->text(), QStringLiteral("This desktop does not let programs take a key; bind "
                                                           "\"snipdock --pick\" in its keyboard settings."));
        QCOMPARE(UserSettings::readString(QuickAccess::PickerKeyKey), QStringLiteral("ctrl alt p"));

        // No key is always possible.
        QTest::mouseClick(dialog->noKeyButton(), Qt::LeftButton);
        QCOMPARE(UserSettings::readString(QuickAccess::PickerKeyKey, QStringLiteral("unset")), QString());
        QCOMPARE(entry->text(), QStringLiteral("Quick picker key (none)\u2026"));
        QTRY_VERIFY(window->findChild<PickerKeyDialog*>() == nullptr);
    }
};

QTEST_MAIN(PickerKeyTests)
#include "tst_pickerkey.moc"
