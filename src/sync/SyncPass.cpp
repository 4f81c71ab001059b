#include "sync/SyncPass.h"

#include "platform/Errors.h"
#include "store/CopyIniLayout.h"
#include "store/DataFile.h"
#include "store/IniFile.h"
#include "sync/ConflictCopies.h"
#include "sync/CopyMerge.h"
#include "sync/SyncState.h"

#include <QFileInfo>

namespace SyncPass {

namespace {

const QString kSettingsIni = QStringLiteral("Settings.ini");

// Why an entry was set aside without being read, as the line says it.
QString unreadBecause(DataFile::Kind kind) {
    switch (kind) {
    case DataFile::Kind::Link:
        return QStringLiteral("it is a symbolic link");
    case DataFile::Kind::Folder:
        return QStringLiteral("it is a folder");
    case DataFile::Kind::TooLarge:
        return QStringLiteral("it is larger than %1 MiB").arg(DataFile::MaxBytes / (qint64(1024) * 1024));
    case DataFile::Kind::Unreadable:
        return QStringLiteral("it cannot be read");
    default:
        return QStringLiteral("it is not a regular file");
    }
}

IniSnapshot snapshotOf(const QByteArray& bytes, const QString& folder) {
    return IniSnapshot::fromDocument(IniDocument(bytes, folder));
}

bool endsCut(const QByteArray& bytes) {
    return !bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r');
}

// The items of `before` that `after` lacks, and those it holds only the start of.
struct Missing {
    qsizetype gone = 0;
    QList<IniDocument::Edit> putBack;
};

Missing missingItems(const IniSnapshot& before, const IniSnapshot& after) {
    Missing missing;
    for (const IniSnapshot::Section& section : before.sections()) {
        if (!ItemMerge::isItemSection(section.name))
            continue;
        for (const QString& key : section.keys) {
            const QString value = section.value.value(IniSnapshot::fold(key));
            const std::optional<QString> now = after.value(section.name, key);
            if (!now)
                ++missing.gone;
            if (!now || (*now != value && value.startsWith(*now)))
                missing.putBack.append({section.name, key, value});
        }
    }
    return missing;
}

} // namespace

bool looksLikeText(const QByteArray& bytes) {
    // A NUL byte outside UTF-8 never comes from a program that writes INI files.
    if (bytes.contains('\0') && !QByteArrayView(bytes).isValidUtf8())
        return false;
    qsizetype lines = 0;
    qsizetype junk = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        if (!line.isEmpty()) {
            ++lines;
            const bool header = line.startsWith('[') && line.endsWith(']') && !line.contains('=');
            if (!header && !line.contains('='))
                ++junk;
        }
        start = end + 1;
    }
    return junk * 2 <= lines;
}

QString Loss::describe() const {
    switch (kind) {
    case Kind::Removed:
        return QStringLiteral("copy.ini was removed from outside: its %1 items are gone from the data folder.")
            .arg(missing);
    case Kind::Emptied:
        return QStringLiteral("copy.ini was emptied from outside: %1 items are missing.").arg(missing);
    case Kind::CutShort:
        return QStringLiteral("copy.ini was cut short from outside: %1 items are missing.").arg(missing);
    case Kind::Shrunk:
        break;
    }
    return QStringLiteral("copy.ini lost %1 of its items from outside.").arg(missing);
}

std::optional<Loss> lossBetween(const QByteArray& before, const QByteArray& after, bool afterExists,
                                bool sinceLastSeen) {
    const IniSnapshot was = snapshotOf(before, {});
    const qsizetype items = was.itemCount();
    if (items == 0)
        return std::nullopt;
    Loss loss;
    loss.before = before;
    if (!afterExists) {
        loss.kind = Loss::Kind::Removed;
        loss.missing = items;
        return loss;
    }
    const IniSnapshot now = snapshotOf(after, {});
    const Missing missing = missingItems(was, now);
    loss.missing = missing.gone;
    if (now.itemCount() == 0) {
        loss.kind = Loss::Kind::Emptied;
        return loss;
    }
    if (endsCut(after) && !missing.putBack.isEmpty()) {
        loss.kind = Loss::Kind::CutShort;
        return loss;
    }
    if (sinceLastSeen && ItemMerge::removesTooMuch(missing.gone, items)) {
        loss.kind = Loss::Kind::Shrunk;
        return loss;
    }
    return std::nullopt;
}

QList<IniDocument::Edit> restoring(const QByteArray& before, const QByteArray& after) {
    return missingItems(snapshotOf(before, {}), snapshotOf(after, {})).putBack;
}

namespace {

// Runs what only keeps the state folder up to date: without one, merges take an empty base (which
// keeps both versions of a change) and nothing else is lost.
template <typename Work> void remember(Work&& work) {
    try {
        work();
    } catch (const std::exception&) {
    }
}

// The first look in a run: copy.ini changed from outside while the program was not running is the
// shared state now, unless it lost what the last shared state had. `bytes`: the file as it was
// when the folder was set.
void takeInStart(SyncState& state, const QByteArray& bytes, bool copiesWaiting, Result& result) {
    if (bytes.isEmpty() || state.wroteFile(bytes))
        return;
    const std::optional<Loss> loss =
        state.hasBase()
            ? lossBetween(DataFile::read(state.directory() + QStringLiteral("/base.ini")).bytes, bytes, true, false)
            : std::nullopt;
    if (loss) {
        result.loss = loss;
        result.lines << loss->describe();
        remember([&] { state.keepVersion(loss->before); });
    } else if (!copiesWaiting || !state.hasBase()) {
        remember([&] { state.setBase(bytes); });
    }
}

// A change of copy.ini from outside: what it was goes into the history, and what it is becomes
// the shared state, unless it lost many items.
void takeInChange(SyncState& state, const QByteArray& previous, const DataFile::Contents& file, Result& result) {
    result.changed = true;
    const bool exists = file.kind == DataFile::Kind::Regular;
    if (const std::optional<Loss> loss = lossBetween(previous, file.bytes, exists)) {
        result.loss = loss;
        result.lines << loss->describe();
        remember([&] { state.keepVersion(previous); });
        return;
    }
    remember([&] {
        if (!previous.isEmpty())
            state.keepVersion(previous);
        if (exists && !file.bytes.isEmpty())
            state.setBase(file.bytes);
    });
}

} // namespace

Result run(const Input& input, const DataFile::Contents& file) {
    Result result;
    const QString copyIniPath = input.folder + CopyIni::FileName;
    SyncState state(input.folder);
    // This machine's settings stay: another machine's are set aside.
    for (const QString& copy : ConflictCopies::find(input.folder, kSettingsIni))
        state.setAside(copy);

    if (file.kind != DataFile::Kind::Regular && file.kind != DataFile::Kind::Missing) {
        result.lines << DataFile::refusal(file.kind, copyIniPath);
        result.now = input.previous;
        result.nowIdentity = file.identity;
        return result;
    }
    const bool exists = file.kind == DataFile::Kind::Regular;
    const QStringList entries = ConflictCopies::find(input.folder, CopyIni::FileName);
    if (input.starting)
        takeInStart(state, input.atStart, !entries.isEmpty(), result);

    // What arrived under a conflict copy's name: only a regular text file is merged.
    QList<CopyMerge::Copy> copies;
    QStringList copyPaths;
    for (const QString& path : entries) {
        const QString name = QFileInfo(path).fileName();
        const DataFile::Contents contents = DataFile::read(path);
        QString refused;
        if (contents.kind != DataFile::Kind::Regular)
            refused = QStringLiteral("Set aside %1 unread: %2.").arg(name, unreadBecause(contents.kind));
        else if (!looksLikeText(contents.bytes))
            refused = QStringLiteral("Set aside %1 unmerged: it is not text.").arg(name);
        if (!refused.isEmpty()) {
            if (state.setAside(path).isEmpty())
                refused = QStringLiteral("Could not set aside %1; it was not merged.").arg(name);
            result.lines << refused;
            continue;
        }
        CopyMerge::Copy copy = CopyMerge::fromBytes(name, contents.bytes, input.folder);
        copy.isMine = state.wroteFile(contents.bytes);
        // No copy.ini beside the copy (removed, or not synced yet): nothing of it was deleted here.
        if (exists)
            copy.base = state.baseOf(copy.snapshot);
        copies.append(std::move(copy));
        copyPaths.append(path);
    }

    if (!copies.isEmpty()) {
        // A merge is no state the other side has yet: the shared state stays until one comes
        // from outside. The file is this machine's write, its values are not: they came from
        // the copies and the file.
        if (exists)
            state.keepVersion(file.bytes);
        const auto writtenHere = [&state](const QString& section, const QString& key, const QString& value) {
            return state.wroteValue(section, key, value);
        };
        // Merged onto the file as it is when saved: a save meanwhile (the user's) makes it again.
        QStringList lines;
        for (int attempt = 0;; ++attempt) {
            IniFile target(copyIniPath);
            const CopyMerge::Outcome outcome = CopyMerge::mergeAll(target.document(), copies, writtenHere);
            lines = outcome.lines;
            if (attempt >= 5) {
                target.apply(outcome.changes);
                break;
            }
            if (target.applyIfUnchanged(outcome.changes))
                break;
        }
        // Only once their items are in copy.ini do the copies go.
        for (const QString& path : std::as_const(copyPaths)) {
            if (state.setAside(path).isEmpty())
                throw WriteError(path);
        }
        const DataFile::Contents after = DataFile::read(copyIniPath);
        const QByteArray now = after.bytes;
        result.nowIdentity = after.identity;
        if (!state.hasBase())
            state.setBase(now);
        state.noteWritten(now, {});
        result.lines += lines;
        result.changed = true;
        result.now = now;
        return result;
    }

    result.now = file.bytes;
    result.nowIdentity = file.identity;
    if (!input.previousKnown) {
        // The window shows an older file than this one.
        result.changed = true;
        return result;
    }
    const bool changed = file.bytes != input.previous || (!exists && !input.previous.isEmpty());
    if (changed)
        takeInChange(state, input.previous, file, result);
    return result;
}

} // namespace SyncPass
