// Fill-ins expanded as a copy will expand them: every kind and option, dates across month ends,
// leap days and a daylight-saving change (CTest runs this with TZ=Europe/Berlin), two regional
// formats, shortcuts taken in and loops, literals and unknown names, a scrambled text.

#include "fillins/FillInExpansion.h"
#include "platform/Scripted.h"
#include "store/DateTimeText.h"
#include "texttools/EnDeCrypt.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace FillIns;

namespace {

using Values = QMap<QString, QString>;

// Texts that the tests take in by name. Footer writes signature in lower case, so names are looked
// up regardless of case. Self and the pair Ping and Pong form loops; Left and Right both take in
// Leaf, which is no loop. Ask and Footer use a field that the outer text may use as well, to test
// that fields are shared.
const QList<Snippet> kShortcuts{
    {QStringLiteral("Signature"), QStringLiteral("Kind regards,\n{{user}}")},
    {QStringLiteral("Footer"), QStringLiteral("{{snippet:signature}}\n{{input:Customer name}}, {{date:yyyy}}")},
    {QStringLiteral("Ask"), QStringLiteral("{{input:Order}} for {{input:Customer name}}")},
    {QStringLiteral("Self"), QStringLiteral("me {{snippet:Self}}")},
    {QStringLiteral("Ping"), QStringLiteral("ping {{snippet:Pong}}")},
    {QStringLiteral("Pong"), QStringLiteral("pong {{snippet:Ping}}")},
    {QStringLiteral("Leaf"), QStringLiteral("leaf")},
    {QStringLiteral("Left"), QStringLiteral("L {{snippet:Leaf}}")},
    {QStringLiteral("Right"), QStringLiteral("R {{snippet:Leaf}}")},
    {QStringLiteral("Secret"), QStringLiteral("PIN {{input:PIN}}")},
};

// The program's regional forms for the locale in force, as the copy paths use them.
Context contextAt(const Clock& clock) {
    // The context keeps a pointer to the clock, so the clock must outlive it. The locale and date
    // format are taken when this runs, so a test must set the default locale first.
    Context context;
    context.clock = &clock;
    context.locale = QLocale();
    context.dateFormat = DateTimeText::shortDateFormat();
    context.userName = QStringLiteral("jdoe");
    context.clipboardText = [] { return QStringLiteral("INV-42\r\nsecond line"); };
    return context;
}

// This is local time, so the daylight-saving rows depend on the time zone of the process; the hour
// is 9 where a row names none.
QDateTime at(int y, int m, int d, int h = 9, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

class CountingClock : public Clock {
public:
    QDateTime now() const override {
        ++reads;
        return QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    }
    mutable int reads = 0;
};

} // namespace

// The tests parse a text into a Template, build a Context with clock and values, and expand the
// one with the other. Parsing settles what depends on the text and the shortcuts alone, such as
// fields, unknown names and loops; expansion adds what changes from copy to copy.
class ExpansionTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each row. expands() changes the default locale for the whole process, so without
    // this a German row would carry over into later tests.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void expands_data();
    void expands();
    void loopsAreRefusedWithTheirChain_data();
    void loopsAreRefusedWithTheirChain();
    void fieldsComeInOrderOfFirstUse();
    void missingValuesAndChoicesNotOffered();
    void caretCountsWhatTheTargetSees_data();
    void caretCountsWhatTheTargetSees();
    void aTextWithoutFillInsStaysAsItIs();
    void filledPiecesRebuildTheText();
    void scrambledTextExpandsOnlyOnceReadable();
    void clockAndClipboardAreReadOnce();
    void takingInGrowsNoFurtherThanItsLimit();
};

void ExpansionTests::expands_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("unknown");
    const QString us = QStringLiteral("en_US");
    const QString de = QStringLiteral("de_DE");
    const QDateTime march5 = at(2026, 3, 5, 14, 5);
    const Values none;
    const QStringList clean;

    // Dates and times in the regional forms and in patterns.
    QTest::newRow("date, en_US") << us << march5 << "Due {{date}}." << none << "Due 3/5/2026." << clean;
    QTest::newRow("date, de_DE") << de << march5 << "Fällig {{date}}." << none << "Fällig 05.03.2026." << clean;
    QTest::newRow("time, en_US") << us << march5 << "at {{time}}" << none << "at 2:05 PM" << clean;
    QTest::newRow("time, de_DE") << de << march5 << "um {{time}}" << none << "um 14:05" << clean;
    QTest::newRow("time pattern") << us << march5 << "{{time:HH:mm:ss}}" << none << "14:05:00" << clean;
    QTest::newRow("date pattern") << us << march5 << "{{date:yyyy-MM-dd}}" << none << "2026-03-05" << clean;
    QTest::newRow("month name, en_US") << us << march5 << "{{date:d MMMM yyyy}}" << none << "5 March 2026" << clean;
    QTest::newRow("month name, de_DE") << de << march5 << "{{date:d. MMMM}}" << none << QStringLiteral("5. März")
                                       << clean;
    QTest::newRow("weekday, de_DE") << de << march5 << "{{date:dddd}}" << none << "Donnerstag" << clean;
    // The name is matched regardless of case and outer blanks are dropped, the one after the
    // pattern too: the result is 2026 with no blank behind it.
    QTest::newRow("any case, blanks inside") << us << march5 << "{{ DATE:yyyy }}" << none << "2026" << clean;

    // Offsets.
    QTest::newRow("days across a month end") << us << at(2026, 1, 25) << "{{date+14d}}" << none << "2/8/2026" << clean;
    QTest::newRow("days back across a year") << us << at(2026, 1, 3) << "{{date-5d}}" << none << "12/29/2025" << clean;
    QTest::newRow("weeks") << us << at(2026, 3, 5) << "{{date+2w}}" << none << "3/19/2026" << clean;
    // February 2026 has no 31st, so the day is cut to the last of the month, the 28th; it does not
    // spill over into March.
    QTest::newRow("month from the 31st") << us << at(2026, 1, 31) << "{{date+1m}}" << none << "2/28/2026" << clean;
    QTest::newRow("month into a leap February")
        << us << at(2024, 1, 31) << "{{date+1m}}" << none << "2/29/2024" << clean;
    QTest::newRow("month back, pattern") << us << at(2026, 3, 31) << "{{date-1m:d MMMM}}" << none << "28 February"
                                         << clean;
    QTest::newRow("month back, de_DE") << de << at(2026, 3, 31) << "{{date-1m:d MMMM}}" << none << "28 Februar"
                                       << clean;
    QTest::newRow("year from a leap day") << us << at(2024, 2, 29) << "{{date+1y}}" << none << "2/28/2025" << clean;
    QTest::newRow("four years from a leap day")
        << us << at(2024, 2, 29) << "{{date+4y}}" << none << "2/29/2028" << clean;
    QTest::newRow("day back onto a leap day") << us << at(2024, 3, 1) << "{{date-1d}}" << none << "2/29/2024" << clean;
    // A fill-in may carry several offsets: +1m gives 28 February and +1d then gives 1 March.
    QTest::newRow("offsets in order") << us << at(2026, 1, 31) << "{{date+1m+1d}}" << none << "3/1/2026" << clean;
    QTest::newRow("upper-case unit") << us << at(2026, 1, 31) << "{{date+1M}}" << none << "2/28/2026" << clean;
    // Europe/Berlin: 2026-03-29 02:00 becomes 03:00, 2026-10-25 03:00 becomes 02:00.
    QTest::newRow("a day later keeps the wall clock over the spring change")
        << us << at(2026, 3, 28, 12, 0) << "{{date+1d:yyyy-MM-dd HH:mm}}" << none << "2026-03-29 12:00" << clean;
    // 02:30 does not exist on 29 March 2026 in Berlin, as clocks go from 02:00 to 03:00; the
    // result lies as far past the change, at 03:30. In a zone without that change the row would
    // give 02:30 and fail.
    QTest::newRow("a skipped hour moves past the change")
        << us << at(2026, 3, 28, 2, 30) << "{{date+1d:yyyy-MM-dd HH:mm}}" << none << "2026-03-29 03:30" << clean;
    // 25 hours pass between the two times. Adding a flat 24 hours would give 22:30, so days have
    // to be counted on the calendar.
    QTest::newRow("a day later keeps the wall clock over the autumn change")
        << us << at(2026, 10, 24, 23, 30) << "{{date+1d:yyyy-MM-dd HH:mm}}" << none << "2026-10-25 23:30" << clean;
    QTest::newRow("a week back over the spring change")
        << de << at(2026, 4, 2, 2, 30) << "{{date-1w:dd.MM. HH:mm}}" << none << "26.03. 02:30" << clean;

    // The other kinds.
    QTest::newRow("clipboard") << us << march5 << "Ref: {{clipboard}}." << none << "Ref: INV-42\r\nsecond line."
                               << clean;
    QTest::newRow("user") << us << march5 << "by {{user}}" << none << "by jdoe" << clean;
    QTest::newRow("input used three times")
        << us << march5 << "Dear {{input:Customer name}}, {{input: customer name }} ({{Input:CUSTOMER NAME}})"
        << Values{{"Customer name", "ACME"}} << "Dear ACME, ACME (ACME)" << clean;
    QTest::newRow("multi-line input") << us << march5 << "Notes:\n{{input:Notes|multiline}}\n--"
                                      << Values{{"Notes", "one\ntwo"}} << "Notes:\none\ntwo\n--" << clean;
    QTest::newRow("choice") << us << march5 << "{{choice:Greeting|Hi|Hello|Dear}} Bob" << Values{{"Greeting", "Hello"}}
                            << "Hello Bob" << clean;
    // The value hello is matched to the option Hello, and it is the option's spelling that goes
    // into the text. The value's key, greeting, is matched to its label in the same way.
    QTest::newRow("choice named in another case") << us << march5 << "{{choice:Greeting| Hi | Hello }} Bob"
                                                  << Values{{"greeting", "hello"}} << "Hello Bob" << clean;
    // A key that is present with an empty string counts as filled in. Without the key, the field
    // would be reported as missing and ok() would be false.
    QTest::newRow("an empty value is a value")
        << us << march5 << "[{{input:Middle name}}]" << Values{{"Middle name", ""}} << "[]" << clean;
    QTest::newRow("cursor is no text") << us << march5 << "Hi {{cursor}}!" << none << "Hi !" << clean;

    // Shortcuts taken in.
    QTest::newRow("snippet") << us << march5 << "Thanks.\n{{snippet:Signature}}" << none
                             << "Thanks.\nKind regards,\njdoe" << clean;
    // Customer name occurs in the outer text and in Footer, and one value fills both. Footer
    // itself takes in Signature, so shortcuts nest.
    QTest::newRow("snippet in a snippet, sharing a field")
        << us << march5 << "{{input:Customer name}}: {{snippet:Footer}}" << Values{{"Customer name", "ACME"}}
        << "ACME: Kind regards,\njdoe\nACME, 2026" << clean;
    // Leaf is reached twice, but along two separate branches. A loop check that remembered every
    // shortcut seen so far, rather than those on the current path, would refuse this.
    QTest::newRow("the same shortcut twice, no loop")
        << us << march5 << "{{snippet:Left}} {{snippet:Right}}" << none << "L leaf R leaf" << clean;

    // Literals and what is no fill-in.
    QTest::newRow("literal braces") << us << march5 << "Write {{{{}}date}} for the date" << none
                                    << "Write {{date}} for the date" << clean;
    // Of the three opening braces the last two open the fill-in; the outer one stays text, as does
    // the last closing brace.
    QTest::newRow("braces around a fill-in") << us << march5 << "{{{date:yyyy}}}" << none << "{2026}" << clean;
    // These stay as typed and, unlike {{dat}} further down, are not reported as unknown.
    QTest::newRow("other programs' braces") << us << march5 << "{{cite web|url=x}} {{#if}} {{ }} {{}} {{1}}" << none
                                            << "{{cite web|url=x}} {{#if}} {{ }} {{}} {{1}}" << clean;
    QTest::newRow("no fill-in across a line break")
        << us << march5 << "{{date\n}} {{input:A\r\nB}}" << none << "{{date\n}} {{input:A\r\nB}}" << clean;
    QTest::newRow("unclosed") << us << march5 << "{{date" << none << "{{date" << clean;
    // The first {{ has no closing braces of its own and must not swallow the {{date:yyyy}} behind
    // it.
    QTest::newRow("a fill-in after an unknown one on the same line")
        << us << march5 << "{{a {{date:yyyy}}" << none << "{{a 2026" << clean;

    // Unknown names and options stay as typed and are reported.
    QTest::newRow("misspelt name") << us << march5 << "On {{dat}}, {{Datum}}" << none << "On {{dat}}, {{Datum}}"
                                   << QStringList{"{{dat}}", "{{Datum}}"};
    // Known names with options they cannot take are reported just as unknown names are, in the
    // order of the text.
    QTest::newRow("bad offset and options")
        << us << march5 << "{{date+3x}} {{date+}} {{date:}} {{user:x}} {{input:}} {{input:A|wide}} {{choice:G}}" << none
        << "{{date+3x}} {{date+}} {{date:}} {{user:x}} {{input:}} {{input:A|wide}} {{choice:G}}"
        << QStringList{"{{date+3x}}", "{{date+}}",        "{{date:}}",   "{{user:x}}",
                       "{{input:}}",  "{{input:A|wide}}", "{{choice:G}}"};
    QTest::newRow("offset too large") << us << march5 << "{{date+1234567d}}" << none << "{{date+1234567d}}"
                                      << QStringList{"{{date+1234567d}}"};
    // The name is used twice but listed once, and the fill-in between still gets its value.
    QTest::newRow("unknown shortcut, reported once")
        << us << march5 << "{{snippet:Nope}} {{date:yyyy}} {{snippet:Nope}}" << none
        << "{{snippet:Nope}} 2026 {{snippet:Nope}}" << QStringList{"{{snippet:Nope}}"};
    QTest::newRow("unknown inside a shortcut taken in")
        << us << march5 << "{{snippet:Leaf}} {{dat}}" << none << "leaf {{dat}}" << QStringList{"{{dat}}"};
}

void ExpansionTests::expands() {
    QFETCH(QString, locale);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QFETCH(Values, values);
    QFETCH(QString, expected);
    QFETCH(QStringList, unknown);
    QLocale::setDefault(QLocale(locale));
    const FixedClock clock(now);
    Context context = contextAt(clock);
    context.values = values;
    const Template parsed = Template::parse(text, lookupIn(kShortcuts));
    const Expansion expansion = expand(parsed, context);
    QCOMPARE(expansion.text, expected);
    QCOMPARE(expansion.unknown, unknown);
    QCOMPARE(parsed.unknown(), unknown);
    // Unknown names do not make an expansion fail: ok() must hold in the rows with a non-empty
    // unknown list too. The error and the missing labels are joined to explain a failure.
    QVERIFY2(expansion.ok(), qPrintable(expansion.error + expansion.missing.join(u',')));
    QCOMPARE(expansion.unknownNotice().isEmpty(), unknown.isEmpty());
}

void ExpansionTests::loopsAreRefusedWithTheirChain_data() {
    QTest::addColumn<QString>("ownName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chain");
    QTest::newRow("takes itself in") << "Self"
                                     << "me {{snippet:Self}}" << QStringLiteral("Self → Self");
    // SELF finds the shortcut Self, and the chain names it in one spelling, so both ends read
    // alike.
    QTest::newRow("by another spelling") << "Self"
                                         << "me {{snippet:SELF}}" << QStringLiteral("Self → Self");
    // The chain starts where the loop does: Note leads into it but is not part of it.
    QTest::newRow("two that take each other in") << "Note"
                                                 << "{{snippet:Ping}}" << QStringLiteral("Ping → Pong → Ping");
    QTest::newRow("a loop further down") << ""
                                         << "{{input:X}} {{snippet:Self}}" << QStringLiteral("Self → Self");
    // ownName is the shortcut the text itself belongs to. With Pong known from the start the chain
    // begins there; without it, Ping would be the first name to repeat.
    QTest::newRow("back to the text being used") << "Pong"
                                                 << "{{snippet:Ping}}" << QStringLiteral("Pong → Ping → Pong");
}

void ExpansionTests::loopsAreRefusedWithTheirChain() {
    QFETCH(QString, ownName);
    QFETCH(QString, text);
    QFETCH(QString, chain);
    const Template parsed = Template::parse(text, lookupIn(kShortcuts), ownName);
    QVERIFY2(parsed.error().endsWith(chain), qPrintable(parsed.error()));
    const FixedClock clock;
    Context context = contextAt(clock);
    context.values = {{"X", "x"}};
    const Expansion expansion = expand(parsed, context);
    QVERIFY(!expansion.ok());
    QCOMPARE(expansion.error, parsed.error());
    QVERIFY(expansion.text.isEmpty());
}

void ExpansionTests::fieldsComeInOrderOfFirstUse() {
    const Template parsed = Template::parse(
        QStringLiteral("{{choice:Greeting|Hi|Hello|Hi}} {{input:Customer name}}, {{snippet:Ask}}\n"
                       "{{input:Notes|multiline}} {{input:notes}} {{choice:Customer name|A|B}} {{input:PIN}}"),
        lookupIn(kShortcuts));
    QVERIFY(parsed.error().isEmpty());
    QVERIFY(parsed.hasFillIns());
    const QList<Field>& fields = parsed.fields();
    QStringList labels;
    for (const Field& field : fields)
        labels << field.label;
    // "Order" comes from the shortcut taken in, where it is first used; "Customer name" there and
    // in the choice further on is the field already made.
    QCOMPARE(labels, (QStringList{"Greeting", "Customer name", "Order", "Notes", "PIN"}));
    QCOMPARE(fields[0].type, Field::Type::Choice);
    QCOMPARE(fields[0].options, (QStringList{"Hi", "Hello"}));
    // The first use decides the type: Customer name stays a single line although a choice with the
    // same label follows.
    QCOMPARE(fields[1].type, Field::Type::Line);
    QCOMPARE(fields[3].type, Field::Type::Lines);
    QCOMPARE(parsed.fieldOf(QStringLiteral("NOTES")), 3);
    QCOMPARE(parsed.fieldOf(QStringLiteral("Nobody")), -1);

    QVERIFY(!Template::parse(QStringLiteral("{{date}} {{snippet:Leaf}}"), lookupIn(kShortcuts)).fields().size());
    QVERIFY(!Template::parse(QStringLiteral("{{cite}} {{dat}}")).hasFillIns());
}

void ExpansionTests::missingValuesAndChoicesNotOffered() {
    const Template parsed =
        Template::parse(QStringLiteral("{{choice:Greeting|Hi|Hello}} {{input:Customer name}} {{input:Order}}"));
    const FixedClock clock;
    Context context = contextAt(clock);
    context.values = {{"order", "7"}};
    Expansion expansion = expand(parsed, context);
    QVERIFY(!expansion.ok());
    QCOMPARE(expansion.missing, (QStringList{"Greeting", "Customer name"}));
    QVERIFY(expansion.error.isEmpty());
    // The text is made even so: two empty fields, each followed by a blank, then 7. ok() therefore
    // has to be checked before the text is used.
    QCOMPARE(expansion.text, QStringLiteral("  7"));
    // Where nobody is asked (an alert), what has no value stays as typed, every time it is used.
    const Template twice =
        Template::parse(QStringLiteral("{{input:Customer name}}, {{input:customer name}} #{{input:Order}}"));
    context.keepUnfilled = true;
    expansion = expand(twice, context);
    QCOMPARE(expansion.text, QStringLiteral("{{input:Customer name}}, {{input:customer name}} #7"));
    // Listed once, in the spelling of its first use, although it is kept twice in the text.
    QCOMPARE(expansion.missing, QStringList{"Customer name"});
    context.keepUnfilled = false;

    context.values = {{"Greeting", "Yo"}, {"Customer name", "ACME"}, {"Order", "7"}};
    expansion = expand(parsed, context);
    QVERIFY(!expansion.ok());
    QVERIFY(expansion.missing.isEmpty());
    QCOMPARE(expansion.error, QStringLiteral("“Yo” is none of the choices for “Greeting”: Hi, Hello"));
}

void ExpansionTests::caretCountsWhatTheTargetSees_data() {
    QTest::addColumn<QString>("text");
    // Both counts are in characters as a reader sees them (grapheme clusters), before and behind
    // the caret.
    QTest::addColumn<qsizetype>("fromStart");
    QTest::addColumn<qsizetype>("fromEnd");
    QTest::newRow("plain") << "ab{{cursor}}cd" << qsizetype(2) << qsizetype(2);
    QTest::newRow("accented capitals, composed and not")
        << QStringLiteral("ÉLAN E\u0301{{cursor}}ÀÖ") << qsizetype(6) << qsizetype(2);
    // The thumb and its skin tone count as one. Behind the caret, the family held together by
    // zero-width joiners, the blank and the two-part flag make three.
    QTest::newRow("emoji with a skin tone, a family, a flag")
        << QStringLiteral("👍🏽{{cursor}}👨‍👩‍👧 🇩🇪") << qsizetype(1) << qsizetype(3);
    QTest::newRow("CR LF is one break") << "a\r\n{{cursor}}b\r\nc" << qsizetype(2) << qsizetype(3);
    QTest::newRow("LF") << "a\n{{cursor}}\nb" << qsizetype(2) << qsizetype(2);
    QTest::newRow("the first cursor counts") << "a{{cursor}}b{{cursor}}c" << qsizetype(1) << qsizetype(2);
    // The caret falls inside one visible character, e with its accent. It is counted as after
    // both: x and é before it, y behind.
    QTest::newRow("between a letter and its accent: after both")
        << QStringLiteral("xe{{cursor}}\u0301y") << qsizetype(2) << qsizetype(1);
    QTest::newRow("at the end") << "abc{{cursor}}" << qsizetype(3) << qsizetype(0);
    // The value holds {{cursor}} as typed text, so there is no caret and both counts are 0.
    QTest::newRow("inside a filled value") << "{{input:Name}}!" << qsizetype(0) << qsizetype(0);
}

void ExpansionTests::caretCountsWhatTheTargetSees() {
    QFETCH(QString, text);
    QFETCH(qsizetype, fromStart);
    QFETCH(qsizetype, fromEnd);
    const FixedClock clock;
    Context context = contextAt(clock);
    context.values = {{"Name", "Zoë {{cursor}}"}}; // a typed value is never read as fill-ins
    const Expansion expansion = expand(Template::parse(text), context);
    QCOMPARE(expansion.caretStepsFromStart(), fromStart);
    QCOMPARE(expansion.caretStepsFromEnd(), fromEnd);
    // With no cursor in the text, caret is -1 and both counts are 0, so the sum can be checked
    // only where there is a caret. There it shows that no character is counted twice or left out
    // at the caret.
    if (expansion.caret >= 0)
        QCOMPARE(fromStart + fromEnd, graphemeCount(expansion.text));
}

void ExpansionTests::aTextWithoutFillInsStaysAsItIs() {
    // Random texts of braces, names, separators and breaks: whenever nothing in one is a fill-in,
    // the expansion is the text itself, character for character.
    const QStringList pieces{"{", "}",  "{{",   "}}",   "date", "dat", "input", ":", "|", "+1", "d",
                             " ", "\n", "\r\n", "cite", "é",    "👍",   "{{{{",  "x", "~", "^",  QString(QChar(0))};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(31);
    const FixedClock clock;
    const Context context = contextAt(clock);
    int plain = 0;
    for (int run = 0; run < 3000; ++run) {
        QString text;
        const int length = int(random.bounded(1, 24));
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        const Template parsed = Template::parse(text);
        if (parsed.hasFillIns())
            continue;
        ++plain;
        const Expansion expansion = expand(parsed, context);
        QCOMPARE(expansion.text, text);
        QCOMPARE(expansion.caret, qsizetype(-1));
        QVERIFY(expansion.ok());
    }
    // If parsing took nearly every text for one with fill-ins, the loop would check almost nothing
    // and still pass; this demands more than 1000 of the 3000.
    QVERIFY(plain > 1000);
}

void ExpansionTests::filledPiecesRebuildTheText() {
    const QString text = QStringLiteral("{{date:yyyy}} x {{snippet:Signature}} {{dat}} {{cursor}}{{{{}}{{user}}");
    const FixedClock clock;
    const Template parsed = Template::parse(text, lookupIn(kShortcuts));
    const Expansion expansion = expand(parsed, contextAt(clock));
    QString rebuilt;
    qsizetype done = 0;
    // Start and length point into the source text, and value is what replaces that stretch.
    // Copying the gaps between the pieces and putting in the values must give the expanded text;
    // {{dat}} is no piece and comes through with a gap.
    for (const Filled& filled : expansion.filled) {
        QVERIFY(filled.start >= done);
        QCOMPARE(text.mid(filled.start, 2), QStringLiteral("{{"));
        rebuilt += text.mid(done, filled.start - done) + filled.value;
        done = filled.start + filled.length;
    }
    rebuilt += text.mid(done);
    QCOMPARE(rebuilt, expansion.text);
    // The five are the date, the shortcut, the cursor with an empty value, the {{{{}} that gives
    // two braces, and the user. The {{user}} inside Signature is part of the shortcut's value, not
    // a piece of its own.
    QCOMPARE(expansion.filled.size(), 5);
    QCOMPARE(expansion.text, QStringLiteral("2026 x Kind regards,\njdoe {{dat}} {{jdoe"));
}

void ExpansionTests::scrambledTextExpandsOnlyOnceReadable() {
    const QString readable = QStringLiteral("PIN for {{input:Customer name}}: 4711, {{date:yyyy}}");
    // EnDeCrypt undoes itself: applied to its own result further down, it returns the readable
    // text.
    const QString scrambled = EnDeCrypt(readable);
    const FixedClock clock;
    Context context = contextAt(clock);
    context.values = {{"Customer name", "ACME"}};
    // Copied as it is stored, the scrambled text has nothing to fill in and stays scrambled.
    const Template stored = Template::parse(scrambled);
    QVERIFY(!stored.hasFillIns());
    QCOMPARE(expand(stored, context).text, scrambled);
    // Decrypt and Copy hands over the readable text, which is expanded.
    const Expansion readableExpansion = expand(Template::parse(EnDeCrypt(scrambled)), context);
    QCOMPARE(readableExpansion.text, QStringLiteral("PIN for ACME: 4711, 2026"));
}

void ExpansionTests::clockAndClipboardAreReadOnce() {
    CountingClock clock;
    int clipboardReads = 0;
    Context context;
    context.clock = &clock;
    context.clipboardText = [&] {
        ++clipboardReads;
        return QStringLiteral("c");
    };
    // 2 is the day and 9 the hour of the counting clock's time. One reading serves both, so a date
    // and a time in the same text cannot fall on two sides of midnight.
    const Expansion twice =
        expand(Template::parse(QStringLiteral("{{clipboard}}{{date:d}}{{clipboard}}{{time:H}}")), context);
    QCOMPARE(twice.text, QStringLiteral("c2c9"));
    QCOMPARE(clipboardReads, 1);
    QCOMPARE(clock.reads, 1);
    clipboardReads = 0;
    // A text without {{clipboard}} must leave the clipboard unread.
    expand(Template::parse(QStringLiteral("{{user}}")), context);
    QCOMPARE(clipboardReads, 0);
}

void ExpansionTests::takingInGrowsNoFurtherThanItsLimit() {
    // Each level takes the next in twice: 2^30 copies of "x" if nothing stopped it.
    QList<Snippet> levels;
    for (int i = 0; i < 30; ++i)
        levels.append({QStringLiteral("L%1").arg(i), QStringLiteral("{{snippet:L%1}}{{snippet:L%1}}").arg(i + 1)});
    levels.append({QStringLiteral("L30"), QStringLiteral("x")});
    const Template parsed = Template::parse(QStringLiteral("{{snippet:L0}}"), lookupIn(levels));
    // Thirty levels pass the parser, so the failure below is due to the size of the result and is
    // reported by the expansion.
    QVERIFY(parsed.error().isEmpty());
    const FixedClock clock;
    const Expansion expansion = expand(parsed, contextAt(clock));
    QVERIFY(!expansion.ok());
    QVERIFY(expansion.error.startsWith(QStringLiteral("The finished text would be longer than")));
    QVERIFY(expansion.text.isEmpty());

    // A chain deeper than the limit is refused, not followed off the end of the stack.
    QList<Snippet> chain;
    // Here each level takes in one other, so the text stays short and only the depth grows. C199
    // names C200, which is not in the list, but parsing gives up before that matters.
    for (int i = 0; i < 200; ++i)
        chain.append({QStringLiteral("C%1").arg(i), QStringLiteral("{{snippet:C%1}}").arg(i + 1)});
    const Template deep = Template::parse(QStringLiteral("{{snippet:C0}}"), lookupIn(chain));
    QVERIFY2(deep.error().contains(QStringLiteral("deep")), qPrintable(deep.error()));
}

QTEST_GUILESS_MAIN(ExpansionTests)
#include "tst_expansion.moc"
