#pragma once

#include <QString>
#include <QStringList>

// The copies a file-sync engine leaves beside a file that changed on two machines at once:
//   Syncthing   copy.sync-conflict-20261215-101500-ABCDEFG.ini
//   Nextcloud   copy (conflicted copy 2026-12-15 101500).ini
//   Dropbox     copy (Jane's conflicted copy 2026-12-15).ini
namespace ConflictCopies {

// Whether fileName (no folder) is a conflict copy of original (e.g. "copy.ini").
bool isConflictOf(const QString& fileName, const QString& original);

// The conflict copies of original in folder, oldest name first (their names sort by date within
// one engine), as full paths: every entry of such a name, whatever it is (a link, a folder, a
// FIFO); nothing is opened or followed to list them.
QStringList find(const QString& folder, const QString& original);

} // namespace ConflictCopies
