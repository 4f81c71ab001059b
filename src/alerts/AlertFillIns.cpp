/*
 * Sits in front of another alert target: header, note and clearing pass straight through, while a
 * message first has its fill-ins filled in, and goes on as written when that cannot be done.
 */
#include "alerts/AlertFillIns.h"

#include "fillins/DesktopContext.h"
#include "fillins/FillInExpansion.h"
#include "search/SnippetSearch.h"
#include "texttools/EnDeCrypt.h"

AlertFillIns::AlertFillIns(DueAlertTarget& target, std::function<FillIns::SnippetLookup()> lookup)
    : m_target(target)
    , m_lookup(std::move(lookup)) {}

void AlertFillIns::setAlertHeader(const QString& header) {
    m_reminder = header;
    m_target.setAlertHeader(header);
}

void AlertFillIns::clearAlertMessage() {
    m_target.clearAlertMessage();
}

void AlertFillIns::setAlertMessage(const QString& message) {
    m_target.setAlertMessage(filledIn(message));
}

void AlertFillIns::setAlertNote(const QString& note) {
    m_target.setAlertNote(note);
}

QString AlertFillIns::filledIn(const QString& text) const {
    const FillIns::Scan found = FillIns::scan(text);
    if (found.tokens.isEmpty() || SnippetSearch::looksScrambled(text, EnDeCrypt(text)))
        return text;
    // The shortcuts are read only when the text takes one in.
    const FillIns::SnippetLookup lookup = [this, found = FillIns::SnippetLookup()](const QString& name) mutable {
        // Kept for the length of this call: a text that takes in three shortcuts asks m_lookup at
        // the first name and reuses the answer for the other two.
        if (!found)
            found = m_lookup ? m_lookup() : FillIns::SnippetLookup();
        return found ? found(name) : std::nullopt;
    };
    const FillIns::Template parsed = FillIns::Template::parse(text, lookup);
    if (!parsed.error().isEmpty())
        return text;
    FillIns::Context context = FillIns::desktopContext();
    context.keepUnfilled = true;
    const FillIns::Expansion expansion = FillIns::expand(parsed, context);
    // An error while parsing or expanding gives back the whole text as typed, not a half-filled
    // one.
    return expansion.error.isEmpty() ? expansion.text : text;
}
