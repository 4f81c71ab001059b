/*
 * Carries the data over in stages whose order matters: copy.ini is merged or copied, Settings.ini
 * is copied unless one is there, both are made private, the resulting copy.ini becomes the shared
 * base, then switchOver runs and the old files go. The helpers throw on a refused read or mode
 * change, which ends the move before the removing stage.
 */
#include "sync/DataFolderMove.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "store/CopyIniLayout.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/IniFile.h"
#include "sync/ItemMerge.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSettingsIni = QStringLiteral("Settings.ini");

QString folderOf(const QString& path) {
    // Absolute and cleaned, so "/a/b/" and "/a/./b" compare as the same folder in move().
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray readFile(const QString& path) {
    DataFile::Contents contents = DataFile::read(path);
    // A missing file is refused here as well, so callers test exists() first.
    if (contents.kind != DataFile::Kind::Regular)
        throw SnipdockError(DataFile::refusal(contents.kind, path));
    return std::move(contents.bytes);
}

bool exists(const QString& path) {
    return DataFile::identity(path).exists();
}

// The user's data in the folder it moves to is the user's alone, whatever mode it had.
void copyAtomically(const QString& source, const QString& target) {
    // The source is read in full before the target is touched: a refused read leaves the target as
    // it was.
    FileReplace::replaceWhole(target, readFile(source), 0600);
}

void restrict(const QString& path) {
    if (exists(path) && !PrivateFiles::restrictFile(path))
        throw WriteError(path);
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
    if (exists(oldCopy) && exists(newCopy)) {
        // Nothing shared yet: an empty base, so every difference keeps both versions.
        const IniSnapshot base;
        const IniSnapshot ours = IniSnapshot::read(oldCopy);
        IniFile file(newCopy);
        // Has to come before mergeInto, while the file object still holds the text found in the
        // new folder.
        SyncState(to).keepVersion(file.utf8());
        merged = ItemMerge::describe(ItemMerge::mergeInto(file, base, ours, true),
                                     QStringLiteral("with the copy.ini there"));
    } else if (exists(oldCopy)) {
        copyAtomically(oldCopy, newCopy);
    }
    // Asked before the copy below. Afterwards a Settings.ini is there either way, and the last
    // step could not tell whether ours was carried over or has to be set aside.
    const bool keepTheirSettings = exists(newSettings);
    if (exists(oldSettings) && !keepTheirSettings)
        copyAtomically(oldSettings, newSettings);
    // Matters for files that were already in the new folder; the copied ones were written with
    // mode 0600.
    restrict(newCopy);
    restrict(newSettings);

    // Everything is in the new folder: only now does the old one give its files up.
    if (exists(newCopy))
        SyncState(to).setBase(readFile(newCopy));
    if (switchOver)
        switchOver();
    QFile::remove(oldCopy);
    if (exists(oldSettings)) {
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
