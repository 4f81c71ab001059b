/*
 * Folds names, texts and queries into one UTF-8 form and answers a search by looking for each
 * query word as a run of bytes. A Filter holds two parallel lists, filled by setEntries or
 * setEntry, where index i is the same entry in both. A query passes through queryWords and
 * wordBytes, then matches tests the words against those lists. Both sides must be folded alike, or
 * equal words would no longer meet. resolveName works without a Filter and compares whole names,
 * not parts of them.
 */
#include "search/SnippetSearch.h"

#include <cstring>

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

// Accented letters and other punctuation count for nothing: "Héllo!" gives 4. The count only
// serves to compare two forms of one text.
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

// A byte search: glibc's memmem skips through a text far faster than a loop over its characters.
bool contains(const QByteArray& text, const QByteArray& word) {
    if (word.isEmpty())
        return true;
    // Lengths are passed, so a zero byte ends neither side. In UTF-8 a character's first byte
    // never looks like a later one, so a hit cannot begin inside a character.
    return memmem(text.constData(), size_t(text.size()), word.constData(), size_t(word.size())) != nullptr;
}

// fold(text) as UTF-8: for plain ASCII (most names and texts) in one pass over the text.
QByteArray foldedUtf8(const QString& text) {
    // One byte per UTF-16 unit is enough because only ASCII is written here; a text with anything
    // else leaves through fold and drops this buffer.
    QByteArray folded(text.size(), Qt::Uninitialized);
    char* out = folded.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80)
            return fold(text).toUtf8();
        *out++ = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
    }
    return folded;
}

} // namespace

QString fold(const QString& text) {
    // Most names are plain ASCII: no decomposition needed.
    if (isAscii(text))
        return text.toLower();
    // Splits "é" into "e" and a combining accent, so this must come before the loop that drops
    // marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (!isMark(c))
            stripped += c;
    return stripped.toCaseFolded();
}

bool looksScrambled(const QString& text, const QString& unscrambled) {
    // A text of letters from another script stays as readable as its scrambled twin: a tie keeps
    // it searchable.
    return plainCharacters(unscrambled) > plainCharacters(text);
}

void Filter::setEntries(const QList<Entry>& entries) {
    m_names.clear();
    m_texts.clear();
    m_names.reserve(entries.size());
    m_texts.reserve(entries.size());
    for (const Entry& entry : entries) {
        m_names.append(foldedUtf8(entry.name));
        m_texts.append(foldedUtf8(entry.text));
    }
}

void Filter::setEntry(qsizetype i, const Entry& entry) {
    // i must lie in 0..size(). Both lists grow together, which keeps their indexes paired.
    if (i == m_names.size()) {
        m_names.append(foldedUtf8(entry.name));
        m_texts.append(foldedUtf8(entry.text));
        return;
    }
    m_names[i] = foldedUtf8(entry.name);
    m_texts[i] = foldedUtf8(entry.text);
}

QStringList Filter::queryWords(const QString& query) {
    // Splitting follows folding because the decomposition turns a no-break space into a plain one,
    // which then parts words too. Tabs and line breaks stay inside a word.
    return fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QList<QByteArray> Filter::wordBytes(const QStringList& words) {
    QList<QByteArray> bytes;
    bytes.reserve(words.size());
    for (const QString& word : words)
        bytes.append(word.toUtf8());
    return bytes;
}

bool Filter::matches(qsizetype i, const QList<QByteArray>& words) const {
    const QByteArray& name = m_names.at(i);
    const QByteArray& text = m_texts.at(i);
    // Words may be spread over both fields: "foot reg" finds the name "Footer" with the text
    // "Regards".
    for (const QByteArray& word : words)
        if (!contains(name, word) && !contains(text, word))
            return false;
    return true;
}

bool Filter::nameMatches(const QString& name, const QList<QByteArray>& words) {
    const QByteArray folded = foldedUtf8(name);
    for (const QByteArray& word : words)
        if (!contains(folded, word))
            return false;
    return true;
}

QList<qsizetype> Filter::matching(const QString& query) const {
    const QList<QByteArray> words = wordBytes(queryWords(query));
    QList<qsizetype> found;
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (matches(i, words))
            found.append(i);
    return found;
}

// Going from "foo" to "foo b" narrows, since "foo" lies within "foo"; the way back does not, as
// "b" is not within "foo". An empty wider set gives true.
bool narrows(const QList<QByteArray>& narrower, const QList<QByteArray>& wider) {
    for (const QByteArray& word : wider) {
        bool within = false;
        for (const QByteArray& longer : narrower)
            within = within || contains(longer, word);
        if (!within)
            return false;
    }
    return true;
}

NameMatch resolveName(const QStringList& names, const QString& wanted) {
    NameMatch match;
    // With duplicates of the exact name the first one wins, and candidates stays empty.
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
        // Holds the latest hit, so it is valid only if the loop ends with a single candidate.
        match.index = i;
    }
    if (match.candidates.size() == 1)
        match.kind = NameMatch::Kind::One;
    else if (match.candidates.size() > 1) {
        // "Resume" against "résumé" and "RESUME" ends here, with both names as candidates.
        match.kind = NameMatch::Kind::Several;
        match.index = -1;
    } else
        match.index = -1;
    return match;
}

} // namespace SnippetSearch
