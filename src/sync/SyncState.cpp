/*
 * Stores, per data folder, the last shared text and a log of what this machine wrote after it. The
 * log answers whether a text or a single item value came from here. Nothing but the directory is
 * held in memory: each query reads the disk again, so separate objects for one folder see each
 * other's writes. A new base deletes the log, so a caller that needs both must set the base first
 * and note the write afterwards.
 */
#include "sync/SyncState.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "sync/ItemMerge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Limits the file digests only; the item values grow until the next setBase().
constexpr qsizetype kKeptDigests = 200;

// The separator keeps the pairs "ab", "c" and "a", "bc" from sharing one key.
QString valueKey(const QString& section, const QString& key) {
    return IniSnapshot::fold(section) + QChar(0x1F) + IniSnapshot::fold(key);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // If no temporary file can be made beside the target, the write fails instead of overwriting
    // in place, where an interruption could leave half a file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw WriteError(path);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A missing or unparsable log becomes an empty object, which reads as nothing written here.
QJsonObject readWritten(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).object();
}

} // namespace

SyncState::SyncState(const QString& dataFolder) {
    // The path is made absolute and cleaned before hashing, so a trailing "/" does not lead to a
    // second state folder. Another path to the same folder, such as a symbolic link, gets its own.
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray id = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    m_directory = rootDirectory() + u'/' + QString::fromLatin1(id);
    // The hash cannot be turned back into a path, so folder.txt records which folder it stands
    // for.
    if (PrivateFiles::makePath(m_directory) && !QFile::exists(m_directory + QStringLiteral("/folder.txt")))
        writeFile(m_directory + QStringLiteral("/folder.txt"), folder.toUtf8() + '\n');
}

QString SyncState::rootDirectory() {
    const QString chosen = qEnvironmentVariable("SNIPDOCK_STATE_DIR");
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value would make the state depend on the working directory, so the default is
    // used instead.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/snipdock"));
}

QString SyncState::backupDirectory() const {
    return m_directory + QStringLiteral("/conflicts");
}

bool SyncState::hasBase() const {
    return QFile::exists(m_directory + QStringLiteral("/base.ini"));
}

IniSnapshot SyncState::base() const {
    return IniSnapshot::read(m_directory + QStringLiteral("/base.ini"));
}

void SyncState::setBase(const QByteArray& copyIniBytes) {
    writeFile(m_directory + QStringLiteral("/base.ini"), copyIniBytes);
    // Removed only after the new base is written: if that write throws, the old base and its log
    // still belong together.
    QFile::remove(m_directory + QStringLiteral("/written.json"));
}

void SyncState::noteWritten(const QByteArray& copyIniBytes) {
    const QString path = m_directory + QStringLiteral("/written.json");
    QJsonObject written = readWritten(path);
    QJsonArray digests = written.value(QStringLiteral("files")).toArray();
    digests.append(QString::fromLatin1(digest(copyIniBytes)));
    // The oldest digests go first.
    while (digests.size() > kKeptDigests)
        digests.removeFirst();
    written.insert(QStringLiteral("files"), digests);

    QJsonObject values = written.value(QStringLiteral("values")).toObject();
    const IniSnapshot snapshot = IniSnapshot::fromLines(QString::fromUtf8(copyIniBytes).split(u'\n'));
    for (const IniSnapshot::Section& section : snapshot.sections()) {
        if (!ItemMerge::isItemSection(section.name))
            continue;
        for (const QString& key : section.keys) {
            QString value = section.value.value(IniSnapshot::fold(key));
            // Splitting at the line feed leaves the carriage return of a CRLF file on the value.
            // Without the chop, "x" and "x\r" would count as different values.
            if (value.endsWith(u'\r'))
                value.chop(1);
            const QString name = valueKey(section.name, key);
            // A key keeps every distinct value written since the base, since the other side may
            // still hold any of the earlier ones.
            QJsonArray seen = values.value(name).toArray();
            if (!seen.contains(value)) {
                seen.append(value);
                values.insert(name, seen);
            }
        }
    }
    written.insert(QStringLiteral("values"), values);
    writeFile(path, QJsonDocument(written).toJson(QJsonDocument::Compact));
}

bool SyncState::wroteFile(const QByteArray& copyIniBytes) const {
    const QJsonObject written = readWritten(m_directory + QStringLiteral("/written.json"));
    return written.value(QStringLiteral("files")).toArray().contains(QString::fromLatin1(digest(copyIniBytes)));
}

bool SyncState::wroteValue(const QString& section, const QString& key, const QString& value) const {
    const QJsonObject written = readWritten(m_directory + QStringLiteral("/written.json"));
    return written.value(QStringLiteral("values")).toObject().value(valueKey(section, key)).toArray().contains(value);
}

QString SyncState::setAside(const QString& path) const {
    if (!PrivateFiles::makePath(backupDirectory()))
        return {};
    const QFileInfo info(path);
    QString target = backupDirectory() + u'/' + info.fileName();
    // If "copy.ini" is already there, the next tries are "copy.ini.2" and "copy.ini.3", so an
    // earlier backup is never replaced.
    for (int n = 2; QFile::exists(target); ++n)
        target = backupDirectory() + QStringLiteral("/%1.%2").arg(info.fileName()).arg(n);
    return QFile::rename(path, target) ? target : QString();
}

// Hex text, so that it can be stored in JSON. Empty input has a digest as well.
QByteArray SyncState::digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
