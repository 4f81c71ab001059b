/*
 * Test doubles for both partners of the spelling walk: a checker whose verdicts come from a word
 * list and a dialog whose answers come from a queue. The walk's calls leave traces in public
 * fields, which a test compares after the run. The lists of the checker have to be filled before
 * the walk starts, while the dialog takes its script at construction and uses up one line per
 * question.
 */
#pragma once

#include "spell/PieceWalk.h"
#include "spell/SpellService.h"

#include <QHash>
#include <QQueue>
#include <QRegularExpression>

// A spelling checker that knows a list of wrong words and records every piece it is asked about.
class ScriptedSpell : public SpellService {
public:
    QStringList wrong;                  // misspelt words, any case
    QHash<QString, QStringList> offers; // suggestions by lower-case word
    QStringList asked;                  // every piece counted
    bool ended = false;

    // Only the count records the piece, so asking firstMisspelt about the same piece adds no
    // second entry.
    int misspeltCount(const QString& text) override {
        asked << text;
        return static_cast<int>(wrongWords(text).size());
    }
    QString firstMisspelt(const QString& text) override {
        const QStringList found = wrongWords(text);
        return found.isEmpty() ? QString() : found.front();
    }
    QStringList suggestions(const QString& word) override { return offers.value(word.toLower()); }
    void end() override { ended = true; }

private:
    QStringList wrongWords(const QString& text) const {
        // Splits at each run of non-letters: "it's" is looked up as "it" and "s".
        static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
        QStringList found;
        for (const QString& word : text.split(nonLetters, Qt::SkipEmptyParts)) {
            if (wrong.contains(word, Qt::CaseInsensitive))
                found << word;
        }
        return found;
    }
};

// Answers of the suggestion dialog, written as "change:<replacement>", "ignore", "cancel", "close".
class ScriptedPrompt : public SuggestionPrompt {
public:
    explicit ScriptedPrompt(const QStringList& script) {
        for (const QString& line : script)
            m_script.enqueue(line);
    }

    int ask(const QString& flagged, const QStringList&) override {
        flagged_ << flagged;
        if (m_script.isEmpty()) {
            // Cancelling ends a walk that asks too often, and the flag tells this from a scripted
            // "cancel".
            unexpected = true;
            return SpellCancel;
        }
        const QString line = m_script.dequeue();
        if (line.startsWith(QStringLiteral("change:"))) {
            // 7 is the length of "change:", so a bare "change:" gives an empty replacement.
            m_replace = line.mid(7);
            return SpellChange;
        }
        if (line == QStringLiteral("ignore")) {
            m_replace.clear();
            return SpellIgnore;
        }
        if (line == QStringLiteral("cancel"))
            return SpellCancel;
        return 0; // the dialog's close box
    }
    QString replaceWord() const override { return m_replace; }

    QStringList flagged_;
    bool unexpected = false;
    bool finished() const { return m_script.isEmpty(); }

private:
    QQueue<QString> m_script;
    QString m_replace;
};
