/*
 * Puts pictures into the data folder's pictures/ under names not taken yet. Both ways in, copying
 * a file and encoding an image, make the folder if needed, reduce the wanted name to a plain file
 * name and number it until it is free; a failed write ends in an exception. suggestedName() works
 * on text alone and touches no disk.
 */
#include "app/PictureCopies.h"

#include "editor/Catalog.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace PictureCopies {

namespace {

QString folder() {
    QString pictures = Catalog::picturesFolder();
    if (!QDir().mkpath(pictures))
        throw SnipdockError(QStringLiteral("Unable to write to %1").arg(pictures));
    return pictures;
}

// `base` and `suffix` as a file name in pictures/ that is not taken yet: "x.png", "x (2).png", ...
QString freeName(const QString& pictures, const QString& base, const QString& suffix) {
    // The name is appended straight to the folder, so `pictures` has to end in a separator.
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(pictures + name); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return pictures + name;
}

// A file name from an item name: no folder separators, nothing hidden.
QString fileBase(const QString& name) {
    QString base = name;
    for (QChar& c : base)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u' ';
    base = base.simplified();
    // A leading dot would hide the file on Unix. A name of dots alone ends up empty and becomes
    // "Picture".
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    return base.isEmpty() ? QStringLiteral("Picture") : base;
}

} // namespace

QString keepCopy(const QString& file) {
    const QString pictures = folder();
    const QFileInfo info(file);
    if (info.absoluteFilePath().startsWith(pictures))
        return info.absoluteFilePath();
    // Only the last suffix is split off: "a.tar.gz" gives the base "a.tar" and the suffix ".gz".
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString copy = freeName(pictures, fileBase(info.completeBaseName()), suffix);
    if (!QFile::copy(file, copy))
        throw SnipdockError(QStringLiteral("Unable to write to %1").arg(copy));
    return copy;
}

QString save(const QImage& image, const QString& name) {
    QString path = freeName(folder(), fileBase(name), QStringLiteral(".png"));
    // QSaveFile puts the file in place only in commit(), so a failed encoding leaves no
    // half-written picture under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw SnipdockError(QStringLiteral("Unable to write to %1").arg(path));
    return path;
}

QString suggestedName(const QString& text) {
    QString line = text.section(u'\n', 0, 0, QString::SectionSkipEmpty);
    for (QChar& c : line)
        if (c == u'=' || c == u'~' || c.category() == QChar::Other_Control)
            c = u' ';
    line = line.simplified();
    // Opening brackets go one by one: "[[Work] x" becomes "Work] x".
    while (line.startsWith(u'['))
        line = line.mid(1).trimmed();
    if (line.size() > 40)
        line = line.left(40).trimmed();
    return line;
}

} // namespace PictureCopies
