/*
 * Turns INI text into sections that are looked up by folded name, and replays edits on them
 * without reading the text again. Both parsers and apply() compare names through fold() and store
 * new entries through Section::add(). A section's hash decides whether a key exists; its two lists
 * keep spelling and order. While apply() runs, the lists may still name removed keys, and it
 * filters them before it returns.
 */
#include "sync/IniSnapshot.h"

#include "store/IniFile.h"
#include "sync/ItemMerge.h"

#include <QSet>

QString IniSnapshot::fold(const QString& name) {
    // Most names are ASCII: folded here without the Unicode tables, and not copied at all when
    // they are folded already.
    bool ascii = true;
    // An empty name counts as folded at once, because front() and back() need at least one
    // character.
    bool folded = name.isEmpty() ||
                  (name.front() != u' ' && name.back() != u' ' && name.front() != u'\t' && name.back() != u'\t');
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        folded = folded && !(u >= u'A' && u <= u'Z');
    }
    // Checked before folded, which is incomplete when the loop stopped early: in "aÄB" it never
    // saw the "B".
    if (!ascii)
        return name.trimmed().toCaseFolded();
    if (folded)
        return name;
    QString result = name.trimmed();
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

// The key must not be in the hash yet: a second add() would replace the value but list the name
// twice. Entry i of keys and entry i of folded are the same key.
void IniSnapshot::Section::add(const QString& key, const QString& foldedKey, const QString& text) {
    keys << key;
    folded << foldedKey;
    value.insert(foldedKey, text);
}

IniSnapshot IniSnapshot::read(const QString& path) {
    return fromDocument(IniFile(path).document());
}

IniSnapshot IniSnapshot::fromDocument(const IniDocument& document) {
    IniSnapshot snapshot;
    for (const QString& name : document.sectionNames()) {
        const QStringList lines = document.sectionLines(name);
        Section section{name.trimmed(), fold(name), {}, {}, {}};
        section.keys.reserve(lines.size());
        section.folded.reserve(lines.size());
        section.value.reserve(lines.size());
        for (const QString& line : lines) {
            // The first "=" splits the line, so "Mail = a=b" gives the key "Mail" and the value "
            // a=b", blank included. first() needs a line that has one, and the loop relies on
            // sectionLines() for that.
            const qsizetype equals = line.indexOf(u'=');
            const QString key = line.first(equals).trimmed();
            const QString folded = fold(key);
            if (section.value.contains(folded))
                continue;
            section.add(key, folded, line.sliced(equals + 1));
        }
        snapshot.m_sections.append(std::move(section));
    }
    return snapshot;
}

qsizetype IniSnapshot::itemCount() const {
    qsizetype count = 0;
    for (const Section& section : m_sections) {
        if (ItemMerge::isItemSection(section.name))
            count += section.keys.size();
    }
    return count;
}

IniSnapshot IniSnapshot::fromLines(const QStringList& lines) {
    IniSnapshot snapshot;
    qsizetype current = -1; // an index: appending may move the sections
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // A line with a "=" is an entry even in brackets: inside a section, "[a=b]" is the key
        // "[a" with the value "b]". A header met again goes back to its earlier section, where the
        // first value of a key still counts.
        if (equals < 0 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            current = -1;
            for (qsizetype i = 0; i < snapshot.m_sections.size() && current < 0; ++i) {
                if (snapshot.m_sections.at(i).foldedName == fold(name))
                    current = i;
            }
            if (current < 0) {
                snapshot.m_sections.append({name, fold(name), {}, {}, {}});
                current = snapshot.m_sections.size() - 1;
            }
            continue;
        }
        if (current < 0 || equals < 0)
            continue;
        Section& section = snapshot.m_sections[current];
        const QString key = line.first(equals).trimmed();
        const QString folded = fold(key);
        if (section.value.contains(folded))
            continue;
        section.add(key, folded, line.sliced(equals + 1));
    }
    return snapshot;
}

// The pointer leads into m_sections, so it holds only until the snapshot is changed or destroyed.
const IniSnapshot::Section* IniSnapshot::section(const QString& name) const {
    const QString folded = fold(name);
    for (const Section& section : m_sections) {
        if (section.foldedName == folded)
            return &section;
    }
    return nullptr;
}

void IniSnapshot::apply(const QList<IniDocument::Edit>& edits) {
    QSet<qsizetype> shortened; // sections that lost keys: their lists are filtered once at the end
    for (const IniDocument::Edit& edit : edits) {
        const QString foldedSection = fold(edit.section);
        qsizetype at = -1;
        for (qsizetype i = 0; i < m_sections.size() && at < 0; ++i) {
            if (m_sections.at(i).foldedName == foldedSection)
                at = i;
        }
        const QString key = edit.key.trimmed();
        const QString folded = fold(key);
        // An edit without a value removes the key, here from the hash alone; for an unknown
        // section or key it does nothing and creates no section.
        if (!edit.value) {
            if (at >= 0 && m_sections[at].value.remove(folded))
                shortened.insert(at);
            continue;
        }
        if (at < 0) {
            m_sections.append({edit.section.trimmed(), foldedSection, {}, {}, {}});
            at = m_sections.size() - 1;
        }
        Section& section = m_sections[at];
        const auto found = section.value.find(folded);
        if (found != section.value.end()) {
            *found = *edit.value;
            continue;
        }
        // Removed before and added again: it goes to the end, as in the text (the filter below
        // drops its old place).
        section.add(key, folded, *edit.value);
    }
    for (const qsizetype at : std::as_const(shortened)) {
        Section& section = m_sections[at];
        QStringList keys;
        QStringList folded;
        QSet<QString> seen;
        // Walked from the end so that the last place of a name counts: with a removed and added
        // again, the list a, b, a becomes b, a.
        for (qsizetype i = section.keys.size() - 1; i >= 0; --i) {
            const QString& name = section.folded.at(i);
            if (section.value.contains(name) && !seen.contains(name)) {
                seen.insert(name);
                keys.prepend(section.keys.at(i));
                folded.prepend(name);
            }
        }
        section.keys = keys;
        section.folded = folded;
    }
}

// An entry with nothing after the "=" gives an empty text, a missing one nullopt, so callers can
// tell them apart.
std::optional<QString> IniSnapshot::value(const QString& sectionName, const QString& key) const {
    const Section* found = section(sectionName);
    if (found == nullptr)
        return std::nullopt;
    const auto value = found->value.constFind(fold(key));
    if (value == found->value.cend())
        return std::nullopt;
    return *value;
}
