#pragma once

#include <QString>
#include <QStringList>

// Versions are compared as numbers: the dots are removed and the rest read as a signed
// 32-bit decimal integer; anything else (empty, another character, out of range) gives
// defaultValue. 1.0.1.0 gives 1010 and 1.0.0.12 gives 10012.
qint32 VersionToNumber(const QString& text, qint32 defaultValue);

// Trims blanks and control characters (everything up to U+0020) from both ends.
QString TrimControls(const QString& text);

// The lines of a text file's content: CR LF, LF and CR end a line, and a final line end does
// not open another line ("1.2.3.4\n" is one line, "1.2.3.4\n\n" two, "" none).
QStringList TextLines(const QString& text);

// The only line of a version file, trimmed, into *line; false when the file is missing or holds
// no line or more than one line.
bool ReadVersionFileLine(const QString& path, QString* line);
