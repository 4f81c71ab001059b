/*
 * Works out which edits turn the current file into the merge of three snapshots, and saves them.
 * merge() only computes: for each section name it runs a SectionMerge, whose mergeKey() picks the
 * value a key should end with and whose set() records an edit where the file has something else.
 * mergeInto() takes the file's own state as current and applies the edits. saveLines() goes
 * through it when the file has changed since its lines were read.
 */
#include "sync/ItemMerge.h"

#include "store/CopyIniLayout.h"
#include "store/IniFile.h"
#include "sync/DueFormatMerge.h"

#include <QSet>

#include <algorithm>

namespace ItemMerge {

namespace {

using Value = std::optional<QString>;

bool same(const QString& a, const QString& b) {
    return IniSnapshot::fold(a) == IniSnapshot::fold(b);
}

// Rewritten by every close on whichever machine closes: never merged. Both names folded.
bool isPerMachine(const QString& section, const QString& key) {
    static const QString user = IniSnapshot::fold(CopyIni::UserSection);
    static const QString placement = IniSnapshot::fold(CopyIni::PlacementSection);
    static const QString counters = IniSnapshot::fold(CopyIni::CountersSection);
    static const QString count = IniSnapshot::fold(CopyIni::CountKey);
    return section == user || section == placement || (section == counters && key == count);
}

bool isDeletionCounter(const QString& section, const QString& key) {
    static const QString counters = IniSnapshot::fold(CopyIni::CountersSection);
    static const QString deleted = IniSnapshot::fold(CopyIni::DeletedKey);
    return section == counters && key == deleted;
}

// A missing, unreadable or overflowing number counts as 0, so it can't stop a merge.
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
    QStringList folded;
    for (const IniSnapshot* snapshot : {in.current, in.other, in.base}) {
        for (const IniSnapshot::Section& section : snapshot->sections()) {
            if (!folded.contains(section.foldedName)) {
                folded << section.foldedName;
                names << section.name;
            }
        }
    }
    return names;
}

// The merge of one section. Each pointer is null when that version lacks the section, and what the
// references name (input, section name, result) must outlive the object.
struct SectionMerge {
    SectionMerge(const Input& input, const QString& name, Result& into)
        : in(input)
        , section(name)
        , base(input.base->section(name))
        , current(input.current->section(name))
        , other(input.other->section(name))
        , result(into) {}

    const Input& in;
    const QString& section;
    const IniSnapshot::Section* base;
    const IniSnapshot::Section* current;
    const IniSnapshot::Section* other;
    Result& result;
    const bool items = isItemSection(section);
    const QString foldedSection = IniSnapshot::fold(section);
    QList<Change> keptBoth; // written after the section's other changes
    QSet<QString> given;    // folded names given to the other side's versions
    // Each "name (…)" of the file's section: the folded name before " (" and the value.
    std::optional<QSet<std::pair<QString, QString>>> keptUnder;

    static Value lookUp(const IniSnapshot::Section* in, const QString& folded) {
        if (in == nullptr)
            return std::nullopt;
        const auto found = in->value.constFind(folded);
        return found == in->value.cend() ? Value() : Value(*found);
    }
    static bool has(const IniSnapshot::Section* in, const QString& folded) {
        return in != nullptr && in->value.contains(folded);
    }

    // A removal has no value to ask about, so it never counts as written here.
    bool writtenHere(const QString& key, const Value& value) const {
        return value && in.writtenHere && in.writtenHere(section, key, *value);
    }

    // The first name "key (n)" that no version holds and no merge gave yet.
    QString freeName(const QString& key) {
        // With "Mail (2)" in one of the versions, "Mail" gets "Mail (3)". The base is asked too,
        // so the name of an item removed since then isn't taken over. given covers names handed
        // out in this run, which no snapshot holds yet.
        for (int n = 2;; ++n) {
            QString name = QStringLiteral("%1 (%2)").arg(key).arg(n);
            const QString folded = IniSnapshot::fold(name);
            if (!given.contains(folded) && !has(base, folded) && !has(current, folded) && !has(other, folded)) {
                given.insert(folded);
                return name;
            }
        }
    }

    // The other side's version already kept under a name "key (n)" by an earlier merge.
    bool alreadyKept(const QString& folded, const QString& value) {
        // Built on the first conflict only, then one hash lookup for each further one. A name may
        // itself contain " (", so "mail (2) (3)" is entered under both "mail" and "mail (2)". The
        // text in the brackets need not be a number, but the value must match exactly.
        if (!keptUnder) {
            keptUnder.emplace();
            if (current != nullptr) {
                for (auto it = current->value.cbegin(); it != current->value.cend(); ++it) {
                    const QString& name = it.key();
                    if (!name.endsWith(u')'))
                        continue;
                    for (qsizetype at = name.indexOf(QLatin1String(" (")); at > 0;
                         at = name.indexOf(QLatin1String(" ("), at + 1))
                        keptUnder->insert({name.left(at), it.value()});
                }
            }
        }
        return keptUnder->contains({folded, value});
    }

    void set(const QString& key, const Value& now, const Value& wanted) {
        // now is what the file holds, whichever side is mine, so a value that is already there
        // costs no edit. A missing key and an empty value differ here.
        if (now == wanted)
            return;
        result.changes.append({section, key, wanted});
        if (!items)
            return;
        if (!now)
            result.summary.added << key;
        else if (!wanted)
            result.summary.removed << key;
        else
            result.summary.changed << key;
    }

    void mergeKey(const QString& key, const QString& folded) {
        if (isPerMachine(foldedSection, folded))
            return;
        const Value currentValue = lookUp(current, folded);
        const Value otherValue = lookUp(other, folded);
        // Equal values need no edit whatever the base says, and past this point at least one of
        // the two exists.
        if (currentValue == otherValue)
            return;
        const Value baseValue = lookUp(base, folded);
        // Only the roles swap with otherIsMine; set() is still given currentValue, as the edits go
        // into the file.
        const Value& mine = in.otherIsMine ? otherValue : currentValue;
        const Value& theirs = in.otherIsMine ? currentValue : otherValue;
        // With 5 in the base, 8 on our side and 7 on theirs, the sum is 8 + (7 - 5) = 10. max()
        // keeps a counter that went down on their side from lowering ours.
        if (isDeletionCounter(foldedSection, folded)) {
            // Deletions on both sides since the base all count.
            const int sum = counter(mine) + std::max(0, counter(theirs) - counter(baseValue));
            set(key, currentValue, QString::number(sum));
            return;
        }
        // The other machine brought nothing new, so ours stands, a removal included. This must
        // come before the conflict cases, or an old value of our own would come back as a second
        // version.
        if (theirs == baseValue || writtenHere(key, theirs)) {
            set(key, currentValue, mine);
            return;
        }
        if (mine == baseValue) {
            set(key, currentValue, theirs);
            return;
        }
        if (!items) {
            set(key, currentValue, mine); // a setting changed on both: this machine's
            return;
        }
        // Removed on one side, changed on the other: the change.
        if (!mine || !theirs) {
            set(key, currentValue, mine ? mine : theirs);
            return;
        }
        // Changed on both sides: the file's version keeps the name, the other one gets a free one.
        if (!alreadyKept(folded, *otherValue)) {
            // Both values exist here. With a in the base, b in the file and c in the other
            // version, Mail stays b and "Mail (2)" becomes c, with otherIsMine too. Merging the
            // same copy again finds c under that name and adds nothing.
            const QString name = freeName(key);
            keptBoth.append({section, name, otherValue});
            result.summary.keptBoth << name;
        }
    }

    // Each key of the three versions once: the file's, then the other's, then the base's.
    void run() {
        if (current != nullptr) {
            for (qsizetype i = 0; i < current->keys.size(); ++i)
                mergeKey(current->keys.at(i), current->folded.at(i));
        }
        if (other != nullptr) {
            for (qsizetype i = 0; i < other->keys.size(); ++i) {
                if (!has(current, other->folded.at(i)))
                    mergeKey(other->keys.at(i), other->folded.at(i));
            }
        }
        if (base != nullptr) {
            for (qsizetype i = 0; i < base->keys.size(); ++i) {
                if (!has(current, base->folded.at(i)) && !has(other, base->folded.at(i)))
                    mergeKey(base->keys.at(i), base->folded.at(i));
            }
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
    // Without writtenHere, an empty base takes no item away: one that a single version has is kept
    // or added, and of one with two values both stay.
    if (in.base == nullptr)
        in.base = &empty;
    if (in.current == nullptr)
        in.current = &empty;
    if (in.other == nullptr)
        in.other = &empty;
    // The other versions' due texts as the file writes them, whatever regional setting wrote them.
    const DueFormatMerge::Aligned aligned(in);
    Result result;
    for (const QString& section : sectionNames(in)) {
        SectionMerge merging(in, section, result);
        merging.run();
        result.changes += merging.keptBoth;
    }
    return result;
}

void apply(IniFile& file, const QList<Change>& changes) {
    file.apply(changes);
}

// One missing item is never too much. Of 7 items, 2 are (2 * 4 > 7), of 8 they are not; 21 are,
// however many there were. Multiplying avoids the rounding of a division by 4.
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
    // When the lines differ, those read become the base and the edited ones this machine's side.
    // If Mail was read as a, edited to b and is c in the file now, c stays and b goes under "Mail
    // (2)". Only keys and values take this way, as fromLines() skips lines without a "=".
    if (file.lines() == readLines) {
        IniFile::writeLines(path, editedLines);
        return {};
    }
    const Summary summary =
        mergeInto(file, IniSnapshot::fromLines(readLines), IniSnapshot::fromLines(editedLines), true);
    // Never empty, since describe() gives a line even when nothing was new, so the caller can tell
    // that a merge took place.
    return describe(summary, QStringLiteral("the admin view with the newer file"));
}

} // namespace ItemMerge
