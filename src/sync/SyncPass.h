#pragma once

#include "store/DataFile.h"
#include "store/IniDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One look at a data folder that a sync engine shares, as FolderSync takes it each time the
// folder settles (on a worker thread: nothing here touches a widget or an object of another
// thread). Everything that arrived is untrusted: only regular text files of bounded size are
// read, anything else of a conflict copy's name is set aside unread and named in a line.
namespace SyncPass {

struct Input {
    QString folder;      // the data folder, with a trailing "/"
    QByteArray previous; // copy.ini as last seen or written here
    bool previousKnown = false;
    // The first look at this folder in this run, and copy.ini as it was when the folder was set.
    bool starting = false;
    QByteArray atStart;
};

// copy.ini lost its items from outside: removed, emptied, cut short in mid-line, or a large share
// of them gone at once (ItemMerge::removesTooMuch).
struct Loss {
    enum class Kind { Removed, Emptied, CutShort, Shrunk };
    Kind kind = Kind::CutShort;
    qsizetype missing = 0;
    QByteArray before; // copy.ini as it was
    QString describe() const;
};

struct Result {
    QStringList lines;    // what was merged or set aside, one line each
    bool changed = false; // copy.ini changed from outside or by a merge: the window reads it again
    QByteArray now;       // copy.ini as it is after the pass
    DataFile::Identity nowIdentity;
    std::optional<Loss> loss; // told, not taken in as the shared state, until the user decides
};

// `file` is copy.ini as read together with input.previous (so a save here in between cannot be
// taken for a change from outside). Throws only for a state folder that cannot be written, or a
// merged conflict copy that cannot be set aside.
Result run(const Input& input, const DataFile::Contents& file);

// The loss of items a version of copy.ini shows against the one before it, if it looks like one.
// `sinceLastSeen`: before is the file as seen a moment ago (a large share gone counts), not the
// last shared state, which other machines' deletions may be far ahead of.
std::optional<Loss> lossBetween(const QByteArray& before, const QByteArray& after, bool afterExists,
                                bool sinceLastSeen = true);

// The changes that put back what `before` had and `after` lost: each missing item, and each item
// whose text `after` holds only the start of (cut short).
QList<IniDocument::Edit> restoring(const QByteArray& before, const QByteArray& after);

// Whether bytes that came as a version of copy.ini look like an INI text at all: random bytes or
// a binary file do not (most of their lines are neither a section, an entry nor blank).
bool looksLikeText(const QByteArray& bytes);

} // namespace SyncPass
