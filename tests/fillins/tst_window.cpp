// The fill-in window as a user meets it: one field per label in order of first use, the values
// last used for the snippet, the live preview, Tab from field to field, Enter and Escape.

#include "fillins/FillInMemory.h"
#include "fillins/FillInWindow.h"
#include "platform/Scripted.h"
#include "store/IniFile.h"
#include "store/UserSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace FillIns;

namespace {

// Five fill-ins here can ask for something, yet they make four fields: Greeting, Customer name,
// Order number, Notes. The two spellings of the customer name share a field, and the order number
// comes from inside the shortcut, at the place where it is taken in. The date asks nothing.
const QString kText = QStringLiteral("{{choice:Greeting|Hi|Hello|Dear}} {{input:Customer name}},\n"
                                     "order {{snippet:Order}} for {{input:customer NAME}}.\n"
                                     "{{input:Notes|multiline}}\n{{date:yyyy}}");
// The "#" is plain text of the shortcut, so it shows in the preview even while the number is still
// empty.
const QList<Snippet> kShortcuts{{QStringLiteral("Order"), QStringLiteral("#{{input:Order number}}")}};

// Types a text as key presses; QTest::keyClicks takes only ASCII.
void type(QWidget* widget, const QString& text) {
    // Goes by UTF-16 units, which is enough for texts such as "Zoë" and "ß", where each letter is
    // one unit.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Builds a FillInWindow on the shared shortcuts and a fixed clock, and reaches its controls by
// object name, as their order and kind are what the tests check. Building it does not show it;
// tests that press keys call show() first.
class Window {
public:
    explicit Window(const QString& snippetName, const QString& text = kText)
        : window(Template::parse(text, lookupIn(kShortcuts)), context(), snippetName) {}

    // Gives null when there is no such field or when it is of another widget type, so asking for a
    // QComboBox also checks the kind. The default, QWidget, finds a field of any kind.
    template <typename T = QWidget> T* field(int i) {
        return window.findChild<T*>(QStringLiteral("FillInField%1").arg(i));
    }
    // The label must exist, since the pointer is used unchecked; field() is the one to ask whether
    // a field is there.
    QString label(int i) { return window.findChild<QLabel*>(QStringLiteral("FillInLabel%1").arg(i))->text(); }
    QString preview() { return window.findChild<QPlainTextEdit*>(QStringLiteral("FillInPreview"))->toPlainText(); }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QLatin1String(name)); }
    // Waits until the window is active, because keyboard focus is settled only then. The result
    // must be checked before any key is sent.
    bool show() {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    FillInWindow window;

private:
    // Static because it is called while the window member is still being built. The clock is
    // static too: the context carries its address, and the window makes new expansions for as long
    // as it lives.
    static Context context() {
        static FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 5)));
        Context context;
        context.clock = &clock;
        return context;
    }
};

} // namespace

// Qt Test calls init() before and cleanup() after each test, so values remembered in one test
// cannot reach the next. Within a test, windows built one after another share the same settings
// directory, and that is how remembering is checked.
class WindowTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Dropping the object deletes the directory together with whatever the test stored in it.
    void cleanup() { m_config.reset(); }
    void oneFieldPerLabelInOrderOfFirstUse();
    void previewFollowsEveryChange();
    void tabGoesFromFieldToFieldThenToTheButtons();
    void enterCopiesAndTheValuesComeBackNextTime();
    void enterInSeveralLinesStartsALineAndCtrlEnterCopies();
    void escapeCancelsAndKeepsNothing();
    void whatCannotBeCopiedIsSaid();
    void onlyInputsAndChoicesAsk();
    void randomEditsKeepThePreviewInStep();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void WindowTests::init() {
    // Each test starts from settings of its own, with nothing remembered.
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("SNIPDOCK_CONFIG_DIR", m_config->path().toUtf8());
}

void WindowTests::oneFieldPerLabelInOrderOfFirstUse() {
    Window w(QStringLiteral("Reply"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Fill In “Reply”"));
    QCOMPARE(w.label(0), QStringLiteral("Greeting:"));
    QCOMPARE(w.label(1), QStringLiteral("Customer name:"));
    QCOMPARE(w.label(2), QStringLiteral("Order number:"));
    QCOMPARE(w.label(3), QStringLiteral("Notes:"));
    QVERIFY(!w.field(4)); // "customer NAME" is the field already there
    QVERIFY(w.field<QComboBox>(0));
    // The three options after the label; "Greeting" itself is not one of them.
    QCOMPARE(w.field<QComboBox>(0)->count(), 3);
    QVERIFY(w.field<QLineEdit>(1) && w.field<QLineEdit>(2));
    QVERIFY(w.field<QPlainTextEdit>(3));
    // Every control is announced by what it stands for.
    const QStringList names{"Greeting", "Customer name", "Order number", "Notes"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(w.field(i)->accessibleName(), names[i]);
    QCOMPARE(w.window.findChild<QWidget*>(QStringLiteral("FillInPreview"))->accessibleName(),
             QStringLiteral("Preview"));
    QCOMPARE(w.button("FillInCopy")->text(), QStringLiteral("Copy"));
    QCOMPARE(w.button("FillInCancel")->text(), QStringLiteral("Cancel"));
    // Only the caption changes; the object name stays, so the button is still found as FillInCopy.
    w.window.setAcceptCaption(QStringLiteral("Paste"));
    QCOMPARE(w.button("FillInCopy")->text(), QStringLiteral("Paste"));

    // A label's "&" is its text, and markup in it is no markup.
    Window odd(QString(), QStringLiteral("{{input:R&D <b>code</b>}}"));
    // Without a snippet name the title leaves out the quotes altogether.
    QCOMPARE(odd.window.windowTitle(), QStringLiteral("Fill In"));
    // In a label tied to a field a single "&" would mark a shortcut key, so it is doubled to be
    // shown as one.
    QCOMPARE(odd.label(0), QStringLiteral("R&&D <b>code</b>:"));
    // Left to detect the format itself, a QLabel would take the <b> for rich text and hide the
    // tags.
    QCOMPARE(odd.window.findChild<QLabel*>(QStringLiteral("FillInLabel0"))->textFormat(), Qt::PlainText);
}

void WindowTests::previewFollowsEveryChange() {
    Window w(QStringLiteral("Reply"));
    QVERIFY(w.show());
    // Before any typing the choice stands at its first option and the inputs are empty, so only
    // the text around them shows: "Hi ," and "order # for ." and a blank line for the notes.
    QCOMPARE(w.preview(), QStringLiteral("Hi ,\norder # for .\n\n2026"));
    QTest::keyClicks(w.field(1), QStringLiteral("AC"));
    // One field feeds both places where the customer name is used, in whichever spelling.
    QCOMPARE(w.preview(), QStringLiteral("Hi AC,\norder # for AC.\n\n2026"));
    QTest::keyClicks(w.field(1), QStringLiteral("ME"));
    QTest::keyClicks(w.field(2), QStringLiteral("7"));
    w.field<QComboBox>(0)->setCurrentIndex(2);
    QTest::keyClicks(w.field(3), QStringLiteral("a"));
    QCOMPARE(w.preview(), QStringLiteral("Dear ACME,\norder #7 for ACME.\na\n2026"));
    // What would be copied is the very text the preview shows.
    QCOMPARE(w.window.expansion().text, w.preview());
}

void WindowTests::tabGoesFromFieldToFieldThenToTheButtons() {
    Window w(QStringLiteral("Reply"));
    QVERIFY(w.show());
    QCOMPARE(QApplication::focusWidget(), w.field(0));
    // The buttons come in the order the desktop's style places them, left to right.
    QList<QWidget*> buttons{w.button("FillInCopy"), w.button("FillInCancel")};
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    // Field 0 already has the focus, so the chain starts with the next one and ends with field 0
    // again, which proves that Tab wraps around.
    const QList<QWidget*> chain{w.field(1), w.field(2), w.field(3), buttons[0], buttons[1], w.field(0)};
    for (QWidget* next : chain) {
        // The key goes to whatever has the focus now, as it would for a user, so a wrong step is
        // not covered up by addressing the expected widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Tab in the field of several lines moved on rather than typing a tab.
    QVERIFY(!w.field<QPlainTextEdit>(3)->toPlainText().contains(u'\t'));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Shift+Tab from the first field wraps the other way, to the rightmost button.
    QCOMPARE(QApplication::focusWidget(), buttons[1]);
}

void WindowTests::enterCopiesAndTheValuesComeBackNextTime() {
    {
        // The inner block destroys this window before the next one is built, so the values seen
        // there can come only from the settings.
        Window w(QStringLiteral("Reply"));
        QVERIFY(w.show());
        w.field<QComboBox>(0)->setCurrentIndex(1);
        QTest::keyClicks(w.field(1), QStringLiteral("ACME"));
        QTest::keyClicks(w.field(2), QStringLiteral("7"));
        QTest::keyClicks(w.field(3), QStringLiteral("first"));
        // In the field of several lines Return adds a line; the same key in the line field below
        // accepts the window.
        QTest::keyClick(w.field(3), Qt::Key_Return);
        QTest::keyClicks(w.field(3), QStringLiteral("second"));
        QTest::keyClick(w.field(1), Qt::Key_Return);
        QCOMPARE(w.window.result(), int(QDialog::Accepted));
        QCOMPARE(w.window.expansion().text, QStringLiteral("Hello ACME,\norder #7 for ACME.\nfirst\nsecond\n2026"));
    }
    // The same snippet comes back as it was left; the first line field's text is selected, so
    // typing replaces it.
    {
        // Written in lower case on purpose: snippet names match whatever their case.
        Window again(QStringLiteral("reply"));
        QVERIFY(again.show());
        QCOMPARE(again.field<QComboBox>(0)->currentText(), QStringLiteral("Hello"));
        QCOMPARE(again.field<QLineEdit>(1)->text(), QStringLiteral("ACME"));
        QCOMPARE(again.field<QPlainTextEdit>(3)->toPlainText(), QStringLiteral("first\nsecond"));
        QCOMPARE(again.preview(), QStringLiteral("Hello ACME,\norder #7 for ACME.\nfirst\nsecond\n2026"));
    }
    // Another snippet starts empty; the values live in this machine's settings, never in copy.ini.
    Window other(QStringLiteral("Other"));
    QCOMPARE(other.field<QLineEdit>(1)->text(), QString());
    // Read straight from the file rather than through recall(), to pin down where the values are
    // stored: section FillIns, with the snippet name as the key.
    const QString kept = IniFile(UserSettings::path()).readString(QStringLiteral("FillIns"), QStringLiteral("Reply"));
    QVERIFY2(kept.contains(QStringLiteral("\"Customer name\":\"ACME\"")), qPrintable(kept));
    QVERIFY(!QFile::exists(m_config->filePath(QStringLiteral("copy.ini"))));

    // A choice no longer offered comes back as the first one; a value too long to keep, empty.
    FillInMemory::remember(
        QStringLiteral("Reply"),
        {{"Greeting", "Howdy"}, {"Customer name", QString(FillInMemory::MaxValue + 1, u'x')}, {"Order number", "8"}});
    // "Howdy" is not among Hi, Hello and Dear, and the name is one character over MaxValue. The
    // "8" beside them shows that one unusable value does not cost the others.
    Window changed(QStringLiteral("Reply"));
    QCOMPARE(changed.field<QComboBox>(0)->currentText(), QStringLiteral("Hi"));
    QCOMPARE(changed.field<QLineEdit>(1)->text(), QString());
    QCOMPARE(changed.field<QLineEdit>(2)->text(), QStringLiteral("8"));

    // A name the settings file cannot hold as a key is not kept (nor read back as another's).
    const QByteArray before = [] {
        QFile file(UserSettings::path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // An "=" ends the key in an INI line, so this entry would read back as a value of "Reply" and
    // spoil what that snippet remembers.
    FillInMemory::remember(QStringLiteral("Reply=x"), {{"Order number", "9"}});
    QVERIFY(FillInMemory::recall(QStringLiteral("Reply=x")).isEmpty());
    QFile file(UserSettings::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte by byte, so the refused name must leave no trace, not even a rewritten line
    // elsewhere in the file.
    QCOMPARE(file.readAll(), before);
}

void WindowTests::enterInSeveralLinesStartsALineAndCtrlEnterCopies() {
    Window w(QStringLiteral("Notes"), QStringLiteral("{{input:Notes|multiline}}"));
    QVERIFY(w.show());
    QTest::keyClicks(w.field(0), QStringLiteral("one"));
    QTest::keyClick(w.field(0), Qt::Key_Return);
    QTest::keyClicks(w.field(0), QStringLiteral("two"));
    // Return has not closed the window, so "two" was typed into the same field on a second line.
    QVERIFY(w.window.isVisible());
    QCOMPARE(w.preview(), QStringLiteral("one\ntwo"));
    QTest::keyClick(w.field(0), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(w.window.result(), int(QDialog::Accepted));
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.window.expansion().text, QStringLiteral("one\ntwo"));
}

void WindowTests::escapeCancelsAndKeepsNothing() {
    Window w(QStringLiteral("Reply"));
    QVERIFY(w.show());
    // Something has to be typed first, or there would be nothing for Escape to throw away.
    QTest::keyClicks(w.field(1), QStringLiteral("ACME"));
    QTest::keyClick(w.field(1), Qt::Key_Escape);
    QCOMPARE(w.window.result(), int(QDialog::Rejected));
    QVERIFY(!w.window.isVisible());
    QVERIFY(FillInMemory::recall(QStringLiteral("Reply")).isEmpty());
    // Stronger than an empty recall: neither opening nor cancelling the window may create the
    // settings file.
    QVERIFY(!QFile::exists(UserSettings::path()));
}

void WindowTests::whatCannotBeCopiedIsSaid() {
    Window typo(QStringLiteral("Typo"), QStringLiteral("{{input:Name}} on {{dat}}"));
    auto* notice = typo.window.findChild<QLabel*>(QStringLiteral("FillInNotice"));
    QCOMPARE(notice->text(), QStringLiteral("Not filled in, left as typed: {{dat}}"));
    // An unknown fill-in is only reported. Its text stays as typed, so the rest can still be
    // copied.
    QVERIFY(typo.button("FillInCopy")->isEnabled());

    // The shortcut takes itself in, so its expansion would never end. Unlike a mistyped fill-in
    // this leaves no text to copy, so the button is disabled.
    const QList<Snippet> loop{{QStringLiteral("A"), QStringLiteral("{{input:X}}{{snippet:A}}")}};
    FillInWindow looped(Template::parse(QStringLiteral("{{snippet:A}}"), lookupIn(loop)), Context(), QString());
    QVERIFY(!looped.findChild<QPushButton*>(QStringLiteral("FillInCopy"))->isEnabled());
    QCOMPARE(looped.findChild<QLabel*>(QStringLiteral("FillInNotice"))->text(),
             QStringLiteral("The shortcuts take each other in without end: A → A"));
    // Called directly, because a disabled button does not stop other ways of accepting. result()
    // of a dialog that was never finished is 0, which equals Rejected.
    looped.accept();
    QCOMPARE(looped.result(), int(QDialog::Rejected));
}

void WindowTests::onlyInputsAndChoicesAsk() {
    // Asks about the template alone; no window or context is needed to decide whether one must be
    // shown.
    const auto needed = [](const QString& text) {
        return FillInWindow::needed(Template::parse(text, lookupIn(kShortcuts)));
    };
    QVERIFY(!needed(QStringLiteral("Plain text")));
    // Dates, clipboard and user are answered by the context, and the mistyped {{dat}} stays as it
    // is, so none of these gives the user a field to fill.
    QVERIFY(!needed(QStringLiteral("{{date+1d}} {{time}} {{clipboard}} {{user}} {{cursor}} {{{{}} {{dat}}")));
    QVERIFY(needed(QStringLiteral("{{input:Name}}")));
    QVERIFY(needed(QStringLiteral("{{choice:G|a|b}}")));
    QVERIFY(needed(QStringLiteral("{{snippet:Order}}"))); // its input is this text's too
}

void WindowTests::randomEditsKeepThePreviewInStep() {
    // Seeded runs of keys a user presses, against a plain model of what each field holds and where
    // the focus is; each run ends with Ctrl+Enter, and the next run of the same snippet starts from
    // what it left. SNIPDOCK_FILLIN_RUNS makes a longer run.
    const QString text = QStringLiteral("{{input:Name}} / {{choice:Tone|warm|dry|brief}} / "
                                        "{{input:Notes|multiline}} / {{input:name}} {{date:yyyy}}");
    // "{{date}}" and "|" mean something in a template but must stay plain text when typed as a
    // value. "Zoë" and "ß" take the path for keys beyond ASCII.
    const QStringList pieces{"a", "Zoë", " ", "ß", "{{date}}", "|", "x y"};
    const int runs =
        qEnvironmentVariableIsSet("SNIPDOCK_FILLIN_RUNS") ? qEnvironmentVariableIntValue("SNIPDOCK_FILLIN_RUNS") : 20;
    // Kept outside the loop over the runs, since each run starts from the values the last one
    // left. Name is 0, Tone is 1 and Notes is 2; Tone begins as the first option, the same as in a
    // new window.
    QStringList model{QString(), QStringLiteral("warm"), QString()}; // by field
    const QStringList tones{"warm", "dry", "brief"};
    for (int run = 0; run < runs; ++run) {
        // The seed depends only on the run number, so a failure repeats exactly. The starting
        // values come from the runs before it, so repeating run 7 means going through runs 0 to 6
        // as well.
        QRandomGenerator random(quint32(3100 + run));
        Window w(QStringLiteral("Sequence"), text);
        QVERIFY(w.show());
        // The index doubles as the model's focus: 0 to 2 are the fields and 3 and 4 the buttons.
        // Only the buttons are sorted below, as their order depends on the desktop's style.
        QList<QWidget*> chain{w.field(0), w.field(1), w.field(2), w.button("FillInCopy"), w.button("FillInCancel")};
        std::sort(chain.begin() + 3, chain.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        int focus = 0;
        QString steps;
        // Works out the text afresh from the template and the model, without asking the window for
        // anything, so a preview that missed a change cannot agree with it by accident.
        const auto expected = [&] {
            FillIns::Context context;
            context.values = {{"Name", model[0]}, {"Tone", model[1]}, {"Notes", model[2]}};
            static FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 5)));
            context.clock = &clock;
            return FillIns::expand(Template::parse(text), context).text;
        };
        // Checked before the first key: the window must have come up with the values the last run
        // accepted.
        QCOMPARE(w.preview(), expected());
        for (int step = 0; step < 60; ++step) {
            QWidget* focused = chain[focus];
            const bool textField = focus == 0 || focus == 2;
            // An action that does not suit the focused control does nothing, but the checks after
            // the switch still run.
            switch (random.bounded(5)) {
            case 0:
                if (textField) {
                    const QString& piece = pieces[random.bounded(int(pieces.size()))];
                    // A line field comes up with its remembered text selected; typing replaces it.
                    if (focus == 0 && w.field<QLineEdit>(0)->hasSelectedText())
                        model[0].clear();
                    type(focused, piece);
                    // Appending is enough because no step moves the caret within a text, so typing
                    // goes on at the end. That also relies on Notes coming up with its caret
                    // behind the remembered text.
                    model[focus] += piece;
                    steps += QStringLiteral(" type(%1)").arg(piece);
                }
                break;
            case 1:
                if (textField) {
                    // The selection is looked at before the key is sent, as the key removes it.
                    // Backspace deletes a selected text whole and otherwise one character; chop(1)
                    // on an empty text does nothing, just like the key.
                    if (focus == 0 && w.field<QLineEdit>(0)->hasSelectedText())
                        model[0].clear();
                    else
                        model[focus].chop(1);
                    QTest::keyClick(focused, Qt::Key_Backspace);
                    steps += QStringLiteral(" backspace");
                }
                break;
            case 2:
                QTest::keyClick(focused, Qt::Key_Tab);
                // With five stops, Tab on the last button gives (4 + 1) % 5 = 0, the Name field.
                focus = (focus + 1) % int(chain.size());
                steps += QStringLiteral(" tab");
                break;
            case 3:
                if (focus == 1) {
                    const bool down = random.bounded(2) == 0;
                    QTest::keyClick(focused, down ? Qt::Key_Down : Qt::Key_Up);
                    const qsizetype at = tones.indexOf(model[1]);
                    // The list does not wrap: Up on "warm" gives -1, held at 0, and Down on
                    // "brief" gives 3, held at 2.
                    model[1] = tones[std::clamp<qsizetype>(at + (down ? 1 : -1), 0, tones.size() - 1)];
                    steps += down ? QStringLiteral(" down") : QStringLiteral(" up");
                }
                break;
            case 4:
                // Limited to Notes, because Return in the Name field would accept the window and
                // end the run early.
                if (focus == 2) {
                    QTest::keyClick(focused, Qt::Key_Return);
                    model[2] += u'\n';
                    steps += QStringLiteral(" return");
                }
                break;
            }
            // Checked after each step, so a failure names the first key that went wrong, with the
            // run and all keys before it.
            QVERIFY2(QApplication::focusWidget() == chain[focus],
                     qPrintable(QStringLiteral("run %1:%2").arg(run).arg(steps)));
            QVERIFY2(w.preview() == expected(), qPrintable(QStringLiteral("run %1:%2").arg(run).arg(steps)));
        }
        if (focus > 2) {
            QTest::keyClick(chain[focus], Qt::Key_Tab, Qt::ShiftModifier);
            focus = 2;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY2(w.window.result() == QDialog::Accepted, qPrintable(QStringLiteral("run %1:%2").arg(run).arg(steps)));
        // values() can still be read after the window has closed. Notes is the value compared
        // because it alone can hold line breaks.
        QCOMPARE(w.window.values().value(QStringLiteral("Notes")), model[2]);
    }
}

// The main() made here creates the QApplication that widgets and focus need.
QTEST_MAIN(WindowTests)
#include "tst_window.moc"
