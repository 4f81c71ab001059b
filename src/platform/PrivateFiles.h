#pragma once

#include <QString>

class QFileDevice;

// Files and folders that hold the user's data are the user's alone: a new file is made 0600 and
// a new folder 0700, whatever the umask says. Files and folders that already exist keep their mode.
namespace PrivateFiles {

// Creates path and every missing folder above it with mode 0700; false when path is not a
// folder afterwards. Folders that exist are left as they are.
bool makePath(const QString& path);

// Makes a regular file the user's alone (0600), never through a link; false when it is no regular
// file or that failed.
bool restrictFile(const QString& path);

// Gives a file just opened for writing (a QSaveFile's temporary file, say) mode 0600; false
// when that failed. Call it only for a file that is new.
bool restrictNewFile(QFileDevice& file);

} // namespace PrivateFiles
