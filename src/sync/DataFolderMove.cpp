/*
 * Moves copy.ini and Settings.ini to another folder in an order that keeps the old files until the
 * end. Each is copied, or for copy.ini merged when the new folder has one; then the sync base is
 * set, switchOver runs, and only then are the old files removed. An exception before that point
 * leaves the old folder complete, though the new one may already hold some of the files.
 */
#include "sync/DataFolderMove.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "store/CopyIniLayout.h"
#include "store/IniFile.h"
#include "sync/ItemMerge.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kSettingsIni = QStringLiteral("Settings.ini");

QString folderOf(const QString& path) {
    // Relative paths, ".." and trailing slashes are evened out so that move() can compare folders
    // as strings. Symbolic links are not followed.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(path));
    return file.readAll();
}

void copyAtomically(const QString& source, const QString& target) {
    const QByteArray bytes = readFile(source);
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw WriteError(target);
    // The new file does not take over the source's mode by itself, so it is set once the commit
    // has put the file in place.
    QFile::setPermissions(target, QFile::permissions(source));
}

} // namespace

namespace DataFolderMove {

QString move(const QString& fromFolder, const QString& toFolder, const std::function<void()>& switchOver) {
    const QString from = folderOf(fromFolder);
    const QString to = folderOf(toFolder);
    if (from == to)
        return QStringLiteral("The data folder is %1 already.").arg(to);
    if (!PrivateFiles::makePath(to))
        throw WriteError(to);
    const QString oldCopy = from + u'/' + CopyIni::FileName;
    const QString newCopy = to + u'/' + CopyIni::FileName;
    const QString oldSettings = from + u'/' + kSettingsIni;
    const QString newSettings = to + u'/' + kSettingsIni;

    QString merged;
    // When only the new folder has a copy.ini, neither branch runs and that file is taken as it
    // is.
    if (QFile::exists(oldCopy) && QFile::exists(newCopy)) {
        // Nothing shared yet: an empty base, so every difference keeps both versions.
        const IniSnapshot base;
        const IniSnapshot ours = IniSnapshot::read(oldCopy);
        IniFile file(newCopy);
        merged = ItemMerge::describe(ItemMerge::mergeInto(file, base, ours, true),
                                     QStringLiteral("with the copy.ini there"));
    } else if (QFile::exists(oldCopy)) {
        copyAtomically(oldCopy, newCopy);
    }
    // Asked before the copy: afterwards a Settings.ini would be there either way, and the last
    // step could not tell whose it is.
    const bool keepTheirSettings = QFile::exists(newSettings);
    if (QFile::exists(oldSettings) && !keepTheirSettings)
        copyAtomically(oldSettings, newSettings);

    // Everything is in the new folder: only now does the old one give its files up.
    if (QFile::exists(newCopy))
        SyncState(to).setBase(readFile(newCopy));
    // If this throws, the removals below are not reached.
    if (switchOver)
        switchOver();
    QFile::remove(oldCopy);
    if (QFile::exists(oldSettings)) {
        // The new folder's own settings won, so the old ones exist nowhere else and are set aside
        // instead of deleted.
        if (keepTheirSettings)
            SyncState(to).setAside(oldSettings);
        else
            QFile::remove(oldSettings);
    }
    QString line = QStringLiteral("Data moved to %1.").arg(to);
    if (!merged.isEmpty())
        line += u' ' + merged;
    return line;
}

} // namespace DataFolderMove
