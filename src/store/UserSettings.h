#pragma once

// This user's settings on this machine, which never travel with copy.ini (a data folder may be
// synced between machines): $XDG_CONFIG_HOME/Snipdock/Snipdock.ini, or the folder that
// SNIPDOCK_CONFIG_DIR names. Each key lives in the file's [Snipdock] section; every write is one
// atomic save, and a new file is private to the user.

#include <QString>

namespace UserSettings {

// The folder of the settings file, with no trailing slash; not created until the first write.
QString directory();
QString path();

QString readString(const QString& key, const QString& defaultValue = {});
// "True"/"False" (any case) and "1"/"0"; anything else gives the default.
bool readBool(const QString& key, bool defaultValue);
// A refused write throws WriteError, as every write of the store does.
void writeString(const QString& key, const QString& value);
void writeBool(const QString& key, bool value);

} // namespace UserSettings
