#include "sync/IniSnapshot.h"

#include "store/IniFile.h"
#include "sync/ItemMerge.h"

IniSnapshot IniSnapshot::read(const QString& path) {
    return fromDocument(IniFile(path).document());
}

IniSnapshot IniSnapshot::fromDocument(const IniDocument& document) {
    IniSnapshot snapshot;
    for (const QString& name : document.sectionNames()) {
        const QStringList lines = document.sectionLines(name);
        Section section{name.trimmed(), {}, {}};
        section.keys.reserve(lines.size());
        section.value.reserve(lines.size());
        for (const QString& line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            const QString key = line.first(equals).trimmed();
            const QString folded = fold(key);
            if (section.value.contains(folded))
                continue;
            section.keys << key;
            section.value.insert(folded, line.sliced(equals + 1));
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
        if (equals < 0 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            current = -1;
            for (qsizetype i = 0; i < snapshot.m_sections.size() && current < 0; ++i) {
                if (fold(snapshot.m_sections.at(i).name) == fold(name))
                    current = i;
            }
            if (current < 0) {
                snapshot.m_sections.append({name, {}, {}});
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
        section.keys << key;
        section.value.insert(folded, line.sliced(equals + 1));
    }
    return snapshot;
}

const IniSnapshot::Section* IniSnapshot::section(const QString& name) const {
    for (const Section& section : m_sections) {
        if (fold(section.name) == fold(name))
            return &section;
    }
    return nullptr;
}

std::optional<QString> IniSnapshot::value(const QString& sectionName, const QString& key) const {
    const Section* found = section(sectionName);
    if (found == nullptr)
        return std::nullopt;
    const auto value = found->value.constFind(fold(key));
    if (value == found->value.cend())
        return std::nullopt;
    return *value;
}
