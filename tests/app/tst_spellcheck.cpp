// The Spell Check button of the main window, with the real dictionary.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "platform/Scripted.h"
#include "spell/SpellCheckerWindow.h"
#include "spell/SuggestionDialog.h"
#include "store/AppDir.h"
#include "texttools/EditorText.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

// A click that opens a modal window returns only once that window closes, so neither test could
// look at such a window after clicking. Both therefore start a timer first and let it act from
// inside the nested event loop.
class SpellCheckTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        qputenv("LANGUAGE", "");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init() { startFixture(); }

    void cleanup() { endFixture(); }

    void readOnlyModeOnlySaysSo() {
        auto window = openWindow();
        bool windowOpened = false;
        // Queued before the click, so it fires either inside a modal event loop the click starts
        // or, if the click returns at once, in processEvents() below.
        QTimer::singleShot(0, window.get(), [&] {
            if (QApplication::activeModalWidget())
                windowOpened = true;
        });
        window->findChild<QToolButton*>(QStringLiteral("SpellCheck"))->click();
        QCoreApplication::processEvents();
        QCOMPARE(m_platform->dialogs.messages(), QStringList{QStringLiteral("Can only use spell check in Edit Mode")});
        QVERIFY(!windowOpened);
        QVERIFY(!window->findChild<SpellCheckerWindow*>());
    }

    void correctionReachesTheEditor() {
        auto window = openWindow();
        window->addTextShortcut();
        QVERIFY(window->editMode);
        EditorText::setText(window->CopyText, QStringLiteral("I recieve mail"));
        // Take the first suggestion for every flagged word, then close the completion panel.
        QStringList flagged;
        // Polls every 10 ms, because the windows appear one after another while the click below is
        // still running.
        QTimer driver;
        connect(&driver, &QTimer::timeout, window.get(), [&] {
            // The suggestion dialog sits above the checker window: answer it first.
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* top : windows) {
                if (auto* dialog = qobject_cast<SuggestionDialog*>(top); dialog && dialog->isVisible()) {
                    flagged << dialog->findChild<QLineEdit*>(QStringLiteral("edNID"))->text();
                    dialog->findChild<QPushButton*>(QStringLiteral("btnChange"))->click();
                    // One answer per tick: the click may have closed or deleted windows, and the
                    // list being walked is a snapshot taken before it.
                    return;
                }
            }
            for (QWidget* top : windows) {
                auto* checker = qobject_cast<SpellCheckerWindow*>(top);
                if (!checker || !checker->isVisible())
                    continue;
                auto* panel = checker->findChild<QFrame*>(QStringLiteral("Panel1"));
                // Until this panel shows, the checker is still at work and is left alone until a
                // later tick.
                if (panel->isVisible())
                    panel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            }
        });
        driver.start(10);
        window->findChild<QToolButton*>(QStringLiteral("SpellCheck"))->click();
        // The exact list also shows that "I" and "mail" were not flagged and that "recieve" came
        // up only once.
        QCOMPARE(flagged, QStringList{QStringLiteral("recieve")});
        QCOMPARE(EditorText::text(window->CopyText), QStringLiteral("I receive mail"));
    }
};

QTEST_MAIN(SpellCheckTests)
#include "tst_spellcheck.moc"
