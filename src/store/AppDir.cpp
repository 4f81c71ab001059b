/*
 * Works out which directory holds the program's data by trying sources in a set order and stopping
 * at the first that gives one. The override text is shared state that setOverride writes and
 * path() and fixed() read; nothing else is cached, so each path() call looks at the environment,
 * settings and disk again.
 */
#include "store/AppDir.h"

#include "platform/PrivateFiles.h"
#include "store/CopyIniLayout.h"
#include "store/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// A function-local static is constructed on first call, so it is ready whichever function asks
// first.
QString& overrideDirectory() {
    static QString directory;
    return directory;
}

QString userDataDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return AppDir::withTrailingSlash(base) + QStringLiteral("Snipdock/");
}

} // namespace

namespace AppDir {

QString withTrailingSlash(const QString& directory) {
    if (directory.endsWith(QLatin1Char('/')))
        return directory;
    // An empty text becomes "/", the root, which is why path() tests its sources for empty before
    // coming here.
    return directory + QLatin1Char('/');
}

QString choose(const QString& exeDir, bool exeDirWritable, bool exeDirHasCopyIni, const QString& userDir) {
    if (exeDirWritable || exeDirHasCopyIni)
        return withTrailingSlash(exeDir);
    return withTrailingSlash(userDir);
}

void setOverride(const QString& directory) {
    overrideDirectory() = directory;
}

QString path() {
    if (!overrideDirectory().isEmpty())
        return withTrailingSlash(overrideDirectory());
    const QString fromEnvironment = qEnvironmentVariable("SNIPDOCK_APPDIR");
    if (!fromEnvironment.isEmpty())
        return withTrailingSlash(fromEnvironment);
    const QString chosenFolder = UserSettings::readString(DataFolderKey);
    if (!chosenFolder.isEmpty()) {
        PrivateFiles::makePath(chosenFolder);
        return withTrailingSlash(chosenFolder);
    }

    const QString exeDir = QCoreApplication::applicationDirPath();
    // access() rather than permission bits: it also sees read-only mounts.
    const bool writable = ::access(QFile::encodeName(exeDir).constData(), W_OK) == 0;
    const bool hasCopyIni = QFile::exists(withTrailingSlash(exeDir) + CopyIni::FileName);
    QString chosen = choose(exeDir, writable, hasCopyIni, userDataDirectory());
    // Exactly the case in which choose() returned the per-user directory; the executable's
    // directory already exists.
    if (!writable && !hasCopyIni)
        PrivateFiles::makePath(chosen);
    return chosen;
}

// Tests the same two sources path() tries first, so both must change together.
bool fixed() {
    return !overrideDirectory().isEmpty() || !qEnvironmentVariable("SNIPDOCK_APPDIR").isEmpty();
}

QString copyIni() {
    return path() + CopyIni::FileName;
}

} // namespace AppDir
