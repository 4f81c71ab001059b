#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The spelling checker a check talks to: it only ever sees one piece of text at a time.
class SpellService {
public:
    virtual ~SpellService() = default;

    // Number of misspelt words in the text; 0 when the text is correct.
    virtual int misspeltCount(const QString& text) = 0;
    // The first misspelt word of the text exactly as it is written there; empty when there is none.
    virtual QString firstMisspelt(const QString& text) = 0;
    // Suggestions for the word, best first.
    virtual QStringList suggestions(const QString& word) = 0;
    // Releases everything the service holds; no call follows.
    virtual void end() = 0;
};

// Makes the service for one check; throws SnipdockError when none can be made.
using SpellServiceFactory = std::function<std::unique_ptr<SpellService>()>;
