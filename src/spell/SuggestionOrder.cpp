/*
 * Ranks a checker's suggestions by how small a typing slip separates them from the word.
 * byCloseness() scores each one with closeness(), fits its capitals to the word, sorts by score
 * and drops repeats.
 */
#include "spell/SuggestionOrder.h"

#include <algorithm>
#include <vector>

namespace {

// Two texts of one length that differ exactly in two places holding each other's letter.
bool isSwap(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    // Collects the differing positions: "teh" and "the" give 1 and 2, where e and h change places.
    // The two need not be neighbours, so "bat" and "tab" match too.
    QList<qsizetype> differ;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i)) {
            differ << i;
            if (differ.size() > 2)
                return false;
        }
    }
    return differ.size() == 2 && a.at(differ.at(0)) == b.at(differ.at(1)) && a.at(differ.at(1)) == b.at(differ.at(0));
}

// `longer` is `shorter` with one letter more.
bool isOneExtra(const QString& longer, const QString& shorter) {
    if (longer.size() != shorter.size() + 1)
        return false;
    // Skips the common start, then drops one letter of the longer text: "worrd" and "word" part at
    // 3, and "d" equals "d".
    qsizetype i = 0;
    while (i < shorter.size() && longer.at(i) == shorter.at(i))
        ++i;
    return QStringView(longer).mid(i + 1) == QStringView(shorter).mid(i);
}

int closeness(const QString& word, const QString& suggestion) {
    const QString a = word.toLower();
    const QString b = suggestion.toLower();
    if (isSwap(a, b))
        return 0;
    if (isOneExtra(a, b) || isOneExtra(b, a))
        return 1;
    // Also reached when the texts differ only in case, as both are equal once lowered.
    return 2;
}

QString withCapitalisationOf(const QString& word, const QString& suggestion) {
    // A word in small letters leaves the suggestion as it is, so a name keeps its capital.
    if (word.isEmpty() || suggestion.isEmpty() || !word.at(0).isUpper())
        return suggestion;
    // A single capital does not count as all caps: "A" turns "an" into "An", not "AN".
    const bool allCaps = word.size() > 1 && word == word.toUpper();
    if (allCaps)
        return suggestion.toUpper();
    return suggestion.at(0).toUpper() + suggestion.mid(1);
}

} // namespace

namespace SuggestionOrder {

QStringList byCloseness(const QString& word, const QStringList& suggestions) {
    struct Ranked {
        int rank;
        QString text;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(static_cast<std::size_t>(suggestions.size()));
    for (const QString& suggestion : suggestions)
        ranked.push_back({closeness(word, suggestion), withCapitalisationOf(word, suggestion)});
    // The sort must be stable to keep the checker's order within a rank. For "Teh", the list
    // "ten", "the", "The" becomes "The", "The", "Ten", and the loop below keeps one "The".
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    QStringList result;
    for (const Ranked& entry : ranked)
        if (!result.contains(entry.text))
            result << entry.text;
    return result;
}

} // namespace SuggestionOrder
