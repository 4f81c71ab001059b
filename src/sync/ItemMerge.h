#pragma once

#include "store/IniDocument.h"
#include "sync/IniSnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class IniFile;

// A three-way merge of copy.ini, item by item: the file (`current`, which is what gets written),
// another version of it (`other`, a sync engine's conflict copy) and the last state both sides
// shared (`base`).
//
// For each item (a key of [ShortcutItems] or [Reminder]), with "mine" the version this machine
// wrote and "theirs" the other machine's:
//   - the same on both sides: kept;
//   - changed (added, removed) on one side only: that side's;
//   - removed on one side, changed on the other: the change is kept;
//   - changed on both sides differently: both are kept, the file's version under its name and
//     the other version under the first free name "Name (2)", "Name (3)", ...
// A value this machine wrote itself since the base is no change of the other side (the other side
// merely had not seen our later one yet).
// Per-machine values (the [User] entries, the window's [Placement] and the [Shortcut] Count that
// every close rewrites) never make a conflict: they stay as the file has them. [Shortcut] Deleted
// counts the deletions of both sides. Any other key merges like an item, except that a change on
// both sides keeps this machine's.
//
// merge() is the one entry of every merge (conflict copies, the data folder move, the admin
// view), in time linear in the items.
namespace ItemMerge {

struct Input {
    const IniSnapshot* base = nullptr;
    const IniSnapshot* current = nullptr;
    const IniSnapshot* other = nullptr;
    // The other version is this machine's own (its last write lost the race for the file's name).
    bool otherIsMine = false;
    // Whether this machine wrote this value for this key since the base.
    std::function<bool(const QString& section, const QString& key, const QString& value)> writtenHere;
};

// One change to the file: a value to write, or nullopt to remove the key.
using Change = IniDocument::Edit;

struct Summary {
    QStringList added;    // items new to the file
    QStringList changed;  // items whose value changed
    QStringList removed;  // items removed
    QStringList keptBoth; // the names given to the other side's version of an item changed on both
    QStringList keptBack; // items the other version lacks that were kept all the same (it looked emptied)
    bool isEmpty() const {
        return added.isEmpty() && changed.isEmpty() && removed.isEmpty() && keptBoth.isEmpty() && keptBack.isEmpty();
    }
};

struct Result {
    QList<Change> changes; // in the order to apply them
    Summary summary;
};

Result merge(const Input& input);

// Writes the changes in one atomic save (which itself never clobbers a newer file).
void apply(IniFile& file, const QList<Change>& changes);

// Whether a version would take too much away to be trusted (it looks emptied or cut short):
// more than 20 items, or at least two and more than a quarter of the `items` there are.
bool removesTooMuch(qsizetype removed, qsizetype items);

// Merges `other` into the file as it is now, against `base`, and saves the result (merge, then
// apply); returns what the merge did.
Summary mergeInto(IniFile& file, const IniSnapshot& base, const IniSnapshot& other, bool otherIsMine,
                  const std::function<bool(const QString&, const QString&, const QString&)>& writtenHere = {});

// One line for the window: what a merge of `source` (a file name) brought.
QString describe(const Summary& summary, const QString& source);

// Writes the admin view's lines (as edited from readLines) over the file at path. When the file
// changed since they were read (a sync engine brought another machine's change), the edit is
// merged into it item by item instead, as this machine's side, so neither side loses an item.
// Returns the line that says what was merged; empty when the lines were written as they are.
QString saveLines(const QString& path, const QStringList& readLines, const QStringList& editedLines);

// Whether a section holds items (one key per shortcut or reminder).
bool isItemSection(const QString& section);

} // namespace ItemMerge
