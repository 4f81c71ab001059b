#pragma once

#include "spell/SpellService.h"

#include <QString>

#include <array>

// Trailing characters cut from a piece before it is checked.
inline constexpr std::array<char16_t, 14> PunctuationTable = {u'.', u',', u'!',  u'?',  u'\'', u'(', u')',
                                                              u'[', u']', u'\r', u'\n', u'\t', u';', u':'};

// Modal results of the suggestion dialog as the walk reads them.
enum SpellAnswer : int {
    SpellChange = 1,
    SpellCancel = 3,
    SpellIgnore = 5,
};

// The suggestion dialog as the walk sees it.
class SuggestionPrompt {
public:
    virtual ~SuggestionPrompt() = default;
    // Shows the flagged word with its suggestions and waits; returns the modal result.
    virtual int ask(const QString& flagged, const QStringList& suggestions) = 0;
    // The replacement chosen by the last answer (empty after "Ignore").
    virtual QString replaceWord() const = 0;
};

// Lets a window follow the walk (selection, caption, corrections).
class WalkObserver {
public:
    virtual ~WalkObserver() = default;
    // A non-empty piece is about to be checked; it sits at [start, start + piece.size()).
    virtual void examining(int start, const QString& piece) = 0;
    // The text at [start, start + length) was replaced by replacement.
    virtual void replaced(int start, int length, const QString& replacement) = 0;
};

struct WalkResult {
    QString text;           // the text with every correction made
    bool cancelled = false; // "Cancel" ended the walk early
};

// Length of the piece once trailing characters of PunctuationTable are cut; the piece keeps its start.
int narrowedLength(QStringView piece);

// Replaces, ignoring case, every occurrence of word in text that is not part of a longer word.
// firstEnd (when given) receives the offset just after the first replacement, or -1 when nothing matched.
QString replaceWholeWord(const QString& text, const QString& word, const QString& replacement, int* firstEnd = nullptr);

// Walks the text piece by piece (pieces end at blanks), asks the prompt about the first misspelt
// word of every piece the service does not accept, and applies the answers.
WalkResult runPieceWalk(const QString& text, SpellService& service, SuggestionPrompt& prompt,
                        WalkObserver* observer = nullptr);
