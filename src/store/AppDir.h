#pragma once

#include <QString>

// Where copy.ini lives. Recomputed before every file operation, so a test (or a user moving the
// program) gets the directory as it is now.
namespace AppDir {

// The data directory with a trailing "/": the executable's directory, unless that directory is
// not writable and holds no copy.ini (an installed build); then the per-user data directory
// (~/.local/share/Snipdock/, created on demand). SNIPDOCK_APPDIR or setOverride replace both, and
// a data folder chosen by the user (DataFolderKey) replaces the rule.
QString path();
// path() + "copy.ini".
QString copyIni();

// Replaces the directory (tests, portable set-ups); an empty text goes back to the rule above.
void setOverride(const QString& directory);

// The data folder the user chose ("Data Folder…"), kept in this machine's UserSettings under this
// key; it comes after setOverride and SNIPDOCK_APPDIR, before the executable's directory.
inline const QString DataFolderKey = QStringLiteral("DataFolder");
// Whether setOverride or SNIPDOCK_APPDIR fix the directory, so a chosen data folder does not count.
bool fixed();

// The rule itself, free of the file system: exeDir and userDir are directories.
QString choose(const QString& exeDir, bool exeDirWritable, bool exeDirHasCopyIni, const QString& userDir);

// Adds the trailing "/" when it is missing.
QString withTrailingSlash(const QString& directory);

} // namespace AppDir
