#pragma once

#include <QString>
#include <QStringList>

// The order in which the suggestion dialog offers a checker's suggestions.
namespace SuggestionOrder {

// The closest first: a swap of two letters, then one letter missing or extra, then the rest in the
// checker's own order. Each suggestion takes the word's capitalisation (Capitalised, ALL CAPS);
// duplicates that this makes are dropped. Letters are compared without regard to case.
QStringList byCloseness(const QString& word, const QStringList& suggestions);

} // namespace SuggestionOrder
