/*
 * Walks a text from blank to blank and writes the user's corrections into the result as it goes.
 * Each piece is trimmed by narrowedLength(), checked by the service and, after a "change" answer,
 * rewritten by replaceWholeWord(). start and length carry the position: a round begins at start +
 * length, so a correction sets length to steer where the walk resumes.
 */
#include "spell/PieceWalk.h"

#include "spell/SuggestionOrder.h"

#include <algorithm>
#include <limits>

namespace {

bool isPunctuation(QChar c) {
    return std::find(PunctuationTable.begin(), PunctuationTable.end(), c.unicode()) != PunctuationTable.end();
}

// Characters that continue a word, so a match next to one is only part of a longer word.
bool isWordChar(QChar c) {
    // Half of a surrogate pair cannot be classified alone, so it counts as part of a word.
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate() || c == u'_';
}

} // namespace

int narrowedLength(QStringView piece) {
    qsizetype length = piece.size();
    while (length > 0 && isPunctuation(piece[length - 1]))
        --length;
    return static_cast<int>(length);
}

QString replaceWholeWord(const QString& text, const QString& word, const QString& replacement, int* firstEnd) {
    if (firstEnd)
        *firstEnd = -1;
    if (word.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    qsizetype from = 0;
    qsizetype pos = 0;
    while ((pos = text.indexOf(word, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = pos + word.size();
        // An edge is clean at the end of the text or when either neighbour is no word character:
        // "cat" is rejected in "concat" but accepted in "(cat)".
        const bool cleanStart = pos == 0 || !isWordChar(text[pos - 1]) || !isWordChar(word.front());
        const bool cleanEnd = end == text.size() || !isWordChar(text[end]) || !isWordChar(word.back());
        if (!cleanStart || !cleanEnd) {
            // Advancing by one character rather than by the word keeps overlapping matches: "a a"
            // in "ba a a" fails at 1 but fits at 3. copied stays put, so the skipped text is still
            // output later.
            from = pos + 1;
            continue;
        }
        out += QStringView(text).mid(copied, pos - copied);
        out += replacement;
        // Measured in the output, not the input: "cat" replaced by "horse" in "a cat" gives 7.
        if (firstEnd && *firstEnd < 0)
            *firstEnd = static_cast<int>(out.size());
        copied = end;
        from = end;
    }
    out += QStringView(text).mid(copied);
    return out;
}

WalkResult runPieceWalk(const QString& original, SpellService& service, SuggestionPrompt& prompt,
                        WalkObserver* observer) {
    WalkResult result{original, false};
    QString& text = result.text;
    qsizetype start = 0;
    qsizetype length = 0;
    bool last = false;
    while (!last) {
        start += length;
        const QStringView rest = QStringView(text).mid(std::min(start, text.size()));
        // Adding 1 steps past the blank and turns "not found" into 0. For "ab cd" length is 3 and
        // pieceLength 2.
        length = rest.indexOf(u' ') + 1;
        qsizetype pieceLength = length - 1;
        if (length == 0) {
            // No blank left: the last piece runs from after the last blank to the end of the text.
            start = text.lastIndexOf(u' ') + 1;
            length = std::numeric_limits<int>::max();
            last = true;
            pieceLength = text.size() - start;
        }
        const QString piece = text.mid(start, narrowedLength(QStringView(text).mid(start, pieceLength)));
        // Skipping leaves length at the full span, so the next round starts behind the blank.
        if (piece.isEmpty())
            continue;
        if (observer)
            observer->examining(static_cast<int>(start), piece);
        if (service.misspeltCount(piece) == 0)
            continue;
        const QString flagged = service.firstMisspelt(piece);
        if (flagged.isEmpty())
            continue;
        const int answer = prompt.ask(flagged, SuggestionOrder::byCloseness(flagged, service.suggestions(flagged)));
        // Corrections made before the cancel stay in the result.
        if (answer == SpellCancel) {
            result.cancelled = true;
            break;
        }
        if (answer != SpellChange)
            continue;
        const QString replacement = prompt.replaceWord();
        if (replacement.isEmpty())
            continue;
        // In "Teh cat", changing "Teh" to "The" gives firstEnd 3; the next round meets only the
        // blank, and the one after starts at "cat".
        int firstEnd = -1;
        const QString changed = replaceWholeWord(piece, flagged, replacement, &firstEnd);
        if (firstEnd < 0)
            continue;
        // Only the trimmed piece is replaced, so its trailing punctuation and blank stay. The
        // observer is told the old length, which piece still holds.
        text.replace(start, piece.size(), changed);
        if (observer)
            observer->replaced(static_cast<int>(start), static_cast<int>(piece.size()), changed);
        // Go on right after the first corrected word, so the rest of the piece is still checked
        // and the walk never resumes inside a word.
        length = firstEnd;
    }
    return result;
}
