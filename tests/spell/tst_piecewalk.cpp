/*
 * Table-driven checks of the piece walk and of two smaller functions, one that cuts trailing
 * punctuation and one that replaces whole words. A row of the walk table gives a text, the words
 * the scripted checker rejects and the scripted answers, followed by the pieces, flagged words,
 * text and cancel flag that must come out. A ShadowCopy listens to the same walk and replays the
 * replacements on its own text, so wrong offsets show up even when the returned text is right.
 */
#include "ScriptedSpell.h"
#include "SpellTests.h"

#include "spell/PieceWalk.h"

#include <QtTest>

namespace {

// Follows the walk like the checker window does and checks that what it is told matches its copy.
class ShadowCopy : public WalkObserver {
public:
    explicit ShadowCopy(QString original)
        : text(std::move(original)) {}
    // The copy has taken the replacements made so far, so a start that ignores an earlier change
    // of length points at other text here. A piece reaching past the end is a mismatch too, since
    // mid() then returns less.
    void examining(int start, const QString& piece) override {
        if (text.mid(start, piece.size()) != piece)
            mismatch = true;
    }
    void replaced(int start, int length, const QString& replacement) override {
        text.replace(start, length, replacement);
    }
    QString text;
    bool mismatch = false;
};

} // namespace

class PieceWalkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void walksPiecesAndAppliesAnswers_data();
    void walksPiecesAndAppliesAnswers();
    void cutsTrailingPunctuationOnly_data();
    void cutsTrailingPunctuationOnly();
    void replacesWholeWordsIgnoringCase_data();
    void replacesWholeWordsIgnoringCase();
};

void PieceWalkTest::walksPiecesAndAppliesAnswers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("wrong");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("flagged");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("cancelled");

    const QStringList none;
    auto s = [](const char* text) { return QString::fromUtf8(text); };

    // Blanks separate pieces but are never asked about, and the result keeps them, doubled ones
    // included.
    QTest::newRow("two blanks in a row") << s("one  two") << none << none << QStringList{"one", "two"} << none
                                         << s("one  two") << false;
    QTest::newRow("leading blank") << s(" one two") << none << none << QStringList{"one", "two"} << none
                                   << s(" one two") << false;
    QTest::newRow("trailing blank") << s("one two ") << none << none << QStringList{"one", "two"} << none
                                    << s("one two ") << false;
    // A line break alone does not end a piece, so both lines are checked in one question.
    QTest::newRow("line break without blank") << s("one\ntwo three") << none << none << QStringList{"one\ntwo", "three"}
                                              << none << s("one\ntwo three") << false;
    // No blank follows the piece, so correcting "onne" ends the walk and "twwo" stays wrong. Where
    // a blank does follow, as before "end" further down, the walk resumes behind the corrected
    // word.
    QTest::newRow("no blank: only the first wrong word")
        << s("onne\ntwwo") << QStringList{"onne", "twwo"} << QStringList{"change:one"} << QStringList{"onne\ntwwo"}
        << QStringList{"onne"} << s("one\ntwwo") << false;
    QTest::newRow("final line break kept")
        << s("one twoo\n") << QStringList{"twoo"} << QStringList{"change:two"} << QStringList{"one", "twoo"}
        << QStringList{"twoo"} << s("one two\n") << false;
    // The checker sees "world" for "world.)" and "(yes" for "(yes)", while the text keeps the
    // marks that were cut.
    QTest::newRow("trailing punctuation cut, leading kept")
        << s("Helo, world.) (yes)") << QStringList{"helo"} << QStringList{"change:Hello"}
        << QStringList{"Helo", "world", "(yes"} << QStringList{"Helo"} << s("Hello, world.) (yes)") << false;
    QTest::newRow("punctuation-only pieces skipped")
        << s("one ... , two") << none << none << QStringList{"one", "two"} << none << s("one ... , two") << false;
    // The first question covers three lines and flags "recieve". The next starts right behind
    // "receive", hence the line break at the head of "\nteh", and after that change the walk
    // reaches "end".
    QTest::newRow("change resumes after the corrected word")
        << s("ok\nrecieve\nteh end") << QStringList{"recieve", "teh"} << QStringList{"change:receive", "change:the"}
        << QStringList{"ok\nrecieve\nteh", "\nteh", "end"} << QStringList{"recieve", "teh"} << s("ok\nreceive\nthe end")
        << false;
    // One answer changes Teh, teh and TEH together but not "tehran". The walk resumes behind the
    // first "the", so the next question already holds the other two replacements.
    QTest::newRow("every occurrence whatever its case")
        << s("Teh/teh/TEH/tehran ok") << QStringList{"teh"} << QStringList{"change:the"}
        << QStringList{"Teh/teh/TEH/tehran", "/the/the/tehran", "ok"} << QStringList{"Teh"}
        << s("the/the/the/tehran ok") << false;
    // An empty replacement does not delete the word: "helo" stays and the walk moves on to
    // "world".
    QTest::newRow("empty replacement changes nothing")
        << s("helo world") << QStringList{"helo"} << QStringList{"change:"} << QStringList{"helo", "world"}
        << QStringList{"helo"} << s("helo world") << false;
    // "close" makes the prompt return 0, which has to let the walk go on just as "ignore" does.
    QTest::newRow("ignore and close box go on")
        << s("helo wrld ok") << QStringList{"helo", "wrld"} << QStringList{"ignore", "close"}
        << QStringList{"helo", "wrld", "ok"} << QStringList{"helo", "wrld"} << s("helo wrld ok") << false;
    QTest::newRow("cancel keeps the corrections so far")
        << s("helo wrld again") << QStringList{"helo", "wrld"} << QStringList{"change:hello", "cancel"}
        << QStringList{"helo", "wrld"} << QStringList{"helo", "wrld"} << s("hello wrld again") << true;
    // The blank brought in by the replacement starts no new piece: the next question is "more",
    // not "lot more".
    QTest::newRow("replacement with a blank")
        << s("alot more") << QStringList{"alot"} << QStringList{"change:a lot"} << QStringList{"alot", "more"}
        << QStringList{"alot"} << s("a lot more") << false;
    // "like" starts at 8 in the original but at 4 once "realy" has become "r", so the walk has to
    // shift its position back by 4.
    QTest::newRow("shorter replacement inside a long text")
        << s("I realy like it") << QStringList{"realy"} << QStringList{"change:r"}
        << QStringList{"I", "realy", "like", "it"} << QStringList{"realy"} << s("I r like it") << false;
    QTest::newRow("empty text") << QString() << none << none << none << none << QString() << false;
    QTest::newRow("blanks only") << s("  ") << none << none << none << none << s("  ") << false;
}

void PieceWalkTest::walksPiecesAndAppliesAnswers() {
    QFETCH(QString, text);
    QFETCH(QStringList, wrong);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, flagged);
    QFETCH(QString, result);
    QFETCH(bool, cancelled);

    ScriptedSpell spell;
    spell.wrong = wrong;
    ScriptedPrompt prompt(answers);
    ShadowCopy shadow(text);

    const WalkResult walked = runPieceWalk(text, spell, prompt, &shadow);

    QCOMPARE(spell.asked, asked);
    QCOMPARE(prompt.flagged_, flagged);
    QVERIFY(!prompt.unexpected);
    // Leftover answers would mean that an expected question never came; the check above covers the
    // opposite case.
    QVERIFY(prompt.finished());
    QCOMPARE(walked.text, result);
    QCOMPARE(walked.cancelled, cancelled);
    QVERIFY(!shadow.mismatch);
    // Equal only if the observer was told of each change that went into the result.
    QCOMPARE(shadow.text, result);
}

void PieceWalkTest::cutsTrailingPunctuationOnly_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("kept");
    QTest::newRow("closing marks") << QStringLiteral("word.)") << QStringLiteral("word");
    QTest::newRow("opening mark stays") << QStringLiteral("(word") << QStringLiteral("(word");
    // Only the last of the two apostrophes goes, so the length drops from 5 to 4.
    QTest::newRow("inner apostrophe stays") << QStringLiteral("it's'") << QStringLiteral("it's");
    QTest::newRow("line breaks and tab") << QStringLiteral("end\r\n\t") << QStringLiteral("end");
    QTest::newRow("semicolon and colon") << QStringLiteral("list;:") << QStringLiteral("list");
    QTest::newRow("other marks stay") << QStringLiteral("quote\"") << QStringLiteral("quote\"");
    // The length is 0 here, and QCOMPARE takes the empty left(0) as equal to a null QString.
    QTest::newRow("all punctuation") << QStringLiteral("?!.") << QString();
}

void PieceWalkTest::cutsTrailingPunctuationOnly() {
    QFETCH(QString, piece);
    QFETCH(QString, kept);
    QCOMPARE(piece.left(narrowedLength(piece)), kept);
}

void PieceWalkTest::replacesWholeWordsIgnoringCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("firstEnd");
    // firstEnd is the offset just behind the first replacement: "xteh " takes 5 characters and
    // "the" 3 more, which gives 8. Without a match it is -1.
    QTest::newRow("all cases, not inside longer words")
        << QStringLiteral("xteh Teh tehran TEH") << QStringLiteral("teh") << QStringLiteral("xteh the tehran the") << 8;
    QTest::newRow("between punctuation") << QStringLiteral("(teh).") << QStringLiteral("teh")
                                         << QStringLiteral("(the).") << 4;
    // The word may hold punctuation itself; the last dot of "e.g." lies behind the match and
    // stays.
    QTest::newRow("word with inner punctuation")
        << QStringLiteral("e.g, e.g.") << QStringLiteral("e.g") << QStringLiteral("the, the.") << 3;
    QTest::newRow("no match") << QStringLiteral("tehran") << QStringLiteral("teh") << QStringLiteral("tehran") << -1;
}

void PieceWalkTest::replacesWholeWordsIgnoringCase() {
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, result);
    QFETCH(int, firstEnd);
    // Starts at 0, so the row that expects -1 fails unless the function writes the value even
    // without a match.
    int end = 0;
    QCOMPARE(replaceWholeWord(text, word, QStringLiteral("the"), &end), result);
    QCOMPARE(end, firstEnd);
}

int runPieceWalkTests(int argc, char** argv) {
    PieceWalkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_piecewalk.moc"
