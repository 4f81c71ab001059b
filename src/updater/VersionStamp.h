#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The version record the build writes into the executable's ".snipdock_version" ELF section:
// eight magic bytes followed by four 16-bit numbers (major, minor, release, build) in the
// file's own byte order.
namespace VersionStamp {

inline constexpr char SectionName[] = ".snipdock_version";
inline constexpr char Magic[8] = {'S', 'N', 'P', 'D', 'V', 'E', 'R', '1'};
inline constexpr int RecordSize = 16;

struct RecordLocation {
    qint64 offset = 0;      // file offset of the record (its magic)
    bool bigEndian = false; // byte order of the numbers
};

// Where the record lies in an ELF file; nullopt for anything that is not an ELF file with a
// complete, well-formed record.
std::optional<RecordLocation> locateRecord(const QString& path);

// The four numbers of the record, or nullopt.
std::optional<std::array<std::uint16_t, 4>> readNumbers(const QString& path);
// The same for an executable held in memory.
std::optional<std::array<std::uint16_t, 4>> readNumbers(const QByteArray& bytes);

// Overwrites the numbers of an existing record in place; false when the file has none.
bool writeNumbers(const QString& path, const std::array<std::uint16_t, 4>& numbers);

} // namespace VersionStamp

// "major.minor.release.build" of an executable, empty when it has no version record
// (a missing file, any file that is no ELF file or whose record is damaged).
QString GetFileVersionText(const QString& path);
// The same for an executable held in memory (a new build being checked before it is written).
QString GetVersionTextOf(const QByteArray& executable);
