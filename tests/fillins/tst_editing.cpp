// Fill-ins while a text is edited: drawn as such in the editor (and nothing of it in the text), and
// the short forms of "Insert Fill-in", whose every fill-in the parser reads back as made.

#include "fillins/FillInForm.h"
#include "fillins/FillInMarks.h"
#include "fillins/FillInSyntax.h"
#include "platform/Scripted.h"
#include "texttools/EditorText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace {

using Marks = QList<std::tuple<int, int, bool>>; // start, length, left as typed

// Copies the marks into tuples and sorts them. Tuples compare member by member from the left, so
// the start decides and the tests do not depend on the order in which marks() lists them.
Marks marksOf(const FillInMarks& marks) {
    Marks drawn;
    for (const FillInMarks::Mark& mark : marks.marks())
        drawn.append({mark.start, mark.length, mark.unknown});
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

// Finds a widget of the form by type and object name. The result is null when the form has no such
// part, which the labelled() helper below relies on for boxes that a kind may lack; the other
// callers dereference it at once, so the name must exist there.
template <typename T> T* part(const FillInForm& form, const char* name) {
    return form.findChild<T*>(QLatin1String(name));
}

} // namespace

// The marks are tested on a live QTextEdit, the form by setting its widgets as a user would and
// comparing the fill-in it makes. Both need widgets, hence QTEST_MAIN at the end.
class EditingTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Where each mark stands, counted as the document counts (an emoji is two, a line break one),
    // after the text is set, edited and undone; an unknown fill-in marked apart.
    void fillInsAreMarkedWhereTheyStand() {
        QTextEdit editor;
        FillInMarks* marks = FillInMarks::attach(&editor);
        // Attaching a second time yields the same object, so the editor does not end up with two
        // sets of marks.
        QCOMPARE(FillInMarks::attach(&editor), marks);
        EditorText::setText(&editor, QStringLiteral("\U0001F44D {{date}}\r\n{{dat}} {{input:Name}}{{ }}"));
        // The emoji takes positions 0 and 1 and the blank 2, so {{date}} starts at 3. Its 8
        // characters end before the line break at 11, which puts {{dat}} at 12. {{ }} gets no
        // mark. QTRY_COMPARE runs the event loop until the marks match or the wait times out, so
        // they need not be up to date at once.
        QTRY_COMPARE(marksOf(*marks), (Marks{{3, 8, false}, {12, 7, true}, {20, 14, false}}));

        // Typing into a fill-in unmakes it; typing before one moves its mark.
        QTextCursor cursor(editor.document());
        // Position 5 lies just behind the opening braces, so the insertion makes {{xdate}}: one
        // character longer, now unknown, with the later marks moved by one.
        cursor.setPosition(5);
        cursor.insertText(QStringLiteral("x"));
        QTRY_COMPARE(marksOf(*marks), (Marks{{3, 9, true}, {13, 7, true}, {21, 14, false}}));
        cursor.setPosition(0);
        cursor.insertText(QStringLiteral("Re: "));
        QTRY_COMPARE(marksOf(*marks), (Marks{{7, 9, true}, {17, 7, true}, {25, 14, false}}));
        // The two insertions were made at different places and are undone one at a time, so it
        // takes two calls to get back to the text first set.
        editor.undo();
        editor.undo();
        QTRY_COMPARE(marksOf(*marks), (Marks{{3, 8, false}, {12, 7, true}, {20, 14, false}}));

        // The marks are drawn, never written: the text and its formats stay the editor's own.
        QCOMPARE(EditorText::text(&editor), QStringLiteral("\U0001F44D {{date}}\r\n{{dat}} {{input:Name}}{{ }}"));
        // A format applied to the document itself would show up in its HTML; extra selections lie
        // outside the document and do not.
        QVERIFY(!editor.toHtml().contains(QStringLiteral("background")));
        QVERIFY(!editor.toHtml().contains(QStringLiteral("underline")));

        // A text without fill-ins draws nothing.
        EditorText::setText(&editor, QStringLiteral("Plain {{cite web}} text"));
        QTRY_VERIFY(editor.extraSelections().isEmpty());
    }

    // The marks follow the palette: a tint of its highlight on its base, light on light, dark on dark.
    void theTintFollowsThePalette() {
        QTextEdit editor;
        FillInMarks::attach(&editor);
        EditorText::setText(&editor, QStringLiteral("{{user}}"));
        QTRY_COMPARE(editor.extraSelections().size(), 1);
        for (const auto& [base, text] : {std::pair{QColor(Qt::white), QColor(Qt::black)},
                                         std::pair{QColor(0x20, 0x20, 0x20), QColor(Qt::white)}}) {
            QPalette palette = editor.palette();
            palette.setColor(QPalette::Base, base);
            palette.setColor(QPalette::Text, text);
            palette.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xc0));
            editor.setPalette(palette);
            // Lets the event loop run, so that a redraw of the marks queued by the palette change
            // is done before the tint is read.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            const QColor tint = editor.extraSelections().value(0).format.background().color();
            // Lightness runs from 0 to 255: on white the tint must stay above 175, on the dark
            // base of lightness 32 below 112.
            QVERIFY2(std::abs(tint.lightness() - base.lightness()) < 80,
                     qPrintable(QStringLiteral("%1 on %2").arg(tint.name(), base.name())));
            QVERIFY(tint != base);
        }
    }

    // Each form makes the fill-in its options say, read back as such by the parser; options the
    // syntax cannot hold make none, and Insert waits.
    void eachFormMakesWhatTheParserReads_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::function<void(FillInForm&)>>("fill");
        QTest::addColumn<QString>("made");
        using Kind = FillInForm::Kind;
        // These helpers return functions that fill a form later, when the row runs. They capture
        // by value because their arguments are gone by then. The unit is the index in the combo
        // box: 0 days, 1 weeks, 2 months, 3 years, as the rows show.
        const auto date = [](int offset, int unit, const QString& pattern) {
            return std::function<void(FillInForm&)>([=](FillInForm& form) {
                part<QSpinBox>(form, "FillInFormOffset")->setValue(offset);
                part<QComboBox>(form, "FillInFormUnit")->setCurrentIndex(unit);
                part<QComboBox>(form, "FillInFormPattern")->setEditText(pattern);
            });
        };
        const auto labelled = [](const QString& label, bool lines, const QString& options) {
            return std::function<void(FillInForm&)>([=](FillInForm& form) {
                part<QLineEdit>(form, "FillInFormLabel")->setText(label);
                if (auto* several = part<QCheckBox>(form, "FillInFormLines"))
                    several->setChecked(lines);
                if (auto* choices = part<QPlainTextEdit>(form, "FillInFormOptions"))
                    choices->setPlainText(options);
            });
        };
        const auto pattern = [](const QString& text) {
            return std::function<void(FillInForm&)>(
                [=](FillInForm& form) { part<QComboBox>(form, "FillInFormPattern")->setEditText(text); });
        };
        const auto named = [](const QString& name) {
            return std::function<void(FillInForm&)>(
                [=](FillInForm& form) { part<QComboBox>(form, "FillInFormSnippet")->setEditText(name); });
        };
        // An offset of 0 is left out of the fill-in, along with its unit.
        QTest::newRow("today") << int(Kind::Date) << date(0, 0, "") << "{{date}}";
        QTest::newRow("in 14 days") << int(Kind::Date) << date(14, 0, "") << "{{date+14d}}";
        QTest::newRow("a month back, a pattern") << int(Kind::Date) << date(-1, 2, "d MMMM") << "{{date-1m:d MMMM}}";
        QTest::newRow("in 2 years, blanks trimmed") << int(Kind::Date) << date(2, 3, " yyyy ") << "{{date+2y:yyyy}}";
        QTest::newRow("weeks") << int(Kind::Date) << date(3, 1, "") << "{{date+3w}}";
        // The }} would end the fill-in early, giving {{date:d}} followed by x}}, so the form makes
        // nothing. An empty last column stands for that in these rows.
        QTest::newRow("a pattern with braces") << int(Kind::Date) << date(0, 0, "d}}x") << "";
        QTest::newRow("time") << int(Kind::Time) << pattern("") << "{{time}}";
        QTest::newRow("time pattern") << int(Kind::Time) << pattern("HH:mm") << "{{time:HH:mm}}";
        QTest::newRow("input") << int(Kind::Input) << labelled(" Customer name ", false, "")
                               << "{{input:Customer name}}";
        QTest::newRow("input of lines") << int(Kind::Input) << labelled("Notes", true, "")
                                        << "{{input:Notes|multiline}}";
        QTest::newRow("input without a label") << int(Kind::Input) << labelled("  ", false, "") << "";
        QTest::newRow("a label with a bar") << int(Kind::Input) << labelled("A|B", false, "") << "";
        QTest::newRow("a label with braces") << int(Kind::Input) << labelled("{{x", false, "") << "";
        // One option per line: blanks around it are trimmed, the empty line is dropped and the
        // second Hi is left out.
        QTest::newRow("choice") << int(Kind::Choice) << labelled("Greeting", false, "Hi\n Hello \n\nHi\nDear")
                                << "{{choice:Greeting|Hi|Hello|Dear}}";
        QTest::newRow("choice without options") << int(Kind::Choice) << labelled("Greeting", false, "\n ") << "";
        QTest::newRow("an option with a bar") << int(Kind::Choice) << labelled("Greeting", false, "Hi|Yo") << "";
        QTest::newRow("snippet") << int(Kind::Snippet) << named("Signature") << "{{snippet:Signature}}";
        QTest::newRow("snippet unnamed") << int(Kind::Snippet) << named("") << "";
    }

    void eachFormMakesWhatTheParserReads() {
        QFETCH(int, kind);
        QFETCH(std::function<void(FillInForm&)>, fill);
        QFETCH(QString, made);
        // Declared before the form, so it is destroyed after it and the form has its platform for
        // as long as it lives.
        ScopedPlatform platform;
        FillInForm form(FillInForm::Kind(kind), {QStringLiteral("Signature"), QStringLiteral("Address")});
        fill(form);
        QCOMPARE(form.fillIn(), made);
        QCOMPARE(part<QPushButton>(form, "FillInFormInsert")->isEnabled(), !made.isEmpty());
        QCOMPARE(part<QLabel>(form, "FillInFormMade")->text(), made);
        QVERIFY(!part<QLabel>(form, "FillInFormExample")->text().isEmpty());
        if (!made.isEmpty()) {
            // Scanning must find one token as long as the whole text; a fill-in that ended early
            // or split in two would fail here.
            const QList<FillIns::Token> tokens = FillIns::scan(made).tokens;
            QCOMPARE(tokens.size(), 1);
            QCOMPARE(tokens.front().length, made.size());
        }
    }

    // What a date or time gives is shown as the options change; a snippet offers the names.
    void theFormShowsWhatItGives() {
        ScopedPlatform platform;
        // One month after 31 January 2026 is cut to the last day of February, the 28th, so the
        // example shows the same month rule that an expansion follows.
        platform.clock.set(QDateTime(QDate(2026, 1, 31), QTime(9, 0)));
        FillInForm date(FillInForm::Kind::Date);
        part<QSpinBox>(date, "FillInFormOffset")->setValue(1);
        part<QComboBox>(date, "FillInFormUnit")->setCurrentIndex(2);
        part<QComboBox>(date, "FillInFormPattern")->setEditText(QStringLiteral("d MMMM yyyy"));
        QCOMPARE(part<QLabel>(date, "FillInFormExample")->text(), QStringLiteral("Now this gives: 28 February 2026"));

        FillInForm snippet(FillInForm::Kind::Snippet, {QStringLiteral("Signature"), QStringLiteral("Address")});
        auto* names = part<QComboBox>(snippet, "FillInFormSnippet");
        QCOMPARE(names->count(), 2);
        // The first name is chosen without a click, so the form has a fill-in to insert from the
        // start.
        QCOMPARE(snippet.fillIn(), QStringLiteral("{{snippet:Signature}}"));
        names->setCurrentIndex(1);
        QCOMPARE(snippet.fillIn(), QStringLiteral("{{snippet:Address}}"));
    }
};

QTEST_MAIN(EditingTests)
#include "tst_editing.moc"
