#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Finding a snippet by what the user types: the search field of the main window, the quick
// picker and the command line share these rules.
namespace SnippetSearch {

// The form two texts are compared in: case folded, accents and other combining marks dropped
// ("Ré-sumé" and "re-SUME" fold alike).
QString fold(const QString& text);

// Whether a text looks scrambled: its unscrambled form (the caller scrambles it again, with the
// code page in force) reads more like text than it does. Nothing marks a scrambled text, so this
// counts plain letters, digits and blanks in both forms.
bool looksScrambled(const QString& text, const QString& unscrambled);

struct Entry {
    QString name;
    QString text; // readable text, empty when the item has none or it must not be searched
};

// The items of one list, folded once, so each keystroke only compares. Folded texts are kept
// as UTF-8: half the memory of most texts, and a byte search finds what a search of the
// characters finds.
class Filter {
public:
    void setEntries(const QList<Entry>& entries);
    // Entry i replaced; with i == size(), one entry more.
    void setEntry(qsizetype i, const Entry& entry);
    qsizetype size() const { return m_names.size(); }

    // The words of a query, folded; an empty list matches everything.
    static QStringList queryWords(const QString& query);
    // The same words as the matching compares them.
    static QList<QByteArray> wordBytes(const QStringList& words);
    // Whether entry i holds every word, each in its name or its text.
    bool matches(qsizetype i, const QStringList& words) const { return matches(i, wordBytes(words)); }
    bool matches(qsizetype i, const QList<QByteArray>& words) const;
    // Whether a name alone holds every word (for a row no entry covers).
    static bool nameMatches(const QString& name, const QList<QByteArray>& words);
    // The indexes of the entries that match the query, in order.
    QList<qsizetype> matching(const QString& query) const;

private:
    QList<QByteArray> m_names;
    QList<QByteArray> m_texts;
};

// Whether every text one set of query words matches is also matched by another (each word of
// the wider set lies within a word of the narrower): typing on narrows what the last key found.
bool narrows(const QList<QByteArray>& narrower, const QList<QByteArray>& wider);

// The item a name given by the user means: the exact name first, else the one name that equals
// it regardless of case and accents. Several such names and none are both refused.
struct NameMatch {
    enum class Kind { None, One, Several };
    Kind kind = Kind::None;
    qsizetype index = -1;   // with One
    QStringList candidates; // with Several
};
NameMatch resolveName(const QStringList& names, const QString& wanted);

} // namespace SnippetSearch
