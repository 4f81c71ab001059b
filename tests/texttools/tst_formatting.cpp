/*
 * Checks the style, colour, size and font helpers of the item editor against a real QTextEdit,
 * mostly by reading back the format of single characters. Selection and caret are the state the
 * helpers work on: a test places them, calls a helper, then inspects the document. The probes use
 * the same selection, so it has to be set again before the next change. Sizes go through
 * guarded(), which turns a rejected text into a recorded dialog error and a false result. The last
 * tests cover the boxes around the editor: where focus ends up, and that loading them raises no
 * change signals.
 */
#include "TestSupport.h"

#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "texttools/EditorText.h"
#include "texttools/Formatting.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The style set of each character in [from, to).
QList<int> stylesOf(QTextEdit* editor, int from, int to) {
    // Asks one character at a time, since a single set read for the whole range would hide
    // differences inside it. It moves the editor's selection and leaves only the last character
    // selected, so callers must select again before changing anything.
    QList<int> styles;
    for (int i = from; i < to; ++i) {
        selectRange(editor, i, i + 1);
        styles << styleSet(editor);
    }
    return styles;
}

// The item editor's base font: bold, 11 pixels high.
QFont baseFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // A font set in pixels has no point size of its own (pointSize() is -1), so whoever shows it
    // in points has to convert.
    font.setPixelSize(11);
    return font;
}

} // namespace

// There is no shared fixture: each test builds its own widgets and can run alone. Qt Test pairs a
// test with its table by the _data suffix.
class FormattingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toggleTwiceRestoresTheStyleSet();
    void toggleOnMixedSelectionWritesOneSet_data();
    void toggleOnMixedSelectionWritesOneSet();
    void changesWithoutSelectionApplyToTypedText();
    void colourSetsRgbOrGivesBackAutomaticColour();
    void sizeAppliesOnEveryKeystroke();
    void sizeOfNonNumberIsAnError_data();
    void sizeOfNonNumberIsAnError();
    void focusGoesBackToTheEditorAfterStyleAndFont();
    void loadFormattingBarFillsBoxesSilently();
};

void FormattingTest::toggleTwiceRestoresTheStyleSet() {
    QTextEdit editor;
    editor.setFont(baseFont());
    // Unformatted text shows in the bold base font, so it reads as bold.
    EditorText::setText(&editor, QStringLiteral("some text here"));
    selectRange(&editor, 5, 9);
    QCOMPARE(styleSet(&editor), int(fsBold));

    // Runs through all 16 combinations of the four styles. Start 0 matters because the base font
    // is bold: the set written must switch bold off explicitly, or the text would still read as
    // bold.
    for (int start = 0; start < 16; ++start) {
        for (FontStyle bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
            selectRange(&editor, 5, 9);
            writeStyleSet(&editor, start);
            toggleStyle(&editor, bit);
            QCOMPARE(stylesOf(&editor, 5, 9), QList<int>(4, start ^ bit));
            // stylesOf left only the character at 8 selected; without this the second toggle would
            // miss the other three.
            selectRange(&editor, 5, 9);
            toggleStyle(&editor, bit);
            QCOMPARE(stylesOf(&editor, 5, 9), QList<int>(4, start));
        }
    }
    QCOMPARE(EditorText::text(&editor), QStringLiteral("some text here"));
}

void FormattingTest::toggleOnMixedSelectionWritesOneSet_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("written");
    // "abcdef" with "b", "c" italic and "a" .. "f" struck out.
    QTest::newRow("first selected character italic") << 1 << 5 << (fsItalic | fsUnderline | fsStrikeOut);
    // The first selected character decides for the whole range. Here "a" is only struck out, so
    // "b" and "c" lose their italic; in the row above "b" is italic, so "d" and "e" gain it.
    QTest::newRow("first selected character upright") << 0 << 3 << (fsUnderline | fsStrikeOut);
}

void FormattingTest::toggleOnMixedSelectionWritesOneSet() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, written);
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("abcdef"));
    selectRange(&editor, 0, 6);
    writeStyleSet(&editor, fsStrikeOut);
    selectRange(&editor, 1, 3);
    // Writing a set replaces the old one, so strike-out has to be named again to survive.
    writeStyleSet(&editor, fsItalic | fsStrikeOut);

    selectRange(&editor, from, to);
    toggleStyle(&editor, fsUnderline);

    QCOMPARE(stylesOf(&editor, from, to), QList<int>(to - from, written));
    // Outside the selection nothing changed.
    const QList<int> before = {fsStrikeOut, fsItalic | fsStrikeOut, fsItalic | fsStrikeOut, fsStrikeOut, fsStrikeOut,
                               fsStrikeOut};
    for (int i = 0; i < 6; ++i) {
        if (i < from || i >= to) {
            QCOMPARE(stylesOf(&editor, i, i + 1).constFirst(), before[i]);
        }
    }
}

void FormattingTest::changesWithoutSelectionApplyToTypedText() {
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("ab"));
    // An empty range just puts the caret after "b"; the changes below then have no text to act on
    // and must wait for the typed characters.
    selectRange(&editor, 2, 2);
    const QString family = QFontDatabase::families().constFirst();

    toggleStyle(&editor, fsItalic);
    setColour(&editor, QColor(0, 0, 128));
    QVERIFY(guarded([&] { setSize(&editor, QStringLiteral("20")); }));
    setFontName(&editor, family);
    QTest::keyClicks(&editor, QStringLiteral("cd"));

    QCOMPARE(EditorText::text(&editor), QStringLiteral("abcd"));
    for (int i : {2, 3}) {
        const QTextCharFormat typed = formatAt(&editor, i);
        QVERIFY(typed.fontItalic());
        QCOMPARE(typed.foreground().color(), QColor(0, 0, 128));
        QCOMPARE(typed.fontPointSize(), 20.0);
        QCOMPARE(typed.fontFamilies().toStringList(), QStringList{family});
    }
    // The "b" before the caret must carry no such properties at all, which is stricter than
    // comparing with default values.
    const QTextCharFormat before = formatAt(&editor, 1);
    QVERIFY(!before.fontItalic());
    QVERIFY(!before.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!before.hasProperty(QTextFormat::FontPointSize));
}

void FormattingTest::colourSetsRgbOrGivesBackAutomaticColour() {
    QComboBox box;
    fillColourBox(&box);
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("red and bold\nsecond line"));
    selectRange(&editor, 0, 12);
    writeStyleSet(&editor, fsBold);

    for (const QString& automatic : {QStringLiteral("Default"), QStringLiteral("Window Text")}) {
        // Red is set again in each round, so that the automatic entry has a colour to remove.
        box.setCurrentIndex(box.findText(QStringLiteral("Red")));
        selectRange(&editor, 0, 16); // across the line break
        setColour(&editor, chosenColour(&box));
        // The first line fills 0 to 11 and the break is at 12, so these are both ends of the first
        // line and the "e" of "second".
        for (int i : {0, 11, 14}) {
            QCOMPARE(formatAt(&editor, i).foreground().color(), QColor(255, 0, 0));
        }

        box.setCurrentIndex(box.findText(automatic));
        // An invalid QColor stands for the automatic colour; setColour answers it by removing the
        // foreground property, not by writing a colour.
        QVERIFY(!chosenColour(&box).isValid());
        selectRange(&editor, 0, 16);
        setColour(&editor, chosenColour(&box));
        for (int i : {0, 11, 14}) {
            QVERIFY2(!formatAt(&editor, i).hasProperty(QTextFormat::ForegroundBrush), qPrintable(automatic));
        }
        QVERIFY(formatAt(&editor, 0).font().bold()); // the other properties stay
    }
}

void FormattingTest::sizeAppliesOnEveryKeystroke() {
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("sized"));
    QComboBox sizeBox;
    sizeBox.setEditable(true);
    fillSizeBox(&sizeBox);
    // Emptied before the connection is made, so the list of sizes starts with the first key typed.
    sizeBox.setEditText(QString());
    QList<qreal> sizes;
    // Wired as the window wires it: the box's text change, typed or picked.
    connect(&sizeBox, &QComboBox::editTextChanged, &editor, [&](const QString& text) {
        guarded([&] { setSize(&editor, text); });
        sizes << formatAt(&editor, 0).fontPointSize();
    });
    selectRange(&editor, 0, 5);

    QTest::keyClicks(&sizeBox, QStringLiteral("12"));
    // Typing "12" changes the text twice, so size 1 is applied on the way to 12.
    QCOMPARE(sizes, (QList<qreal>{1, 12}));
    sizeBox.setCurrentIndex(sizeBox.findText(QStringLiteral("36")));
    QCOMPARE(sizes.constLast(), 36.0);
    QVERIFY(platform.dialogs.records.isEmpty());
}

void FormattingTest::sizeOfNonNumberIsAnError_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("error");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("letters") << QStringLiteral("abc") << true;
    QTest::newRow("fraction") << QStringLiteral("10.5") << true;
    QTest::newRow("number and unit") << QStringLiteral("12pt") << true;
    // This and the next two rows are whole numbers, so they raise no error, yet the size must stay
    // as it was.
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("negative") << QStringLiteral("-3") << false;
    QTest::newRow("absurdly large") << QStringLiteral("99999") << false;
}

void FormattingTest::sizeOfNonNumberIsAnError() {
    QFETCH(QString, text);
    QFETCH(bool, error);
    ScopedPlatform platform;
    QTextEdit editor;
    EditorText::setText(&editor, QStringLiteral("sized"));
    selectRange(&editor, 0, 5);
    // Spaces around a number are accepted. The 10 set here is what must remain after each row.
    QVERIFY(guarded([&] { setSize(&editor, QStringLiteral(" 10 ")); }));

    QCOMPARE(guarded([&] { setSize(&editor, text); }), !error);

    const QStringList expected =
        error ? QStringList{QStringLiteral("'%1' is not a valid integer value").arg(text)} : QStringList{};
    QCOMPARE(platform.dialogs.errors(), expected);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(formatAt(&editor, i).fontPointSize(), 10.0);
    }
}

void FormattingTest::focusGoesBackToTheEditorAfterStyleAndFont() {
    ScopedPlatform platform;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* fontBox = new QFontComboBox;
    auto* sizeBox = new QComboBox;
    auto* colourBox = new QComboBox;
    auto* editor = new QTextEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{fontBox, sizeBox, colourBox, editor}) {
        layout->addWidget(w);
    }
    sizeBox->setEditable(true);
    fillColourBox(colourBox);
    window.show();
    window.activateWindow();
    // focusWidget() is only meaningful once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    EditorText::setText(editor, QStringLiteral("focus"));
    editor->selectAll();

    colourBox->setFocus();
    setColour(editor, QColor(Qt::red));
    QCOMPARE(QApplication::focusWidget(), colourBox);
    toggleStyle(editor, fsStrikeOut);
    QCOMPARE(QApplication::focusWidget(), editor);

    sizeBox->setFocus();
    QVERIFY(guarded([&] { setSize(editor, QStringLiteral("14")); }));
    // Size keeps focus in its box because it is applied while typing; moving it would send the
    // second digit into the text.
    QCOMPARE(QApplication::focusWidget(), sizeBox);
    fontBox->setFocus();
    setFontName(editor, QFontDatabase::families().constFirst());
    QCOMPARE(QApplication::focusWidget(), editor);
}

void FormattingTest::loadFormattingBarFillsBoxesSilently() {
    QTextEdit editor;
    editor.setFont(baseFont());
    QFontComboBox fontBox;
    QComboBox sizeBox;
    sizeBox.setEditable(true);
    fillSizeBox(&sizeBox);
    QComboBox colourBox;
    fillColourBox(&colourBox);
    // Starts on a wrong entry, so the load really has to change the box. The counters are
    // connected after this, leaving only the load's own signals to count.
    colourBox.setCurrentIndex(colourBox.findText(QStringLiteral("Red")));
    int changes = 0;
    connect(&sizeBox, &QComboBox::editTextChanged, &editor, [&] { ++changes; });
    connect(&fontBox, &QFontComboBox::currentFontChanged, &editor, [&] { ++changes; });
    connect(&colourBox, &QComboBox::currentIndexChanged, &editor, [&] { ++changes; });

    loadFormattingBar(&editor, &fontBox, &sizeBox, &colourBox);

    QCOMPARE(changes, 0);
    // 11 pixels are 8 whole points.
    QCOMPARE(sizeBox.currentText(), QStringLiteral("8"));
    // The entry of the editor's text colour.
    QCOMPARE(colourBox.currentData().value<QColor>(), editor.palette().color(QPalette::Text));
    QCOMPARE(colourBox.currentText(), QStringLiteral("Black"));
    // Compared with the family actually resolved, as the one asked for may not be installed.
    QCOMPARE(fontBox.currentFont().family(), QFontInfo(editor.document()->defaultFont()).family());

    // A size further down the list is the current entry, so Down goes on to the next size.
    QFont large = baseFont();
    // At 96 dots per inch, 24 pixels are 24 * 72 / 96 = 18 points; the 11 above come to 8.25,
    // shown as 8.
    large.setPixelSize(24);
    editor.setFont(large);
    loadFormattingBar(&editor, &fontBox, &sizeBox, &colourBox);
    QCOMPARE(changes, 0);
    QCOMPARE(sizeBox.currentText(), QStringLiteral("18"));
    QCOMPARE(sizeBox.currentIndex(), sizeBox.findText(QStringLiteral("18")));
}

int runFormattingTests(int argc, char** argv) {
    FormattingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formatting.moc"
