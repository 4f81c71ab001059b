#pragma once

#include "fillins/FillInExpansion.h"

#include <memory>

class QTextDocument;

namespace FillIns {

// A formatted text (the item editor's document) with its fill-ins replaced by what the expansion
// of its plain text put in their place. Each value takes the format of its fill-in's first
// character, so the formatting around the filled text stays as it was; values go in as text, so
// markup typed into a field stays text in the rich copy. `parsed` is the template the expansion
// was made from; its text is the document's text. Should the document hold other fill-ins than
// that text (it never should), the copy holds the finished text in the document's default font.
std::unique_ptr<QTextDocument> expandedDocument(const QTextDocument& formatted, const Template& parsed,
                                                const Expansion& expansion);

} // namespace FillIns
