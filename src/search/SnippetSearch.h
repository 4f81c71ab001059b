#pragma once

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

// The items of one list, folded once, so each keystroke only compares.
class Filter {
public:
    void setEntries(const QList<Entry>& entries);
    qsizetype size() const { return m_names.size(); }

    // The words of a query, folded; an empty list matches everything.
    static QStringList queryWords(const QString& query);
    // Whether entry i holds every word, each in its name or its text.
    bool matches(qsizetype i, const QStringList& words) const;
    // The indexes of the entries that match the query, in order.
    QList<qsizetype> matching(const QString& query) const;

private:
    QStringList m_names;
    QStringList m_texts;
};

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
