#pragma once

#include "sync/IniSnapshot.h"
#include "sync/ItemMerge.h"

#include <optional>

// Versions of copy.ini written under other regional settings. A conflict copy or another
// machine's version writes its due texts in its own recorded format (DueFormat); before a merge
// compares it with the file, its due texts are rewritten into the file's format, and its format
// keys become the file's: the format is a property of the file, kept as the file has it, never
// merged and never per machine.
namespace DueFormatMerge {

// `version` with the due texts of its [Reminder] items written in the format `file` writes, and
// [Snipdock] DueFormat and DueLocale as `file` has them; nullopt when it needs no change. A due
// text that reads in neither format is left as it is.
std::optional<IniSnapshot> inFormatOf(const IniSnapshot& version, const IniSnapshot& file);

// The merge's entry: the input's base and other version, as inFormatOf its current one, for as
// long as this object lives.
class Aligned {
public:
    explicit Aligned(ItemMerge::Input& input);

private:
    std::optional<IniSnapshot> m_base;
    std::optional<IniSnapshot> m_other;
};

} // namespace DueFormatMerge
