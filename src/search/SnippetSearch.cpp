/*
 * Compares names and texts in a folded form that ignores case and accents. Filter folds its
 * entries once in setEntries() and keeps them in two parallel lists; matching() folds and splits
 * the query, then tests each index with matches(). resolveName() works without a Filter and folds
 * names only after an exact comparison has failed.
 */
#include "search/SnippetSearch.h"

namespace SnippetSearch {

namespace {

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isMark(QChar c) {
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

qsizetype plainCharacters(const QString& text) {
    qsizetype count = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
            u == u'\n' || u == u'\r' || u == u'\t' || u == u'.' || u == u',')
            ++count;
    }
    return count;
}

} // namespace

QString fold(const QString& text) {
    // Most names are plain ASCII: no decomposition needed.
    if (isAscii(text))
        return text.toLower();
    // Decomposing has to come before the mark filter: "é" turns into "e" plus a combining accent,
    // and only then can the loop drop the accent.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (!isMark(c))
            stripped += c;
    // For ASCII letters this equals the toLower() of the short path, so texts folded on either
    // path stay comparable.
    return stripped.toCaseFolded();
}

bool looksScrambled(const QString& text, const QString& unscrambled) {
    // A text of letters from another script stays as readable as its scrambled twin: a tie keeps
    // it searchable.
    return plainCharacters(unscrambled) > plainCharacters(text);
}

// Replaces the earlier entries. Both lists keep the order of the argument, so an index from
// matching() is also an index into the caller's list.
void Filter::setEntries(const QList<Entry>& entries) {
    m_names.clear();
    m_texts.clear();
    m_names.reserve(entries.size());
    m_texts.reserve(entries.size());
    for (const Entry& entry : entries) {
        m_names.append(fold(entry.name));
        m_texts.append(fold(entry.text));
    }
}

QStringList Filter::queryWords(const QString& query) {
    return fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The index must lie below size(), and the words must already be folded, as queryWords() returns
// them.
bool Filter::matches(qsizetype i, const QStringList& words) const {
    for (const QString& word : words)
        if (!m_names.at(i).contains(word) && !m_texts.at(i).contains(word))
            return false;
    return true;
}

QList<qsizetype> Filter::matching(const QString& query) const {
    const QStringList words = queryWords(query);
    QList<qsizetype> found;
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (matches(i, words))
            found.append(i);
    return found;
}

NameMatch resolveName(const QStringList& names, const QString& wanted) {
    NameMatch match;
    // With duplicate names an exact match takes the first one and leaves candidates empty.
    const qsizetype exact = names.indexOf(wanted);
    if (exact >= 0) {
        match.kind = NameMatch::Kind::One;
        match.index = exact;
        return match;
    }
    const QString folded = fold(wanted);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (fold(names.at(i)) != folded)
            continue;
        match.candidates.append(names.at(i));
        // Holds the latest match for now; it survives only if it stays the single candidate,
        // otherwise it is set back to -1 below.
        match.index = i;
    }
    if (match.candidates.size() == 1)
        match.kind = NameMatch::Kind::One;
    else if (match.candidates.size() > 1) {
        match.kind = NameMatch::Kind::Several;
        match.index = -1;
    } else
        match.index = -1;
    return match;
}

} // namespace SnippetSearch
