#pragma once

#include <QString>

#include <functional>

// Moves copy.ini and Settings.ini from one data folder to another, for "Data Folder…".
//
// Each file is written into the new folder atomically before anything of the old folder goes, so
// a failure leaves the old folder whole (and the caller keeps using it). A copy.ini already in the
// new folder (a synced folder that another machine filled) is merged with ours item by item,
// never overwritten: items on one side only are added, an item that differs keeps both versions.
// A Settings.ini already there stays; ours is set aside in the state folder.
namespace DataFolderMove {

// Returns one line saying what was done; throws WriteError when a file cannot be written.
// `from` and `to` are folders; the same folder does nothing. switchOver() runs once the files are
// in the new folder and before the old folder's are removed: it makes the new folder the one in
// use (a failure there leaves both folders whole).
QString move(const QString& from, const QString& to, const std::function<void()>& switchOver);

} // namespace DataFolderMove
