#include "sync/ItemMerge.h"

#include "store/CopyIniLayout.h"
#include "store/IniFile.h"

#include <QSet>

#include <algorithm>

namespace ItemMerge {

namespace {

using Value = std::optional<QString>;

bool same(const QString& a, const QString& b) {
    return IniSnapshot::fold(a) == IniSnapshot::fold(b);
}

// Rewritten by every close on whichever machine closes: never merged.
bool isPerMachine(const QString& section, const QString& key) {
    if (same(section, CopyIni::UserSection) || same(section, CopyIni::PlacementSection))
        return true;
    return same(section, CopyIni::CountersSection) && same(key, CopyIni::CountKey);
}

bool isDeletionCounter(const QString& section, const QString& key) {
    return same(section, CopyIni::CountersSection) && same(key, CopyIni::DeletedKey);
}

int counter(const Value& value) {
    if (!value)
        return 0;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok);
    return ok ? number : 0;
}

// Every section name of the three versions, in the order the file, then the other, then the
// base first has them.
QStringList sectionNames(const Input& in) {
    QStringList names;
    for (const IniSnapshot* snapshot : {in.current, in.other, in.base}) {
        for (const IniSnapshot::Section& section : snapshot->sections()) {
            if (std::none_of(names.cbegin(), names.cend(), [&](const QString& n) { return same(n, section.name); }))
                names << section.name;
        }
    }
    return names;
}

// The keys of one section in the three versions, each once, in the same order.
QStringList keyNames(const Input& in, const QString& sectionName) {
    QStringList keys;
    QSet<QString> seen;
    for (const IniSnapshot* snapshot : {in.current, in.other, in.base}) {
        if (const IniSnapshot::Section* section = snapshot->section(sectionName)) {
            for (const QString& key : section->keys) {
                if (!seen.contains(IniSnapshot::fold(key))) {
                    seen.insert(IniSnapshot::fold(key));
                    keys << key;
                }
            }
        }
    }
    return keys;
}

struct SectionMerge {
    const Input& in;
    const QString& section;
    QSet<QString> taken; // folded names of the section in any version, and the names given
    Result& result;
    QList<Change> keptBoth; // written after the section's other changes
    // Each "name (…)" of the file's section: the folded name before " (" and the value.
    std::optional<QSet<std::pair<QString, QString>>> keptUnder;

    bool writtenHere(const QString& key, const Value& value) const {
        return value && in.writtenHere && in.writtenHere(section, key, *value);
    }

    QString freeName(const QString& key) {
        for (int n = 2;; ++n) {
            const QString name = QStringLiteral("%1 (%2)").arg(key).arg(n);
            if (!taken.contains(IniSnapshot::fold(name))) {
                taken.insert(IniSnapshot::fold(name));
                return name;
            }
        }
    }

    // The other side's version already kept under a name "key (n)" by an earlier merge.
    bool alreadyKept(const QString& key, const QString& value) {
        if (!keptUnder) {
            keptUnder.emplace();
            if (const IniSnapshot::Section* found = in.current->section(section)) {
                for (auto it = found->value.cbegin(); it != found->value.cend(); ++it) {
                    const QString& folded = it.key();
                    if (!folded.endsWith(u')'))
                        continue;
                    for (qsizetype at = folded.indexOf(QLatin1String(" (")); at > 0;
                         at = folded.indexOf(QLatin1String(" ("), at + 1))
                        keptUnder->insert({folded.left(at), it.value()});
                }
            }
        }
        return keptUnder->contains({IniSnapshot::fold(key), value});
    }

    void set(const QString& key, const Value& now, const Value& wanted) {
        if (now == wanted)
            return;
        result.changes.append({section, key, wanted});
        if (!isItemSection(section))
            return;
        if (!now)
            result.summary.added << key;
        else if (!wanted)
            result.summary.removed << key;
        else
            result.summary.changed << key;
    }

    void mergeKey(const QString& key) {
        const Value base = in.base->value(section, key);
        const Value current = in.current->value(section, key);
        const Value other = in.other->value(section, key);
        if (isPerMachine(section, key) || current == other)
            return;
        const Value& mine = in.otherIsMine ? other : current;
        const Value& theirs = in.otherIsMine ? current : other;
        if (isDeletionCounter(section, key)) {
            // Deletions on both sides since the base all count.
            const int sum = counter(mine) + std::max(0, counter(theirs) - counter(base));
            set(key, current, QString::number(sum));
            return;
        }
        if (theirs == base || writtenHere(key, theirs)) {
            set(key, current, mine);
            return;
        }
        if (mine == base) {
            set(key, current, theirs);
            return;
        }
        if (!isItemSection(section)) {
            set(key, current, mine); // a setting changed on both: this machine's
            return;
        }
        // Removed on one side, changed on the other: the change.
        if (!mine || !theirs) {
            set(key, current, mine ? mine : theirs);
            return;
        }
        // Changed on both sides: the file's version keeps the name, the other one gets a free one.
        if (!alreadyKept(key, *other)) {
            const QString name = freeName(key);
            keptBoth.append({section, name, other});
            result.summary.keptBoth << name;
        }
    }
};

} // namespace

bool isItemSection(const QString& section) {
    return same(section, CopyIni::ShortcutItemsSection) || same(section, CopyIni::ReminderSection);
}

Result merge(const Input& input) {
    const IniSnapshot empty;
    Input in = input;
    if (in.base == nullptr)
        in.base = &empty;
    if (in.current == nullptr)
        in.current = &empty;
    if (in.other == nullptr)
        in.other = &empty;
    Result result;
    for (const QString& section : sectionNames(in)) {
        const QStringList keys = keyNames(in, section);
        SectionMerge merging{in, section, {}, result, {}, {}};
        for (const QString& key : keys)
            merging.taken.insert(IniSnapshot::fold(key));
        for (const QString& key : keys)
            merging.mergeKey(key);
        result.changes += merging.keptBoth;
    }
    return result;
}

void apply(IniFile& file, const QList<Change>& changes) {
    file.apply(changes);
}

bool removesTooMuch(qsizetype removed, qsizetype items) {
    return removed > 20 || (removed >= 2 && removed * 4 > items);
}

QString describe(const Summary& summary, const QString& source) {
    QStringList parts;
    const auto count = [&parts](const QStringList& names, const char* one, const char* many) {
        if (names.size() == 1)
            parts << QStringLiteral("%1 \"%2\"").arg(QLatin1String(one), names.first());
        else if (!names.isEmpty())
            parts << QStringLiteral("%1 %2").arg(names.size()).arg(QLatin1String(many));
    };
    count(summary.added, "added", "items added");
    count(summary.changed, "updated", "items updated");
    count(summary.removed, "removed", "items removed");
    count(summary.keptBoth, "both versions kept, the other as", "items changed on both sides kept twice");
    if (!summary.keptBack.isEmpty())
        parts << QStringLiteral("kept %1 %2 that %3 lacks")
                     .arg(summary.keptBack.size())
                     .arg(summary.keptBack.size() == 1 ? QStringLiteral("item") : QStringLiteral("items"), source);
    if (parts.isEmpty())
        return QStringLiteral("Merged %1: nothing new.").arg(source);
    return QStringLiteral("Merged %1: %2.").arg(source, parts.join(QStringLiteral("; ")));
}

Summary mergeInto(IniFile& file, const IniSnapshot& base, const IniSnapshot& other, bool otherIsMine,
                  const std::function<bool(const QString&, const QString&, const QString&)>& writtenHere) {
    const IniSnapshot current = IniSnapshot::fromDocument(file.document());
    Input input;
    input.base = &base;
    input.current = &current;
    input.other = &other;
    input.otherIsMine = otherIsMine;
    input.writtenHere = writtenHere;
    const Result result = merge(input);
    apply(file, result.changes);
    return result.summary;
}

QString saveLines(const QString& path, const QStringList& readLines, const QStringList& editedLines) {
    IniFile file(path);
    if (file.lines() == readLines) {
        IniFile::writeLines(path, editedLines);
        return {};
    }
    const Summary summary =
        mergeInto(file, IniSnapshot::fromLines(readLines), IniSnapshot::fromLines(editedLines), true);
    return describe(summary, QStringLiteral("the admin view with the newer file"));
}

} // namespace ItemMerge
