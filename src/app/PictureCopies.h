#pragma once

#include <QString>

class QImage;

// Pictures kept in the data folder's pictures/, so they travel with a synced folder: a copy of a
// chosen file, and a picture taken from the clipboard. Shortcuts store them relative to the data
// folder (Catalog::storedPicturePath).
namespace PictureCopies {

// The setting "Keep copies of pictures in the data folder" (off: a chosen file is stored by its path).
inline const QString KeepCopiesKey = QStringLiteral("KeepPictureCopies");

// A copy of the file in pictures/, under its own name or a free one; a file there already is
// its own copy. Throws SnipdockError when it cannot be written.
QString keepCopy(const QString& file);
// The picture written to pictures/ as a PNG named after `name`, under a free file name. Throws
// SnipdockError when it cannot be written.
QString save(const QImage& image, const QString& name);

// A name made from the first line of a text: at most 40 characters, nothing a name cannot hold.
QString suggestedName(const QString& text);

} // namespace PictureCopies
