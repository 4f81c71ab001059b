#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// A version is four numbers, major.minor.release.build, each 0..65535, the same four the
// executable's version record holds.
using VersionFields = std::array<quint16, 4>;

// The four numbers of a version text such as "1.0.0.12"; nullopt for anything else (fewer or
// more parts, a sign, a blank, a letter, a number above 65535).
std::optional<VersionFields> ParseVersion(const QString& text);

// "major.minor.release.build".
QString VersionText(const VersionFields& fields);

// True when offered is a version that ranks above running. The numbers are compared one by one
// from major to build, so 1.0.1.0 ranks above 1.0.0.12 and 2.0.0.0 above 1.10.0.0. A text that
// is no version ranks above nothing and below nothing.
bool IsNewerVersion(const QString& offered, const QString& running);

// Trims blanks and control characters (everything up to U+0020) from both ends.
QString TrimControls(const QString& text);

// The lines of a text file's content: CR LF, LF and CR end a line, and a final line end does
// not open another line ("1.2.3.4\n" is one line, "1.2.3.4\n\n" two, "" none).
QStringList TextLines(const QString& text);

// The only line of a version file, trimmed, into *line; false when the file is missing or holds
// no line or more than one line.
bool ReadVersionFileLine(const QString& path, QString* line);
