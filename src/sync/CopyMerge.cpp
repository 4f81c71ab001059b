/*
 * Reads conflict copies into snapshots and folds them, one by one, into an in-memory snapshot of
 * the file. fromBytes notes whether the bytes stop without a line end and which entry stands
 * there; mergeAll uses that to choose which of the copy's changes to drop. The changes that remain
 * go into the snapshot before the next copy is compared, and also to the caller in the same order.
 */
#include "sync/CopyMerge.h"

#include "store/IniDocument.h"

namespace CopyMerge {

Copy fromBytes(const QString& name, const QByteArray& bytes, const QString& folder) {
    const IniDocument document(bytes, folder);
    Copy copy;
    copy.name = name;
    copy.snapshot = IniSnapshot::fromDocument(document);
    // Empty bytes do not count as cut short; mergeAll catches such a copy by its item count
    // instead.
    copy.cutShort = !bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r');
    if (copy.cutShort) {
        const QStringList lines = document.lines();
        const QString last = lines.isEmpty() ? QString() : lines.last();
        const qsizetype equals = last.indexOf(u'=');
        if (equals > 0) {
            copy.lastKey = last.first(equals).trimmed();
            // Walks up from the line before the last to the nearest section header. A line with
            // "=" is an entry even when it has brackets at both ends, such as "[x]=[y]".
            for (qsizetype i = lines.size() - 2; i >= 0 && copy.lastSection.isEmpty(); --i) {
                const QString line = lines.at(i).trimmed();
                if (line.startsWith(u'[') && line.endsWith(u']') && !line.contains(u'='))
                    copy.lastSection = line.mid(1, line.size() - 2).trimmed();
            }
        }
    }
    return copy;
}

Outcome mergeAll(const IniDocument& file, const QList<Copy>& copies,
                 const std::function<bool(const QString&, const QString&, const QString&)>& writtenHere) {
    Outcome outcome;
    // The file as the copies before this one left it.
    IniSnapshot current = IniSnapshot::fromDocument(file);
    for (const Copy& copy : copies) {
        // No shared state known (nothing shared yet, or no file here to delete from): an empty
        // base, which keeps both versions of what differs.
        const IniSnapshot empty;
        ItemMerge::Input input;
        input.base = copy.base ? &*copy.base : &empty;
        input.current = &current;
        input.other = &copy.snapshot;
        input.otherIsMine = copy.isMine;
        input.writtenHere = writtenHere;
        ItemMerge::Result result = ItemMerge::merge(input);

        // The removals are weighed against the file as merged so far, so items that earlier copies
        // brought count too.
        const bool suspect = copy.cutShort || (current.itemCount() > 0 && copy.snapshot.itemCount() == 0) ||
                             ItemMerge::removesTooMuch(result.summary.removed.size(), current.itemCount());
        if (suspect) {
            // The item on a last line without a line end may be cut: neither it nor a second
            // version of it is taken.
            const std::optional<QString> cutValue = copy.cutShort && !copy.lastKey.isEmpty()
                                                        ? copy.snapshot.value(copy.lastSection, copy.lastKey)
                                                        : std::nullopt;
            // A second version stands under another key, so the value is compared as well: with a
            // last line "k=abc", both a change to k and a new key with the value "abc" in that
            // section are dropped. Without a cutValue nothing matches, or a removal, which has no
            // value either, would equal it.
            const auto cut = [&](const ItemMerge::Change& change) {
                return cutValue && IniSnapshot::fold(change.section) == IniSnapshot::fold(copy.lastSection) &&
                       (IniSnapshot::fold(change.key) == IniSnapshot::fold(copy.lastKey) || change.value == cutValue);
            };
            QList<ItemMerge::Change> kept;
            for (const ItemMerge::Change& change : std::as_const(result.changes)) {
                if (cut(change)) {
                    result.summary.added.removeAll(change.key);
                    result.summary.changed.removeAll(change.key);
                    result.summary.keptBoth.removeAll(change.key);
                    continue;
                }
                // A change without a value is a removal. Those in sections that hold no items
                // still go through.
                if (!change.value && ItemMerge::isItemSection(change.section))
                    continue;
                kept.append(change);
            }
            result.changes = kept;
            result.summary.keptBack = result.summary.removed;
            result.summary.removed.clear();
        }
        current.apply(result.changes);
        outcome.changes += result.changes;
        outcome.lines << ItemMerge::describe(result.summary, copy.name);
    }
    return outcome;
}

} // namespace CopyMerge
