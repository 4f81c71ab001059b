#pragma once

#include "store/DateTimeText.h"

#include <QString>

#include <optional>

class IniFile;

// The date format copy.ini records for its due texts and [User] Date ([Snipdock] DueFormat and
// DueLocale), so the file means the same dates under every regional setting. A file without it
// (or with one that cannot write dates that read back) is read in the user's current setting and
// gets it, from the setting then in force, at its first save.
namespace DueFormat {

// From the two values as stored; nullopt when there is no usable format.
std::optional<DateTimeText::Format> fromValues(const std::optional<QString>& pattern,
                                               const std::optional<QString>& localeName);
// The format the file's due texts are read and written in.
DateTimeText::Format of(const IniFile& file);
// Whether the file holds a usable format.
bool isRecorded(const IniFile& file);
// Records the user's current setting when the file holds no usable format; part of the caller's
// batch when one is open, else saved at once.
void recordIfMissing(IniFile& file);

} // namespace DueFormat
