/*
 * Runs the spelling check through real windows, from spellCheckClick to the text left in the item
 * editor, with nobody at the screen. The click returns only when the check is over, so a
 * CheckDriver has to exist before it: its timer fires inside the event loops of the open windows,
 * answers the suggestion dialog, closes the checker window and notes what it saw. Afterwards the
 * tests compare these notes with the records of the scripted service and the text of the editor.
 * In each test the platform object is declared first and so outlives the windows.
 */
#include "ScriptedSpell.h"
#include "SpellTests.h"

#include "platform/Errors.h"
#include "platform/Scripted.h"
#include "spell/NuspellService.h"
#include "spell/SpellCheckClick.h"
#include "spell/SpellCheckerWindow.h"
#include "spell/SuggestionDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Stands in for the main window: a window holding the item editor CopyText.
struct MainWindow {
    MainWindow() {
        window.setObjectName(QStringLiteral("fmCopy"));
        copyText = new QTextEdit(&window);
        copyText->setObjectName(QStringLiteral("CopyText"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(copyText);
        window.resize(600, 400);
        window.show();
    }
    QWidget window;
    // Owned by window, its Qt parent, and deleted with it.
    QTextEdit* copyText;
};

// Hands the check a service that the test keeps and inspects afterwards.
class ForwardingSpell : public SpellService {
public:
    // Keeps only a reference. The check owns and destroys the forwarder, while the target lives on
    // in the test with its records.
    explicit ForwardingSpell(ScriptedSpell& target)
        : m_target(target) {}
    int misspeltCount(const QString& text) override { return m_target.misspeltCount(text); }
    QString firstMisspelt(const QString& text) override { return m_target.firstMisspelt(text); }
    QStringList suggestions(const QString& word) override { return m_target.suggestions(word); }
    void end() override { m_target.end(); }

private:
    ScriptedSpell& m_target;
};

// The returned factory holds a reference to spell and the pointer made, so both must outlive it. A
// null made turns the counting off.
SpellServiceFactory forwardingTo(ScriptedSpell& spell, int* made = nullptr) {
    return [&spell, made]() -> std::unique_ptr<SpellService> {
        if (made)
            ++*made;
        return std::make_unique<ForwardingSpell>(spell);
    };
}

// Returns the first visible top-level window of type T, or null. Visibility matters because a
// test's suggestion dialog exists all the time but is up for an answer only while shown.
template <typename T> T* visibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

template <typename T> T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    // qFatal ends the process, so callers can use the result without a null check.
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Plays the user: answers each showing of the suggestion dialog with the next action and closes the
// checker window once it shows the completion panel (or, when asked, once the check has stopped).
class CheckDriver : public QObject {
public:
    using Action = std::function<void(SuggestionDialog&)>;
    struct Seen {
        QString flagged;
        QStringList suggestions;
        QString replaceWith;
    };

    explicit CheckDriver(QList<Action> actions)
        : m_actions(std::move(actions)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        // Looks every 10 ms, but only while an event loop runs; between the steps of a test
        // nothing happens.
        m_timer.start(10);
    }

    QList<Seen> seen;
    bool closeWhenStopped = false;
    bool checkerShown = false;
    bool panelShown = false;
    bool panelCentred = false;
    bool caretAtStartUnselected = false;
    QString caption;
    QString memoText;
    int unexpectedDialogs = 0;

private:
    // Handles one window per tick and looks for the suggestion dialog first, because the checker
    // window may be visible at the same time.
    void tick() {
        if (auto* dialog = visibleWindow<SuggestionDialog>()) {
            // The fields are read before the action runs, since the action may change them.
            Seen now{child<QLineEdit>(dialog, "edNID")->text(), {}, child<QLineEdit>(dialog, "edReplaceWith")->text()};
            auto* list = child<QListWidget>(dialog, "lbSuggestions");
            for (int row = 0; row < list->count(); ++row)
                now.suggestions << list->item(row)->text();
            seen << now;
            if (m_next < m_actions.size()) {
                // An action has to close the dialog. If it stayed open, the next tick would take
                // it for a new showing and use up the next action.
                m_actions[m_next++](*dialog);
            } else {
                // Cancelling a dialog that no action was planned for lets the check end, so the
                // test fails on the count instead of hanging.
                ++unexpectedDialogs;
                child<QPushButton>(dialog, "btnCancel")->click();
            }
            return;
        }
        auto* checker = visibleWindow<SpellCheckerWindow>();
        if (!checker)
            return;
        checkerShown = true;
        auto* panel = child<QFrame>(checker, "Panel1");
        if (panel->isVisible()) {
            panelShown = true;
            record(*checker, *panel);
            child<QPushButton>(checker, "btnCancel")->click();
        } else if (closeWhenStopped && checker->checkRan() && ++m_idle > 20) {
            record(*checker, *panel);
            checker->reject();
        }
    }

    // Has to run before the window is closed, as the caption, caret and geometry are read from the
    // live widgets.
    void record(SpellCheckerWindow& checker, QFrame& panel) {
        auto* memo = child<QPlainTextEdit>(&checker, "Memo");
        caption = checker.windowTitle();
        memoText = memo->toPlainText();
        caretAtStartUnselected = memo->textCursor().position() == 0 && !memo->textCursor().hasSelection();
        const QPoint offset = panel.geometry().center() - memo->geometry().center();
        auto* label = child<QLabel>(&panel, "S");
        auto* close = child<QPushButton>(&panel, "btnCancel");
        // Small tolerances absorb the rounding of odd sizes. The panel must be centred on the memo
        // both ways, its label and button only from left to right.
        panelCentred = offset.manhattanLength() <= 2 &&
                       std::abs(label->geometry().center().x() - panel.width() / 2) <= 1 &&
                       std::abs(close->geometry().center().x() - panel.width() / 2) <= 1;
    }

    QList<Action> m_actions;
    qsizetype m_next = 0;
    int m_idle = 0;
    QTimer m_timer;
};

void click(SuggestionDialog& dialog, const char* button) {
    child<QPushButton>(&dialog, button)->click();
}

void clickSuggestion(SuggestionDialog& dialog, int row) {
    auto* list = child<QListWidget>(&dialog, "lbSuggestions");
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Records what is on screen when the message box comes up.
class SnapshotDialogs : public ScriptedDialogs {
public:
    // Takes the snapshot first and then passes the text on, so that messages() still lists it.
    void showMessage(const QString& text) override {
        checkerVisibleAtMessage = visibleWindow<SpellCheckerWindow>() != nullptr;
        ScriptedDialogs::showMessage(text);
    }
    bool checkerVisibleAtMessage = false;
};

} // namespace

class SpellWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notInEditModeOnlySaysSo();
    void changeUsesSuggestionsAndKeepsThePreviousReplacement();
    void ignoreAndCloseBoxLeaveTheItemAlone();
    void realDictionaryThroughTheButton();
    void missingDictionaryStopsTheCheck();
};

void SpellWindowTest::notInEditModeOnlySaysSo() {
    ScopedPlatform platform;
    SnapshotDialogs dialogs;
    Platform::install(&dialogs, nullptr, nullptr, nullptr);
    MainWindow main;
    main.copyText->setPlainText(QStringLiteral("helo"));
    // This stack object is also a child of main.window. Being declared after main, it is destroyed
    // first and leaves its parent; in the opposite order the parent would try to delete it.
    SuggestionDialog suggestionDialog(&main.window);
    ScriptedSpell spell;
    int made = 0;
    // Without actions, a dialog that came up by mistake would be cancelled and could not block the
    // test.
    CheckDriver driver({});

    spellCheckClick(main.copyText, false, &suggestionDialog, forwardingTo(spell, &made));

    QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Can only use spell check in Edit Mode")});
    QVERIFY(!dialogs.checkerVisibleAtMessage);
    // Outside edit mode the check must stop before it creates a service.
    QCOMPARE(made, 0);
    QVERIFY(spell.asked.isEmpty());
    QCOMPARE(main.copyText->toPlainText(), QStringLiteral("helo"));
    QVERIFY(main.window.findChildren<SpellCheckerWindow*>().isEmpty());
}

// Goes through three answers in one check: the filled-in suggestion is accepted for "helo",
// another one is picked for "wrld", and the check is cancelled at "xyzzy", for which nothing is
// offered.
void SpellWindowTest::changeUsesSuggestionsAndKeepsThePreviousReplacement() {
    ScopedPlatform platform;
    MainWindow main;
    main.copyText->setPlainText(QStringLiteral("helo wrld xyzzy more."));
    SuggestionDialog suggestionDialog(&main.window);
    ScriptedSpell spell;
    spell.wrong = QStringList{"helo", "wrld", "xyzzy"};
    spell.offers.insert(QStringLiteral("helo"), {QStringLiteral("hello")});
    spell.offers.insert(QStringLiteral("wrld"), {QStringLiteral("world"), QStringLiteral("word")});

    CheckDriver driver({
        // Enter in "Replace with:" is the default button, "&Change".
        [](SuggestionDialog& d) { QTest::keyClick(child<QLineEdit>(&d, "edReplaceWith"), Qt::Key_Return); },
        [](SuggestionDialog& d) {
            // Row 1 is "word". The field starts with "world" from row 0, so the result shows that
            // the click on the list reached the field.
            clickSuggestion(d, 1);
            click(d, "btnChange");
        },
        [](SuggestionDialog& d) { click(d, "btnCancel"); },
    });
    spellCheckClick(main.copyText, true, &suggestionDialog, forwardingTo(spell));

    QCOMPARE(driver.unexpectedDialogs, 0);
    QCOMPARE(driver.seen.size(), 3);
    QCOMPARE(driver.seen[0].flagged, QStringLiteral("helo"));
    QCOMPARE(driver.seen[0].replaceWith, QStringLiteral("hello"));
    QCOMPARE(driver.seen[1].suggestions, (QStringList{"world", "word"}));
    QCOMPARE(driver.seen[1].replaceWith, QStringLiteral("world"));
    // No suggestions: the field still shows the replacement chosen for the word before.
    QCOMPARE(driver.seen[2].flagged, QStringLiteral("xyzzy"));
    QVERIFY(driver.seen[2].suggestions.isEmpty());
    QCOMPARE(driver.seen[2].replaceWith, QStringLiteral("word"));

    // "Cancel" stopped the walk, and the corrections made before it reached the item.
    QCOMPARE(spell.asked, (QStringList{"helo", "wrld", "xyzzy"}));
    QVERIFY(spell.ended);
    QCOMPARE(main.copyText->toPlainText(), QStringLiteral("hello word xyzzy more."));
    QVERIFY(driver.panelShown);
    QVERIFY(driver.panelCentred);
    QCOMPARE(driver.memoText, QStringLiteral("hello word xyzzy more."));
    QVERIFY(driver.caretAtStartUnselected);
    // The caption shows the piece examined last, and cancelling leaves it there.
    QCOMPARE(driver.caption, QStringLiteral("xyzzy"));
    QCOMPARE(suggestionDialog.replaceWord(), QStringLiteral("word"));
    // The checker window must be gone after the click, or another would pile up under the main
    // window with each check.
    QVERIFY(main.window.findChildren<SpellCheckerWindow*>().isEmpty());
}

void SpellWindowTest::ignoreAndCloseBoxLeaveTheItemAlone() {
    ScopedPlatform platform;
    MainWindow main;
    // Bold text makes a rewrite of the item visible: setting the same words as plain text would
    // change toHtml().
    main.copyText->setHtml(QStringLiteral("<b>helo</b> wrld ok"));
    const QString before = main.copyText->toHtml();
    SuggestionDialog suggestionDialog(&main.window);
    // A replacement left from an earlier check.
    suggestionDialog.prepare(QStringLiteral("form"), {QStringLiteral("from an earlier check")});
    // The dialog need not be on screen for this: the button takes over the filled-in suggestion as
    // the replacement.
    click(suggestionDialog, "btnChange");
    QCOMPARE(suggestionDialog.replaceWord(), QStringLiteral("from an earlier check"));
    ScriptedSpell spell;
    spell.wrong = QStringList{"helo", "wrld"};

    CheckDriver driver({
        [](SuggestionDialog& d) { click(d, "btnIgnore"); }, [](SuggestionDialog& d) { d.reject(); }, // the close box
    });
    spellCheckClick(main.copyText, true, &suggestionDialog, forwardingTo(spell));

    QCOMPARE(driver.unexpectedDialogs, 0);
    QCOMPARE(spell.asked, (QStringList{"helo", "wrld", "ok"}));
    // The replacement of the earlier check must not outlive a check in which nothing was changed.
    QVERIFY(suggestionDialog.replaceWord().isEmpty());
    QVERIFY(driver.panelShown);
    QCOMPARE(driver.caption, QStringLiteral("ok"));
    // Nothing was corrected, so the item keeps its formatting.
    QCOMPARE(main.copyText->toHtml(), before);
}

// Leaves out both the dialog and the factory, so spellCheckClick has to find programDialog and a
// dictionary by itself. An English dictionary must be installed for "recieve" to be flagged.
void SpellWindowTest::realDictionaryThroughTheButton() {
    ScopedPlatform platform;
    MainWindow main;
    main.copyText->setPlainText(QStringLiteral("I will recieve it\nsoon."));
    // As at start-up: the suggestion dialog is made after the main window, without a parent.
    SuggestionDialog programDialog;

    // Filled by the action while the dialog is up and compared after the click has returned.
    const SuggestionDialog* shown = nullptr;
    QPoint offCentre;
    CheckDriver driver({[&](SuggestionDialog& d) {
        shown = &d;
        // Window frames may differ by a few pixels.
        offCentre = d.frameGeometry().center() - main.window.frameGeometry().center();
        click(d, "btnChange");
    }});
    spellCheckClick(main.copyText, true);

    // Comes first so that a missing dictionary is reported in its own words, not as a wrong number
    // of dialogs.
    QVERIFY2(platform.dialogs.errors().isEmpty(), qPrintable(platform.dialogs.errors().join(u'\n')));
    QCOMPARE(driver.seen.size(), 1);
    QCOMPARE(driver.seen[0].flagged, QStringLiteral("recieve"));
    QVERIFY(!driver.seen[0].suggestions.isEmpty());
    QCOMPARE(driver.seen[0].suggestions.front(), QStringLiteral("receive"));
    QCOMPARE(main.copyText->toPlainText(), QStringLiteral("I will receive it\nsoon."));
    QVERIFY(driver.panelShown);
    // The last piece is "it\nsoon." with its dot cut; the caption shows a blank for the line
    // break.
    QCOMPARE(driver.caption, QStringLiteral("it soon"));
    // Comparing addresses proves that the existing dialog was used and no second one made.
    QCOMPARE(shown, &programDialog);
    // programDialog has no parent to be centred on, so its place must come from the check itself.
    QVERIFY2(offCentre.manhattanLength() <= 8, "the suggestion dialog is not over the main window");
    QCOMPARE(programDialog.replaceWord(), QStringLiteral("receive"));
}

void SpellWindowTest::missingDictionaryStopsTheCheck() {
    ScopedPlatform platform;
    MainWindow main;
    main.copyText->setPlainText(QStringLiteral("helo world"));
    SuggestionDialog suggestionDialog(&main.window);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString dir = empty.path();
    // findDictionary throws inside the factory, so the error arises during the check and not in
    // the test. dir is captured by value, which keeps the factory independent of the local
    // variable.
    const SpellServiceFactory noDictionary = [dir]() -> std::unique_ptr<SpellService> {
        return std::make_unique<NuspellService>(findDictionary({QStringLiteral("en_US")}, {dir}));
    };

    CheckDriver driver({});
    // No panel appears after the failure, so the driver cannot wait for one; without this flag the
    // checker window would stay open and the click would not return.
    driver.closeWhenStopped = true;
    spellCheckClick(main.copyText, true, &suggestionDialog, noDictionary);

    QVERIFY(driver.checkerShown);
    QCOMPARE(platform.dialogs.errors().size(), 1);
    QVERIFY2(platform.dialogs.errors().front().startsWith(QStringLiteral("No spelling dictionary found")),
             qPrintable(platform.dialogs.errors().front()));
    QVERIFY(driver.seen.isEmpty());
    QVERIFY(!driver.panelShown);
    // No piece was examined, so none has replaced the window's own title.
    QCOMPARE(driver.caption, QStringLiteral("Spelling Checker"));
    QCOMPARE(main.copyText->toPlainText(), QStringLiteral("helo world"));
}

int runSpellWindowTests(int argc, char** argv) {
    SpellWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellwindows.moc"
