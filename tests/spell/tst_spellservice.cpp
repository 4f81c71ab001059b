/*
 * Checks the dictionary-backed checker, the choice of its files and the order in which suggestions
 * are shown. Tests on real words need English and German dictionaries under systemDirs; the choice
 * of files is tried on temporary directories with empty files, and the order mostly on plain
 * lists. Languages and directories go into findDictionary, which yields a name and a pair of .aff
 * and .dic paths. NuspellService is built from that result, and byCloseness sorts what the service
 * suggests.
 */
#include "SpellTests.h"

#include "platform/Errors.h"
#include "spell/NuspellService.h"
#include "spell/SuggestionOrder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList systemDirs{QStringLiteral("/usr/share/hunspell")};

// findDictionary may settle for another dictionary than the language asked for, such as en_US when
// nothing fits. That is why two tests compare dictionaryName() before they check words.
NuspellService openInstalled(const QString& language) {
    return NuspellService(findDictionary({language}, systemDirs));
}

// An empty file is enough, because these files are only looked for and never loaded. A failed
// QVERIFY2 returns from this helper alone: the test is marked as failed, but its later lines still
// run.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class SpellServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void flagsRecieveAndOffersReceive();
    void checksWordsLikeAWordProcessor_data();
    void checksWordsLikeAWordProcessor();
    void usesTheUsersLanguage();
    void picksTheDictionaryOfTheLanguage_data();
    void picksTheDictionaryOfTheLanguage();
    void missingDictionaryIsAClearError();
    void endReleasesTheDictionary();
    void closestSuggestionsComeFirst_data();
    void closestSuggestionsComeFirst();
    void swappedLettersOfTheDictionaryComeFirst();
};

void SpellServiceTest::flagsRecieveAndOffersReceive() {
    NuspellService spell = openInstalled(QStringLiteral("en_US"));
    QCOMPARE(spell.dictionaryName(), QStringLiteral("en_US"));
    const QString piece = QStringLiteral("I will recieve it.");
    QCOMPARE(spell.misspeltCount(piece), 1);
    QCOMPARE(spell.firstMisspelt(piece), QStringLiteral("recieve"));
    const QStringList offered = spell.suggestions(QStringLiteral("recieve"));
    QVERIFY2(!offered.isEmpty(), "no suggestions");
    // This is the service's own order, before byCloseness has touched the list.
    QCOMPARE(offered.front(), QStringLiteral("receive"));
}

void SpellServiceTest::checksWordsLikeAWordProcessor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::newRow("correct text") << QStringLiteral("Hello, world!") << 0 << QString();
    // The parenthesis is not part of the reported word, and the capital must survive.
    QTest::newRow("capitalised typo keeps its case") << QStringLiteral("(Teh cat") << 1 << QStringLiteral("Teh");
    // The count covers the whole text, while the first wrong word is the one nearest its start.
    QTest::newRow("both lines of a piece") << QStringLiteral("fine\nwrld\nbaad") << 2 << QStringLiteral("wrld");
    QTest::newRow("apostrophe inside a word") << QStringLiteral("don't") << 0 << QString();
    // Neither run of letters is a word, so a count of 0 shows that they were not looked up.
    QTest::newRow("words in capitals skipped") << QStringLiteral("QWXZ KPLT") << 0 << QString();
    QTest::newRow("single capital is a word") << QStringLiteral("I") << 0 << QString();
    // A digit exempts the word wherever it stands, at the end of "abc123" or the start of "2nd".
    QTest::newRow("words with digits skipped") << QStringLiteral("abc123 2nd") << 0 << QString();
    QTest::newRow("addresses skipped") << QStringLiteral("see https://exmaple.org/pth www.qwzx.com me@qwzx.org") << 0
                                       << QString();
    // The word has to come back whole; treating ü or ß as a separator would report a fragment.
    QTest::newRow("umlaut word in English") << QStringLiteral("Grüße") << 1 << QStringLiteral("Grüße");
    QTest::newRow("empty") << QString() << 0 << QString();
}

void SpellServiceTest::checksWordsLikeAWordProcessor() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, first);
    NuspellService spell = openInstalled(QStringLiteral("en_US"));
    QCOMPARE(spell.misspeltCount(text), count);
    QCOMPARE(spell.firstMisspelt(text), first);
}

void SpellServiceTest::usesTheUsersLanguage() {
    NuspellService spell = openInstalled(QStringLiteral("de_DE"));
    QCOMPARE(spell.dictionaryName(), QStringLiteral("de_DE"));
    // A count of 0 needs ü, ß and ö to reach the dictionary intact, as a wrong encoding would make
    // these words misspelt.
    QCOMPARE(spell.misspeltCount(QStringLiteral("Viele Grüße und einen schönen Tag")), 0);
    QCOMPARE(spell.firstMisspelt(QStringLiteral("Viele Grüße, Fehller")), QStringLiteral("Fehller"));
}

void SpellServiceTest::picksTheDictionaryOfTheLanguage_data() {
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("exact") << QStringList{"de_DE"} << QStringLiteral("de_DE");
    // de_BE fits the language too and sorts first by name, so taking the first German dictionary
    // would fail this row.
    QTest::newRow("main country of the language") << QStringList{"de_AT"} << QStringLiteral("de_DE");
    QTest::newRow("language alone") << QStringList{"de"} << QStringLiteral("de_DE");
    QTest::newRow("any country of the language") << QStringList{"pt_BR"} << QStringLiteral("pt_PT");
    // The hyphen has to be read as an underscore and the encoding suffix dropped to reach pt_PT.
    QTest::newRow("ui language form") << QStringList{"pt-PT.UTF-8"} << QStringLiteral("pt_PT");
    // fr_FR has no files, and the next language gets its turn before the en_US fallback does.
    QTest::newRow("first language that has one") << QStringList{"fr_FR", "de_CH"} << QStringLiteral("de_DE");
    QTest::newRow("none installed: en_US") << QStringList{"fr_FR"} << QStringLiteral("en_US");
    QTest::newRow("C locale: en_US") << QStringList{"C"} << QStringLiteral("en_US");
}

void SpellServiceTest::picksTheDictionaryOfTheLanguage() {
    QFETCH(QStringList, languages);
    QFETCH(QString, chosen);
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    for (const char* name : {"de_BE", "de_DE", "pt_PT"}) {
        touch(first.filePath(QString::fromLatin1(name) + ".aff"));
        touch(first.filePath(QString::fromLatin1(name) + ".dic"));
    }
    touch(first.filePath(QStringLiteral("en_US.aff"))); // half a dictionary does not count
    touch(second.filePath(QStringLiteral("en_US.aff")));
    touch(second.filePath(QStringLiteral("en_US.dic")));

    // Rows that end in en_US need both files from the second directory, since the first holds only
    // the .aff.
    const DictionaryFiles files = findDictionary(languages, {first.path(), second.path()});
    QCOMPARE(files.name, chosen);
    QVERIFY(QFileInfo::exists(files.affPath) && QFileInfo::exists(files.dicPath));
    // Ties the path to the name: a right name with the files of another dictionary would fail
    // here.
    QCOMPARE(QFileInfo(files.dicPath).completeBaseName(), chosen);
}

void SpellServiceTest::missingDictionaryIsAClearError() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Not even the en_US fallback exists here, so the search must throw. The message has to name
    // the wanted language, the fallback and the searched directory.
    try {
        findDictionary({QStringLiteral("de_DE")}, {empty.path()});
        QFAIL("no error for a missing dictionary");
    } catch (const SnipdockError& error) {
        const QString message = error.message();
        QVERIFY2(message.startsWith(QStringLiteral("No spelling dictionary found")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("en_US")) && message.contains(QStringLiteral("de_DE")),
                 qPrintable(message));
        QVERIFY2(message.contains(empty.path()), qPrintable(message));
    }
}

void SpellServiceTest::endReleasesTheDictionary() {
    NuspellService spell = openInstalled(QStringLiteral("en_US"));
    spell.end();
    // Returning 0 after end() would pass for a correct text, so the call must throw.
    QVERIFY_THROWS_EXCEPTION(SnipdockError, spell.misspeltCount(QStringLiteral("recieve")));
}

void SpellServiceTest::closestSuggestionsComeFirst_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("shown");
    // "this" swaps the last two letters of "thsi", "thsis" has one letter more and "ths" one less.
    // "thai" and "thus" need other changes and keep the order in which they were offered.
    QTest::newRow("swap first, then one letter more or less, then the checker's order")
        << "thsi" << QStringList{"thai", "thus", "this", "thsis", "ths"}
        << QStringList{"this", "thsis", "ths", "thai", "thus"};
    // "coles" swaps l and o, "close" swaps e and s; "clothes" needs two more letters and goes
    // last.
    QTest::newRow("every swap of two letters, in the checker's order")
        << "cloes" << QStringList{"clothes", "coles", "close"} << QStringList{"coles", "close", "clothes"};
    // "lcoes" becomes "cloes" and then "close"; two swaps earn no rank, so "lochs" stays in front.
    QTest::newRow("two swaps are no closer than other changes")
        << "lcoes" << QStringList{"lochs", "close"} << QStringList{"lochs", "close"};
    QTest::newRow("a swap before a letter more")
        << "recieve" << QStringList{"relieve", "recieves", "receive"} << QStringList{"receive", "recieves", "relieve"};
    // Case does not count for closeness: "this" is a swap of "Thsi" and is shown with the capital
    // of the checked word.
    QTest::newRow("capitalised word") << "Thsi" << QStringList{"Thai", "this"} << QStringList{"This", "Thai"};
    QTest::newRow("word in capitals") << "THSI" << QStringList{"Thai", "this"} << QStringList{"THIS", "THAI"};
    // "the" becomes "The" and then equals the next entry, so only one of them is shown.
    QTest::newRow("duplicates after the case change")
        << "Teh" << QStringList{"the", "The", "tech"} << QStringList{"The", "Tech"};
    // A difference in case alone earns no rank, so "parish", one letter longer, moves ahead of
    // "Paris".
    QTest::newRow("lower-case word keeps the checker's case")
        << "paris" << QStringList{"Paris", "parish"} << QStringList{"parish", "Paris"};
    QTest::newRow("nothing offered") << "xq" << QStringList{} << QStringList{};
}

void SpellServiceTest::closestSuggestionsComeFirst() {
    QFETCH(QString, word);
    QFETCH(QStringList, offered);
    // QTEST takes the expected list from the "shown" column of the current row.
    QTEST(SuggestionOrder::byCloseness(word, offered), "shown");
}

void SpellServiceTest::swappedLettersOfTheDictionaryComeFirst() {
    NuspellService spell = openInstalled(QStringLiteral("en_US"));
    const QStringList offered = spell.suggestions(QStringLiteral("Thsi"));
    // Separates a dictionary that does not offer the word from a wrong order, which the next check
    // covers.
    QVERIFY2(offered.contains(QStringLiteral("This")), qPrintable(offered.join(u',')));
    // value(0) gives an empty string for an empty list, where front() would be invalid.
    QCOMPARE(SuggestionOrder::byCloseness(QStringLiteral("Thsi"), offered).value(0), QStringLiteral("This"));
}

int runSpellServiceTests(int argc, char** argv) {
    SpellServiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellservice.moc"
