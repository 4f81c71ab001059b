/*
 * Keeps a private record, per data folder, of which copy.ini texts were shared, written here or
 * replaced. The constructor derives the record's directory from the folder's path, and the other
 * methods work on files below it, so the object holds nothing but that path and reads the disk
 * anew on each question. setBase starts a new period: it stores the shared text with its item
 * digests and drops the notes that noteWritten gathered, which wroteFile and wroteValue consult.
 * baseOf later compares those digests with a version's items to find its likely origin. Numbered
 * files serve both the shared states and the history.
 */
#include "sync/SyncState.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "store/DataFile.h"
#include "store/FileReplace.h"
#include "store/IniDocument.h"
#include "sync/ItemMerge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The list of file digests in written.json drops its oldest entry beyond this count, so wroteFile
// stops recognising a text once 200 later notes have been added.
constexpr qsizetype kKeptDigests = 200;
constexpr int kKeptBases = 20;

// The separator keeps the pair unambiguous: without it, "ab" with "c" and "a" with "bc" would
// share one entry. noteWritten and wroteValue must both build names here, or recorded values would
// not be found again.
QString valueKey(const QString& section, const QString& key) {
    return IniSnapshot::fold(section) + QChar(0x1F) + IniSnapshot::fold(key);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    FileReplace::replaceWhole(path, bytes, 0600);
}

// The kind of the entry is dropped here, so callers cannot tell a missing file from an empty one.
// Where that matters, as in baseOf, DataFile::read is called directly.
QByteArray readFile(const QString& path) {
    return DataFile::read(path).bytes;
}

// Text that does not parse, empty text included, gives an empty object. The first note after
// setBase therefore starts from nothing without a special case.
QJsonObject readWritten(const QString& path) {
    return QJsonDocument::fromJson(readFile(path)).object();
}

// The files of a folder of numbered versions ("000012-base.ini"), oldest first.
QStringList numbered(const QString& folder) {
    // Six zero-padded digits make name order equal to number order, which the callers rely on for
    // oldest and newest. The ".items" files beside the versions do not match the pattern and are
    // never counted as versions.
    return QDir(folder).entryList({QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9]-*.ini")}, QDir::Files, QDir::Name);
}

// Counts on from the newest name, not from the number of files, so pruning does not lead to reused
// numbers: with 000005 to 000024 present the next is 25.
int nextNumber(const QStringList& names) {
    return names.isEmpty() ? 1 : names.last().left(6).toInt() + 1;
}

// A version kept among the last `keep` of a folder, unless it is the newest there already.
// Returns the new file's path, or an empty text when nothing was added.
QString addVersion(const QString& folder, const QByteArray& bytes, const QString& tag, int keep) {
    if (!PrivateFiles::makePath(folder))
        throw WriteError(folder);
    QStringList names = numbered(folder);
    // Only the newest version is compared. Keeping A, then B, then A again gives three files,
    // while A twice in a row gives one.
    if (!names.isEmpty() && readFile(folder + u'/' + names.last()) == bytes)
        return {};
    QString path = folder + QStringLiteral("/%1-%2.ini").arg(nextNumber(names), 6, 10, QLatin1Char('0')).arg(tag);
    writeFile(path, bytes);
    // Listed again so that the new file counts too: with 20 kept, a 21st name makes the loop drop
    // the first one. The digests of a dropped version go with it; in a folder without ".items"
    // files that second removal simply does nothing.
    names = numbered(folder);
    while (names.size() > keep) {
        const QString old = folder + u'/' + names.takeFirst();
        QFile::remove(old);
        QFile::remove(old.chopped(4) + QStringLiteral(".items"));
    }
    return path;
}

// A stable 64-bit digest of one item (FNV-1a over its folded section, folded key and value; the
// names given folded).
quint64 itemDigest(const QString& section, const QString& key, const QString& value) {
    // These digests are stored on disk and compared with ones computed later, so a change to the
    // constants, the order of the parts or the folding would make stored states look unrelated to
    // every version.
    quint64 hash = 14695981039346656037ULL;
    const auto add = [&hash](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        hash ^= 0xFF; // a byte no UTF-8 text holds: "ab"+"c" differs from "a"+"bc"
        hash *= 1099511628211ULL;
    };
    add(section);
    add(key);
    add(value);
    return hash;
}

// Sorted because difference walks two lists in step. Sections that are not item sections are left
// out, so a change in them does not affect which shared state baseOf picks.
QList<quint64> itemDigests(const IniSnapshot& snapshot) {
    QList<quint64> digests;
    for (const IniSnapshot::Section& section : snapshot.sections()) {
        if (!ItemMerge::isItemSection(section.name))
            continue;
        for (auto it = section.value.cbegin(); it != section.value.cend(); ++it)
            digests.append(itemDigest(section.foldedName, it.key(), it.value()));
    }
    std::sort(digests.begin(), digests.end());
    return digests;
}

// The digests are stored as raw 8-byte numbers in this machine's byte order, without a header or
// count; unpacked takes the count from the size.
QByteArray packed(const QList<quint64>& digests) {
    return QByteArray(reinterpret_cast<const char*>(digests.constData()), digests.size() * qsizetype(sizeof(quint64)));
}

// A trailing part shorter than one digest is ignored: 20 bytes give two digests and the last four
// are dropped.
QList<quint64> unpacked(const QByteArray& bytes) {
    QList<quint64> digests(bytes.size() / qsizetype(sizeof(quint64)));
    if (!digests.isEmpty())
        std::memcpy(digests.data(), bytes.constData(), size_t(digests.size()) * sizeof(quint64));
    return digests;
}

// How many items one of two sorted digest lists has that the other lacks.
qsizetype difference(const QList<quint64>& a, const QList<quint64>& b) {
    // Equal digests are paired one to one. For {1, 3, 5} and {3, 5, 9} two are common, so the
    // result is 3 + 3 - 4 = 2. An item whose value changed counts twice, once for each side's
    // digest.
    qsizetype common = 0;
    for (qsizetype i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a.at(i) < b.at(j)) {
            ++i;
        } else if (b.at(j) < a.at(i)) {
            ++j;
        } else {
            ++common;
            ++i;
            ++j;
        }
    }
    return a.size() + b.size() - 2 * common;
}

} // namespace

// The path is made absolute and cleaned first, so "/data/notes/" and "/data/notes" lead to the
// same state. The directory name is 16 hex digits of the path's SHA-256; a folder that is moved or
// renamed therefore starts with a new, empty state. folder.txt records which path a directory
// belongs to.
SyncState::SyncState(const QString& dataFolder) {
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray id = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    m_directory = rootDirectory() + u'/' + QString::fromLatin1(id);
    if (PrivateFiles::makePath(m_directory) && !QFile::exists(m_directory + QStringLiteral("/folder.txt")))
        writeFile(m_directory + QStringLiteral("/folder.txt"), folder.toUtf8() + '\n');
}

QString SyncState::rootDirectory() {
    const QString chosen = qEnvironmentVariable("SNIPDOCK_STATE_DIR");
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as it would make the state depend on the directory the
    // program was started from.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/snipdock"));
}

QString SyncState::backupDirectory() const {
    return m_directory + QStringLiteral("/conflicts");
}

// Anything but a regular file under this name counts as no base.
bool SyncState::hasBase() const {
    return DataFile::identity(m_directory + QStringLiteral("/base.ini")).kind == DataFile::Kind::Regular;
}

IniSnapshot SyncState::base() const {
    return IniSnapshot::read(m_directory + QStringLiteral("/base.ini"));
}

void SyncState::setBase(const QByteArray& copyIniBytes) {
    writeFile(m_directory + QStringLiteral("/base.ini"), copyIniBytes);
    // From here wroteFile and wroteValue answer false until the next noteWritten. A caller that
    // does both must call setBase first, as SyncPass::run does, or the fresh note is deleted.
    QFile::remove(m_directory + QStringLiteral("/written.json"));
    const QString kept =
        addVersion(m_directory + QStringLiteral("/bases"), copyIniBytes, QStringLiteral("base"), kKeptBases);
    // An empty path means the newest version already holds this text, so no new digests are
    // needed. They are written after the version itself; a version left without them is passed
    // over by baseOf.
    if (!kept.isEmpty()) {
        const IniSnapshot snapshot = IniSnapshot::fromDocument(IniDocument(copyIniBytes, {}));
        writeFile(kept.chopped(4) + QStringLiteral(".items"), packed(itemDigests(snapshot)));
    }
}

std::optional<IniSnapshot> SyncState::baseOf(const IniSnapshot& version) const {
    const QString folder = m_directory + QStringLiteral("/bases");
    const QStringList names = numbered(folder);
    if (names.isEmpty()) {
        if (hasBase())
            return base();
        return std::nullopt;
    }
    // Only digests are compared, so a stored text is parsed just once, for the version that wins.
    const QList<quint64> wanted = itemDigests(version);
    QString best;
    // Negative means no candidate yet, so the first readable digest list is taken however far it
    // is from the version.
    qsizetype bestDifference = -1;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString path = folder + u'/' + names.at(i);
        const DataFile::Contents items = DataFile::read(path.chopped(4) + QStringLiteral(".items"));
        if (items.kind != DataFile::Kind::Regular)
            continue;
        const qsizetype d = difference(wanted, unpacked(items.bytes));
        // Of two as close the newer: a copy that has some of what the newer one brought saw it.
        if (bestDifference < 0 || d < bestDifference) {
            best = path;
            bestDifference = d;
        }
    }
    // Versions exist but none has readable digests: base.ini is the best guess left.
    if (best.isEmpty())
        return hasBase() ? std::optional(base()) : std::nullopt;
    return IniSnapshot::read(best);
}

// Adds to the existing notes and rewrites the file whole. Values pile up: if an item was set to A
// and then to B, wroteValue accepts both until setBase clears them. Items a write removed leave no
// trace, as only the new text is walked.
void SyncState::noteWritten(const QByteArray& copyIniBytes, const QByteArray& before) {
    const QString path = m_directory + QStringLiteral("/written.json");
    QJsonObject written = readWritten(path);
    QJsonArray digests = written.value(QStringLiteral("files")).toArray();
    digests.append(QString::fromLatin1(digest(copyIniBytes)));
    while (digests.size() > kKeptDigests)
        digests.removeFirst();
    written.insert(QStringLiteral("files"), digests);

    if (!before.isEmpty()) {
        // Only what this write changed: a value the file held already came from elsewhere.
        QJsonObject values = written.value(QStringLiteral("values")).toObject();
        const IniSnapshot was = IniSnapshot::fromDocument(IniDocument(before, {}));
        const IniSnapshot now = IniSnapshot::fromDocument(IniDocument(copyIniBytes, {}));
        for (const IniSnapshot::Section& section : now.sections()) {
            if (!ItemMerge::isItemSection(section.name))
                continue;
            const IniSnapshot::Section* old = was.section(section.name);
            for (auto it = section.value.cbegin(); it != section.value.cend(); ++it) {
                // The contains() test matters for empty values: value() also returns an empty text
                // for an absent key, so a new item with an empty value would otherwise pass as
                // unchanged.
                if (old != nullptr && old->value.value(it.key()) == it.value() && old->value.contains(it.key()))
                    continue;
                const QString name = valueKey(section.name, it.key());
                QJsonArray seen = values.value(name).toArray();
                if (!seen.contains(it.value())) {
                    seen.append(it.value());
                    values.insert(name, seen);
                }
            }
        }
        written.insert(QStringLiteral("values"), values);
    }
    writeFile(path, QJsonDocument(written).toJson(QJsonDocument::Compact));
}

// The comparison is of the exact bytes: a single changed line ending makes it another file.
bool SyncState::wroteFile(const QByteArray& copyIniBytes) const {
    const QJsonObject written = readWritten(m_directory + QStringLiteral("/written.json"));
    return written.value(QStringLiteral("files")).toArray().contains(QString::fromLatin1(digest(copyIniBytes)));
}

bool SyncState::wroteValue(const QString& section, const QString& key, const QString& value) const {
    const QJsonObject written = readWritten(m_directory + QStringLiteral("/written.json"));
    return written.value(QStringLiteral("values")).toObject().value(valueKey(section, key)).toArray().contains(value);
}

// The tag is the local time, giving names such as "000003-20240102-030405.ini", which versions()
// takes apart by position.
void SyncState::keepVersion(const QByteArray& copyIniBytes) {
    addVersion(m_directory + QStringLiteral("/history"), copyIniBytes,
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")), KeptVersions);
}

QList<SyncState::Version> SyncState::versions() const {
    const QString folder = m_directory + QStringLiteral("/history");
    QList<Version> result;
    const QStringList names = numbered(folder);
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString& name = names.at(i);
        // Skips the six digits and the dash (7 characters), then takes 8 date digits, a dash and 6
        // time digits (15). A change to the tag in keepVersion has to be matched here.
        const QDateTime kept = QDateTime::fromString(name.mid(7, 15), QStringLiteral("yyyyMMdd-HHmmss"));
        result.append({folder + u'/' + name, kept});
    }
    return result;
}

QString SyncState::setAside(const QString& path) const {
    if (!PrivateFiles::makePath(backupDirectory()))
        return {};
    const QFileInfo info(path);
    QString target = backupDirectory() + u'/' + info.fileName();
    // A taken name gets a number at its end: "copy.ini", then "copy.ini.2", then "copy.ini.3".
    // Earlier entries are not overwritten.
    for (int n = 2; DataFile::identity(target).exists(); ++n)
        target = backupDirectory() + QStringLiteral("/%1.%2").arg(info.fileName()).arg(n);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(target);
    // The entry itself moves: a link stays a link, its target is never opened.
    if (::rename(from.constData(), to.constData()) != 0) {
        // Only a move across file systems is worth another try; after any other error the entry
        // stays in place and the caller gets an empty text.
        if (errno != EXDEV)
            return {};
        // Another file system: a regular file is copied (bounded) and removed, a link made again.
        const DataFile::Identity entry = DataFile::identity(path);
        if (entry.kind == DataFile::Kind::Regular) {
            const DataFile::Contents contents = DataFile::read(path);
            if (contents.kind != DataFile::Kind::Regular)
                return {};
            writeFile(target, contents.bytes);
        } else if (entry.kind == DataFile::Kind::Link) {
            QByteArray linked(4096, '\0');
            const ssize_t size = ::readlink(from.constData(), linked.data(), size_t(linked.size()));
            // readlink() adds no terminating NUL, so the text is cut to the length it returned
            // before it is passed on.
            if (size < 0 || ::symlink(linked.left(size).constData(), to.constData()) != 0)
                return {};
        } else if (entry.kind != DataFile::Kind::Special) {
            return {}; // a folder stays where it is
        }
        // The source goes last, so a copy or link that could not be made leaves the original where
        // it was.
        if (::unlink(from.constData()) != 0)
            return {};
        return target;
    }
    // rename() keeps the old permissions, so they are narrowed here. Only for a regular file:
    // chmod() follows a link and would change its target, and a folder without its execute bit
    // could not be entered.
    if (DataFile::identity(target).kind == DataFile::Kind::Regular)
        ::chmod(to.constData(), 0600);
    return target;
}

// Hex keeps the digest plain ASCII, so it can be stored as a JSON string.
QByteArray SyncState::digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
