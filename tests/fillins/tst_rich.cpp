// A formatted snippet keeps its formatting around the filled text; the desktop's context fills in
// the program's clock, the regional date form, the clipboard and the login name.

#include "editor/Placement.h"
#include "fillins/DesktopContext.h"
#include "fillins/RichExpansion.h"
#include "platform/Scripted.h"
#include "texttools/EditorText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace FillIns;

namespace {

// The value holds a line break, so taking in {{snippet:Signature}} gives the result one more
// paragraph than the template's own text has.
const QList<Snippet> kShortcuts{{QStringLiteral("Signature"), QStringLiteral("Kind regards,\nAnn")}};

// The editor as the user formats it: the stored plain text, then formats set on parts of it.
struct FormattedEditor {
    // The text goes in before any format is set, because format() finds its part by searching the
    // document.
    explicit FormattedEditor(const QString& text) { EditorText::setText(&editor, text); }
    // Formats the first occurrence of the part only, so a part must be unique in the text or come
    // first. A failed QVERIFY returns from this helper alone; the calling test runs on with the
    // failure recorded.
    void format(const QString& part, const QTextCharFormat& format) {
        // Raw text has one character per cursor position, so the index found serves directly as a
        // position. Paragraph breaks are U+2029 there, so a part containing "\n" would not be
        // found.
        const qsizetype at = editor.document()->toRawText().indexOf(part);
        QVERIFY(at >= 0);
        QTextCursor cursor(editor.document());
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + part.size()), QTextCursor::KeepAnchor);
        // Merging changes only the properties set in the given format and keeps what the
        // characters already had.
        cursor.mergeCharFormat(format);
    }
    QTextEdit editor;
};

QTextCharFormat bold() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat italicRed() {
    QTextCharFormat format;
    format.setFontItalic(true);
    format.setForeground(QColor(Qt::red));
    return format;
}

// The format of the characters of `part` in the document, if they all share one.
std::optional<QTextCharFormat> formatOf(const QTextDocument& document, const QString& part) {
    const qsizetype at = document.toRawText().indexOf(part);
    if (at < 0)
        return std::nullopt;
    // QTextCursor takes a non-const document, hence the cast; the cursor here only moves and
    // reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat() describes the character before the cursor, so the first character is read from
    // one position further on. For "ACME" found at 5, the positions read are 6 to 9.
    cursor.setPosition(int(at + 1));
    const QTextCharFormat first = cursor.charFormat();
    for (qsizetype i = 2; i <= part.size(); ++i) {
        cursor.setPosition(int(at + i));
        if (cursor.charFormat() != first)
            return std::nullopt;
    }
    return first;
}

// Fills in with the time fixed at 5 March 2026, 14:05, so {{date:yyyy}} always gives 2026. The
// clock is static because the context holds only its address.
Expansion expanded(const Template& parsed, const QMap<QString, QString>& values) {
    static FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 5)));
    Context context;
    context.clock = &clock;
    context.values = values;
    return expand(parsed, context);
}

} // namespace

// Most tests take the same path: text goes into a FormattedEditor, parts of it are formatted, the
// text is parsed and expanded, and expandedDocument() joins document, template and expansion. The
// results are then read with formatOf() or by a round trip through HTML.
class RichTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formattingStaysAroundTheFilledText();
    void typedMarkupStaysText();
    void aFillInSplitAcrossFormatsTakesItsFirstCharacters();
    void aDocumentOfAnotherTextGivesThePlainFinishedText();
    void desktopContextFillsInWhatTheProgramKnows();
};

void RichTests::formattingStaysAroundTheFilledText() {
    // A legacy CR LF, a multi-line value, a shortcut taken in: the document counts its breaks
    // otherwise than the plain text, yet every value lands where its fill-in was.
    const QString text =
        QStringLiteral("Hello\r\nDear {{input:Name}}, see {{date:yyyy}} and {{input:Notes|multiline}}\n"
                       "{{snippet:Signature}} - end");
    FormattedEditor formatted(text);
    formatted.format(QStringLiteral("{{input:Name}}"), bold());
    // The format covers plain words and a fill-in together, so "see 2026" must come out in one
    // single format.
    formatted.format(QStringLiteral("see {{date:yyyy}}"), italicRed());
    // Parsed from what the editor gives back, so the template and the document passed to
    // expandedDocument() describe the same text.
    const Template parsed = Template::parse(EditorText::text(&formatted.editor), lookupIn(kShortcuts));
    const Expansion expansion = expanded(parsed, {{"Name", "ACME"}, {"Notes", "one\r\ntwo"}});
    QVERIFY(expansion.ok());

    const std::unique_ptr<QTextDocument> result = expandedDocument(*formatted.editor.document(), parsed, expansion);
    // The expansion may still hold CR LF, while toPlainText() gives "\n" for each break, so the
    // two are compared after the breaks are made alike.
    QCOMPARE(result->toPlainText(), QString(expansion.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(result->toPlainText(),
             QStringLiteral("Hello\nDear ACME, see 2026 and one\ntwo\nKind regards,\nAnn - end"));
    const auto name = formatOf(*result, QStringLiteral("ACME"));
    QVERIFY(name && name->fontWeight() == QFont::Bold);
    const auto around = formatOf(*result, QStringLiteral("see 2026"));
    QVERIFY(around && around->fontItalic() && around->foreground().color() == QColor(Qt::red));
    // The words just before the bold fill-in must not have caught its format.
    QVERIFY(formatOf(*result, QStringLiteral("Dear ")).value().fontWeight() != QFont::Bold);

    // What the clipboard's rich text carries reads back the same.
    QTextDocument pasted;
    pasted.setHtml(result->toHtml());
    QCOMPARE(pasted.toPlainText(), result->toPlainText());
    QVERIFY(formatOf(pasted, QStringLiteral("ACME")).value().fontWeight() == QFont::Bold);
    // The editor's own document is left as it was.
    QCOMPARE(EditorText::text(&formatted.editor), text);
}

void RichTests::typedMarkupStaysText() {
    FormattedEditor formatted(QStringLiteral("To: {{input:Name}}"));
    formatted.format(QStringLiteral("{{input:Name}}"), bold());
    const Template parsed = Template::parse(EditorText::text(&formatted.editor));
    const QString typed = QStringLiteral("<b>A</b> & <a href=\"x\">B</a>");
    const std::unique_ptr<QTextDocument> result =
        expandedDocument(*formatted.editor.document(), parsed, expanded(parsed, {{"Name", typed}}));
    QTextDocument pasted;
    pasted.setHtml(result->toHtml());
    // Markup that had been taken as HTML would lose its tags here, leaving "A & B".
    QCOMPARE(pasted.toPlainText(), QStringLiteral("To: ") + typed);
    QVERIFY(result->toHtml().contains(QStringLiteral("&lt;b&gt;A&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;")));
}

void RichTests::aFillInSplitAcrossFormatsTakesItsFirstCharacters() {
    FormattedEditor formatted(QStringLiteral("Year {{date:yyyy}}!"));
    // The bold starts inside the fill-in: "{{date:" is plain and "yyyy}}!" is bold. The value has
    // to settle for one of the two and takes that of the opening braces, while the "!" keeps its
    // own.
    formatted.format(QStringLiteral("yyyy}}!"), bold());
    const Template parsed = Template::parse(EditorText::text(&formatted.editor));
    const std::unique_ptr<QTextDocument> result =
        expandedDocument(*formatted.editor.document(), parsed, expanded(parsed, {}));
    QCOMPARE(result->toPlainText(), QStringLiteral("Year 2026!"));
    QVERIFY(formatOf(*result, QStringLiteral("2026")).value().fontWeight() != QFont::Bold);
    QVERIFY(formatOf(*result, QStringLiteral("!")).value().fontWeight() == QFont::Bold);
}

void RichTests::aDocumentOfAnotherTextGivesThePlainFinishedText() {
    FormattedEditor formatted(QStringLiteral("{{input:Name}} and {{input:Other}}"));
    // An unusual size, to show that the default font is carried over even when the formats of the
    // parts cannot be.
    formatted.editor.document()->setDefaultFont(QFont(QStringLiteral("Serif"), 21));
    // Shares its first fill-in with the document but not the rest, so a match at the start alone
    // must not be enough to use the document's formats.
    const Template parsed = Template::parse(QStringLiteral("{{input:Name}} only"));
    const Expansion expansion = expanded(parsed, {{"Name", "ACME"}});
    const std::unique_ptr<QTextDocument> result = expandedDocument(*formatted.editor.document(), parsed, expansion);
    QCOMPARE(result->toPlainText(), QStringLiteral("ACME only"));
    QCOMPARE(result->defaultFont().pointSize(), 21);
}

void RichTests::desktopContextFillsInWhatTheProgramKnows() {
    // The expected "3/5/2026" and "2:05 PM" are the short United States forms; without this line
    // they would depend on the machine's region.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 5)));
    Platform::install(nullptr, &clock, nullptr, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("INV-42"));
    const Expansion expansion =
        expand(Template::parse(QStringLiteral("{{date}} {{time}} {{clipboard}} {{user}}")), desktopContext());
    // Comes before the comparison, because a failing QCOMPARE returns at once and would leave the
    // platform pointing at a clock that dies with this function.
    Platform::reset();
    // The login name is asked for rather than written out, so the test passes under any account.
    QCOMPARE(expansion.text, QStringLiteral("3/5/2026 2:05 PM INV-42 ") + Placement::loggedOnUser());
}

// The widgets and the clipboard need the application object that this main() creates. The moc file
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(RichTests)
#include "tst_rich.moc"
