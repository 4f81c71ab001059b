#pragma once

#include <QByteArray>
#include <QString>

// Puts a verified build in place of target without target ever going missing: the bytes go to a
// new file beside target (its mode set and its data on disk first), the file at target is kept
// as backup by a second hard link (whatever stood at the backup name before is removed first,
// never followed), and the new file is renamed over target in one step. A crash or a kill leaves
// either the old program or the new one at target. Symbolic links are never followed or made,
// and nothing is ever copied in place of a link. Throws SnipdockError, with target unchanged.
// An empty backup makes no backup.
void InstallBuild(const QString& target, const QByteArray& bytes, const QString& backup);

// X with its extension replaced by ".BAK", or ".BAK" added when it has none.
QString BackupPathFor(const QString& executable);
