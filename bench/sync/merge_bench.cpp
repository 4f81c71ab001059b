// A conflict copy of copy.ini merged at 1k, 10k and 100k items: the merge itself (each item
// against the shared state, the changes written in one save) and a whole look at the folder (the
// state folder's work and setting the copy aside included), against the floor of parsing both
// files. Prints "figure <name> <value> <unit> floor <value> ratio <value>"; never fails on a time.
#include "BenchFigures.h"
#include "store/DataFile.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "sync/CopyMerge.h"
#include "sync/IniSnapshot.h"
#include "sync/SyncPass.h"
#include "sync/SyncState.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

volatile qsizetype g_sink = 0; // keeps results alive so the work is not optimised away

// copy.ini with `count` items (half shortcuts, half reminders); `changed` of every hundred items
// get another text, and `added` items per hundred are new.
QByteArray buildFile(int count, int changed, int added) {
    QByteArray bytes = "[User]\r\nUsername=bench\r\n[Placement]\r\nTop=127\r\n[ShortcutItems]\r\n";
    const auto text = [changed](int i) {
        return i % 100 < changed ? QStringLiteral("Changed answer %1 on the other machine").arg(i)
                                 : QStringLiteral("Stock answer %1\r\nwith a second line of text").arg(i);
    };
    const int extra = count / 100 * added;
    for (int i = 0; i < count / 2 + extra / 2; ++i) {
        const QString name =
            i < count / 2 ? QStringLiteral("Shortcut number %1").arg(i) : QStringLiteral("New shortcut %1").arg(i);
        bytes += (name + u'=' + ItemValue::composeShortcut(text(i)) + QStringLiteral("\r\n")).toUtf8();
    }
    bytes += "[Reminder]\r\n";
    for (int i = 0; i < count / 2 + extra / 2; ++i) {
        const QString name =
            i < count / 2 ? QStringLiteral("Reminder number %1").arg(i) : QStringLiteral("New reminder %1").arg(i);
        bytes += (name + u'=' + ItemValue::composeReminder(text(i), QStringLiteral("12/15/2026 9:00:00 AM"), {}) +
                  QStringLiteral("\r\n"))
                     .toUtf8();
    }
    return bytes;
}

// The median of `runs` timings of body, each after setup (not timed), after one run to warm up.
template <typename Setup, typename Body> double medianAfter(int runs, Setup&& setup, Body&& body) {
    setup();
    body();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        setup();
        const double start = cpuMs();
        body();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir state;
    qputenv("SNIPDOCK_STATE_DIR", state.path().toUtf8());
    for (const int count : {1000, 10000, 100000}) {
        const int runs = count >= 100000 ? 3 : 7;
        const QByteArray shared = buildFile(count, 0, 0);
        const QByteArray other = buildFile(count, 5, 5); // 5% changed, 5% added there
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        const QString conflict = dir.filePath(QStringLiteral("copy.sync-conflict-20261215-101500-ABCDEF7.ini"));
        write(copyIni, shared);
        write(conflict, other);

        const double floor = medianAfter(
            runs, [] {},
            [&] {
                g_sink = g_sink + IniSnapshot::read(copyIni).itemCount() + IniSnapshot::read(conflict).itemCount();
            });

        // The merge: the copy against the shared state, item by item, saved in one go.
        const IniSnapshot base = IniSnapshot::read(copyIni);
        const double merge = medianAfter(
            runs, [&] { write(copyIni, shared); },
            [&] {
                CopyMerge::Copy copy = CopyMerge::fromBytes(QStringLiteral("copy"), DataFile::read(conflict).bytes, {});
                copy.base = base;
                IniFile file(copyIni);
                const CopyMerge::Outcome outcome = CopyMerge::mergeAll(file.document(), {copy}, {});
                file.applyIfUnchanged(outcome.changes);
                g_sink = g_sink + outcome.changes.size();
            });

        // A whole look at the folder, as the watch has it: the state folder's work included.
        SyncState(dir.path()).setBase(shared);
        const auto setup = [&] {
            write(copyIni, shared);
            write(conflict, other);
        };
        const double look = medianAfter(runs, setup, [&] {
            SyncPass::Input input;
            input.folder = dir.path() + u'/';
            input.previous = shared;
            input.previousKnown = true;
            const SyncPass::Result result = SyncPass::run(input, DataFile::read(copyIni));
            g_sink = g_sink + result.lines.size();
        });

        const QByteArray size = QByteArray::number(count / 1000) + "k";
        figure(("merge_" + size).constData(), merge, "ms", floor);
        figure(("merge_look_" + size).constData(), look, "ms", floor);
        figure(("merge_per_item_" + size).constData(), merge * 1e6 / count, "ns", floor * 1e6 / count);
    }
    return 0;
}
