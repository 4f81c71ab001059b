/*
 * Reads and writes one section of a per-user INI file. Each call works out the path again and
 * opens its own IniFile, so nothing is cached here and a changed SNIPDOCK_CONFIG_DIR counts from
 * the next call on.
 */
#include "store/UserSettings.h"

#include "platform/PrivateFiles.h"
#include "store/IniFile.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Snipdock");

} // namespace

namespace UserSettings {

QString directory() {
    const QString chosen = qEnvironmentVariable("SNIPDOCK_CONFIG_DIR");
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Without a fallback, an empty base would put the folder at the root, as "/Snipdock".
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/Snipdock"));
}

QString path() {
    return directory() + QStringLiteral("/Snipdock.ini");
}

QString readString(const QString& key, const QString& defaultValue) {
    return IniFile(path()).readString(kSection, key, defaultValue);
}

bool readBool(const QString& key, bool defaultValue) {
    // A missing key reads as an empty string, which matches neither pair below and so ends in
    // defaultValue.
    const QString value = readString(key).trimmed().toLower();
    if (value == QStringLiteral("true") || value == QStringLiteral("1"))
        return true;
    if (value == QStringLiteral("false") || value == QStringLiteral("0"))
        return false;
    return defaultValue;
}

void writeString(const QString& key, const QString& value) {
    PrivateFiles::makePath(directory());
    IniFile(path()).writeString(kSection, key, value);
}

void writeBool(const QString& key, bool value) {
    writeString(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace UserSettings
