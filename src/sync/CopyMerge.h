#pragma once

#include "sync/IniSnapshot.h"
#include "sync/ItemMerge.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class IniDocument;

// The conflict copies of copy.ini that are there at one time, merged in one pass: each against
// the shared state it was made from, one after another into the file, so that no copy counts what
// another one brought as deleted.
//
// A copy that looks emptied or cut short is not trusted with removals: one that holds no item,
// does not end with a line end, or would remove too many items (ItemMerge::
// removesTooMuch) removes nothing; its additions and changes are merged, except the item on a
// last line without a line end (it may be cut), and the line says what was kept.
namespace CopyMerge {

struct Copy {
    QString name; // the file's name, for the line
    IniSnapshot snapshot;
    std::optional<IniSnapshot> base; // the shared state it was made from; nullopt: none known
    bool isMine = false;             // this machine's own write, which lost the race for the name
    bool cutShort = false;           // its last line has no line end
    QString lastKey;                 // the key on its last line ("section" "key"), when it is an entry
    QString lastSection;
};

// A copy read from its bytes (as IniFile reads a file).
Copy fromBytes(const QString& name, const QByteArray& bytes, const QString& folder);

struct Outcome {
    QList<ItemMerge::Change> changes; // in the order to apply them
    QStringList lines;                // one per copy
};

// Merges the copies, in order, into `file` (nothing saved): the changes to apply to it.
Outcome mergeAll(const IniDocument& file, const QList<Copy>& copies,
                 const std::function<bool(const QString&, const QString&, const QString&)>& writtenHere);

} // namespace CopyMerge
