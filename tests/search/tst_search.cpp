// The search rules shared by the search field, the quick picker and the command line.

#include "search/SnippetSearch.h"
#include "texttools/EnDeCrypt.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace SnippetSearch;

// Tests the search functions from the bottom up: folding case and accents, filtering entries by
// query words, telling scrambled texts from readable ones, and resolving a typed name to one
// entry. Most expectations sit in _data tables, and results are given as positions in the list
// that was passed in. One test uses random names instead and compares the filter with
// QString::contains.
class SearchTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldsCaseAndAccents_data();
    void foldsCaseAndAccents();
    void filterMatchesEveryWordInNameOrText_data();
    void filterMatchesEveryWordInNameOrText();
    void filterAgreesWithPlainContainsOnAsciiNames();
    void scrambledTextsAreTold_data();
    void scrambledTextsAreTold();
    void resolvesNames_data();
    void resolvesNames();
};

void SearchTests::foldsCaseAndAccents_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << "Address"
                          << "aDDRESS" << true;
    QTest::newRow("acute") << QStringLiteral("Café") << "cafe" << true;
    // An e followed by a combining acute must equal the single character É, so both ways of
    // writing an accent find each other.
    QTest::newRow("decomposed input") << QStringLiteral("Cafe\u0301") << QStringLiteral("CAFÉ") << true;
    QTest::newRow("upper accented") << QStringLiteral("RÉSUMÉ") << "resume" << true;
    QTest::newRow("umlaut and cedilla") << QStringLiteral("Grüße Façade") << QStringLiteral("grüße facade") << true;
    // The single ligature character has to come apart into f and i, which goes beyond removing
    // accents.
    QTest::newRow("ligature") << QStringLiteral("\uFB01le") << "FILE" << true;
    QTest::newRow("greek case") << QStringLiteral("ΣΟΦΊΑ") << QStringLiteral("σοφια") << true;
    QTest::newRow("different letters") << "cafe"
                                       << "cafo" << false;
    // Unicode has no decomposition of Ł into L and a mark, so it stays a letter of its own. That
    // one letter is enough to keep the two apart.
    QTest::newRow("stroke is no accent") << QStringLiteral("Łódź") << "lodz" << false;
}

void SearchTests::foldsCaseAndAccents() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Compares the two folded forms with each other, so the tests don't depend on what a folded
    // string looks like.
    QCOMPARE(fold(a) == fold(b), same);
}

void SearchTests::filterMatchesEveryWordInNameOrText_data() {
    QTest::addColumn<QString>("query");
    // Positions in the entry list set up in the test below, in ascending order. Adding or moving
    // an entry there shifts these numbers.
    QTest::addColumn<QList<qsizetype>>("expected");
    using L = QList<qsizetype>;
    QTest::newRow("empty query, all") << "" << L{0, 1, 2, 3};
    QTest::newRow("blanks only, all") << "   " << L{0, 1, 2, 3};
    QTest::newRow("name, any case") << "ADDR" << L{0};
    QTest::newRow("accent in the name") << "resume" << L{1};
    QTest::newRow("accent in the query") << QStringLiteral("CAFÉ") << L{2};
    QTest::newRow("text only") << "street" << L{0};
    QTest::newRow("accent-free text matched by accents") << QStringLiteral("strèet") << L{0};
    // The words may be found in different fields: "address" is in the name of entry 0, "main" in
    // its text.
    QTest::newRow("two words, name and text") << "address main" << L{0};
    QTest::newRow("two words, any order") << "main address" << L{0};
    // Both words occur, but in different entries: "address" in entry 0 and "latte" in entry 2. One
    // entry has to hold them all.
    QTest::newRow("word in neither") << "address latte" << L{};
    QTest::newRow("an unsearched text") << "secret" << L{};
    QTest::newRow("name of the unsearched") << "vault" << L{3};
    QTest::newRow("no match") << "zzz" << L{};
}

void SearchTests::filterMatchesEveryWordInNameOrText() {
    QFETCH(QString, query);
    QFETCH(QList<qsizetype>, expected);
    Filter filter;
    filter.setEntries({
        {QStringLiteral("Address"), QStringLiteral("12 Main Street")},
        {QStringLiteral("Résumé link"), QStringLiteral("https://example.org/cv")},
        {QStringLiteral("Café order"), QStringLiteral("Latte, no sugar")},
        // A scrambled text reaches the filter as no text at all.
        {QStringLiteral("Vault"), QString()},
    });
    QCOMPARE(filter.matching(query), expected);
}

// For plain ASCII names the filter must find exactly what a case-insensitive contains finds:
// random names and queries from a small alphabet, so matches are frequent.
void SearchTests::filterAgreesWithPlainContainsOnAsciiNames() {
    // The seed is fixed, so runs repeat, and the environment variable replaces it to try other
    // data. A value that isn't a number gives seed 0.
    const quint32 seed = qEnvironmentVariableIsSet("SNIPDOCK_SEARCH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("SNIPDOCK_SEARCH_SEED"))
                             : 19u;
    QRandomGenerator random(seed);
    const QString alphabet = QStringLiteral("aAbB cC-");
    const auto randomText = [&](int maxLength) {
        QString text;
        // bounded excludes its upper limit, so the + 1 lets maxLength itself occur. Length 0
        // occurs too, giving empty names and queries.
        const int length = int(random.bounded(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text += alphabet.at(int(random.bounded(alphabet.size())));
        return text;
    };
    QList<Entry> entries;
    for (int i = 0; i < 300; ++i)
        entries.append({randomText(10), QString()});
    Filter filter;
    filter.setEntries(entries);
    for (int q = 0; q < 200; ++q) {
        // Blanks are taken out because the filter splits a query into words: "a b" would find
        // "b-a", while contains looks for the three characters in a row. An empty query matches
        // everything on both sides.
        QString query = randomText(3).remove(QLatin1Char(' '));
        QList<qsizetype> expected;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries.at(i).name.contains(query, Qt::CaseInsensitive))
                expected.append(i);
        // The message gives the seed and the query, which is enough to repeat a failing run.
        QVERIFY2(filter.matching(query) == expected,
                 qPrintable(QStringLiteral("seed %1 query '%2'").arg(seed).arg(query)));
    }
}

// Readable samples are paired with their scrambled form, so a rule that always gives the same
// answer fails.
void SearchTests::scrambledTextsAreTold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrambled");
    const QString english = QStringLiteral("Dear customer,\r\nthank you for your order.");
    QTest::newRow("readable") << english << false;
    QTest::newRow("scrambled") << EnDeCrypt(english) << true;
    QTest::newRow("accented readable") << QStringLiteral("Grüße aus Köln, à bientôt") << false;
    QTest::newRow("scrambled accented") << EnDeCrypt(QStringLiteral("Grüße aus Köln, à bientôt")) << true;
    QTest::newRow("digits") << QStringLiteral("0049 221 123456") << false;
    QTest::newRow("scrambled digits") << EnDeCrypt(QStringLiteral("0049 221 123456")) << true;
    // Neither form has plain letters: the text stays searchable.
    QTest::newRow("other script") << QStringLiteral("Привет мир") << false;
    QTest::newRow("empty") << QString() << false;
}

void SearchTests::scrambledTextsAreTold() {
    QFETCH(QString, text);
    QFETCH(bool, scrambled);
    // looksScrambled decides by comparing the text with what EnDeCrypt makes of it, so the caller
    // has to pass both.
    QCOMPARE(looksScrambled(text, EnDeCrypt(text)), scrambled);
}

void SearchTests::resolvesNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qsizetype>("index");
    // The kinds are stored as int, so the enum needs no meta type declaration for the table.
    const auto one = int(NameMatch::Kind::One);
    const auto none = int(NameMatch::Kind::None);
    const auto several = int(NameMatch::Kind::Several);
    const QStringList names{QStringLiteral("Address"), QStringLiteral("Café"), QStringLiteral("Cafe"),
                            QStringLiteral("greeting")};
    QTest::newRow("exact") << names << "Address" << one << qsizetype(0);
    // "Café" comes first in the list and folds to the same form, but an exact match takes
    // precedence, so the answer is position 2 and not Several.
    QTest::newRow("exact beats folded") << names << "Cafe" << one << qsizetype(2);
    QTest::newRow("exact accented") << names << QStringLiteral("Café") << one << qsizetype(1);
    QTest::newRow("one regardless of case") << names << "GREETING" << one << qsizetype(3);
    // No name is written "CAFE" exactly, and two match once folded. The function doesn't pick one:
    // the index is -1 and the candidates are listed.
    QTest::newRow("several regardless of accents") << names << "CAFE" << several << qsizetype(-1);
    // Unlike in the filter, the whole name has to match here; a beginning isn't enough.
    QTest::newRow("a part is no name") << names << "Addr" << none << qsizetype(-1);
    QTest::newRow("none") << names << "Missing" << none << qsizetype(-1);
    QTest::newRow("empty list") << QStringList() << "Address" << none << qsizetype(-1);
}

void SearchTests::resolvesNames() {
    QFETCH(QStringList, names);
    QFETCH(QString, wanted);
    QFETCH(int, kind);
    QFETCH(qsizetype, index);
    const NameMatch match = resolveName(names, wanted);
    QCOMPARE(int(match.kind), kind);
    QCOMPARE(match.index, index);
    // The expected names fit the one row that gives Several, in list order; another such row would
    // need its own candidates column. The extra parentheses keep the macro from taking the comma
    // as an argument separator.
    if (match.kind == NameMatch::Kind::Several)
        QCOMPARE(match.candidates, (QStringList{QStringLiteral("Café"), QStringLiteral("Cafe")}));
}

QTEST_GUILESS_MAIN(SearchTests)
#include "tst_search.moc"
