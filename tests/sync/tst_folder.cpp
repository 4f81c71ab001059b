// Saves that never clobber a newer file, conflict copies, the folder watch and the data folder move,
// on real files in temporary folders.

#include "SyncTestSupport.h"
#include "store/IniFile.h"
#include "sync/ConflictCopies.h"
#include "sync/DataFolderMove.h"
#include "sync/FolderSync.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a mismatch only where
// the expected bytes are not empty.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString S = QStringLiteral("ShortcutItems");

} // namespace

class FolderTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each row of a table. The variable must be set
    // before a test makes its FolderSync or SyncState, so that records kept by one row cannot
    // reach the next. Setting it anew also undoes the unusable path that one of the tests puts
    // there.
    void init() {
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("SNIPDOCK_STATE_DIR", m_state->path().toUtf8());
    }

    // A name counts only if it follows a known pattern and belongs to the given original. The last
    // five rows are near misses that must be left alone, since a file taken for a conflict copy is
    // merged and moved away.
    void conflictCopyNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("isConflict");
        QTest::newRow("Syncthing") << "copy.sync-conflict-20261215-101500-ABCDEF7.ini"
                                   << "copy.ini" << true;
        QTest::newRow("Syncthing, Settings.ini") << "Settings.sync-conflict-20261215-101500-ABCDEF7.ini"
                                                 << "Settings.ini" << true;
        QTest::newRow("Nextcloud") << "copy (conflicted copy 2026-12-15 101500).ini"
                                   << "copy.ini" << true;
        QTest::newRow("Nextcloud with user") << "copy (conflicted copy ann 2026-12-15 101500).ini"
                                             << "copy.ini" << true;
        QTest::newRow("Dropbox") << "copy (desk's conflicted copy 2026-12-15).ini"
                                 << "copy.ini" << true;
        QTest::newRow("Dropbox, numbered") << "copy (desk's conflicted copy 2026-12-15 (1)).ini"
                                           << "copy.ini" << true;
        QTest::newRow("the file itself") << "copy.ini"
                                         << "copy.ini" << false;
        QTest::newRow("another file's copy") << "Settings.sync-conflict-20261215-101500-ABCDEF7.ini"
                                             << "copy.ini" << false;
        QTest::newRow("a temporary file") << ".syncthing.copy.ini.tmp"
                                          << "copy.ini" << false;
        // A number in brackets alone is a copy made by hand; the words "conflicted copy" are what
        // the bracketed patterns need.
        QTest::newRow("a user's copy") << "copy (2).ini"
                                       << "copy.ini" << false;
        // The marker word is there, but the full date, time and device part is not, so the name is
        // refused.
        QTest::newRow("half a Syncthing name") << "copy.sync-conflict-2026.ini"
                                               << "copy.ini" << false;
    }

    void conflictCopyNames() {
        QFETCH(QString, name);
        QFETCH(QString, original);
        QFETCH(bool, isConflict);
        QCOMPARE(ConflictCopies::isConflictOf(name, original), isConflict);
    }

    // Another writer changes the file between our read and our save: its change stays, ours goes on top.
    void savesKeepAnotherWritersChange_data() {
        // The number picks the case of the switch in the test; the rows and the cases have to be
        // kept in step.
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("another object writes a key") << 0 << QStringList{"[ShortcutItems]", "A=a~~", "B=b~~", "X=x~~"};
        QTest::newRow("replaced by rename") << 1 << QStringList{"[ShortcutItems]", "A=a~~", "R=r~~", "X=x~~"};
        // The size stays the same here, so a check of the file size alone would miss the change
        // and write the old A back.
        QTest::newRow("written in place, same size") << 2 << QStringList{"[ShortcutItems]", "A=q~~", "X=x~~"};
        // The stale object still knows A, but the deletion stands: only the key being saved goes
        // into the new file, under a section header made again.
        QTest::newRow("removed") << 3 << QStringList{"[ShortcutItems]", "X=x~~"};
    }

    void savesKeepAnotherWritersChange() {
        QFETCH(int, meanwhile);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(path, "[ShortcutItems]\nA=a~~\n");
        IniFile ours(path);
        switch (meanwhile) {
        case 0:
            IniFile(path).writeString(S, QStringLiteral("B"), QStringLiteral("b~~"));
            break;
        case 1:
            replaceByRename(path, "[ShortcutItems]\nA=a~~\nR=r~~\n");
            break;
        case 2: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(18);
            file.write("q");
            break;
        }
        case 3:
            QVERIFY(QFile::remove(path));
            break;
        }
        ours.writeString(S, QStringLiteral("X"), QStringLiteral("x~~"));
        QCOMPARE(IniFile(path).lines(), expected);
        QCOMPARE(ours.lines(), expected); // reads see the file as saved
    }

    // A batch's writes are applied again as a whole; a failed one leaves nothing half done.
    void batchesKeepAnotherWritersChange() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(path, "[ShortcutItems]\nA=a~~\nB=b~~\n");
        IniFile ours(path);
        IniFile::Batch batch(ours);
        ours.writeString(S, QStringLiteral("X"), QStringLiteral("x~~"));
        ours.deleteKey(S, QStringLiteral("A"));
        replaceByRename(path, "[ShortcutItems]\nA=a~~\nB=changed~~\nY=y~~\n");
        batch.commit();
        QCOMPARE(IniFile(path).lines(), (QStringList{"[ShortcutItems]", "B=changed~~", "Y=y~~", "X=x~~"}));
    }

    // Seeded: several writers, each made at some point and kept for a while, write and delete keys
    // in turn while the others' objects go stale; every write ever made is in the file at the end.
    void staleWritersLoseNothing() {
        // An unset, non-numeric or negative variable gives the default of 20 runs; a larger number
        // makes a longer soak.
        const int runs = qEnvironmentVariableIntValue("SNIPDOCK_SYNC_RUNS") > 0
                             ? qEnvironmentVariableIntValue("SNIPDOCK_SYNC_RUNS")
                             : 20;
        for (int run = 0; run < runs; ++run) {
            // The seed depends on the run number alone (1, 7920, 15839 and so on), so a failing
            // run fails the same way again.
            std::mt19937 random(static_cast<unsigned>(run) * 7919U + 1U);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("copy.ini"));
            // Holds what the file should contain after each step. The writers share nothing with
            // it or with each other but the file.
            QMap<QString, QString> model;
            std::unique_ptr<IniFile> writers[3];
            for (int step = 0; step < 60; ++step) {
                auto& writer = writers[random() % 3];
                // 0 replaces the writer with a fresh one, 1 and 2 write a key, 3 deletes one. A
                // slot still empty gets its writer first, whatever was drawn.
                const int action = static_cast<int>(random() % 4);
                const QString key = QStringLiteral("K%1").arg(random() % 8);
                if (!writer || action == 0) {
                    writer = std::make_unique<IniFile>(path);
                    continue;
                }
                if (action == 3) {
                    // The key may well be absent; that has to be harmless in the file, as it is in
                    // the model.
                    writer->deleteKey(S, key);
                    model.remove(key);
                } else {
                    // The step number makes each value unique within a run, so an old value
                    // brought back by a stale writer cannot pass for the right one.
                    const QString value = QStringLiteral("v%1").arg(step);
                    writer->writeString(S, key, value);
                    model.insert(key, value);
                }
                const IniFile now(path);
                // The file keeps keys in the order they were added while QMap returns them sorted,
                // hence the sort before comparing.
                QStringList keys = now.sectionKeys(S);
                keys.sort();
                QCOMPARE(keys, model.keys());
                for (const QString& k : model.keys())
                    QCOMPARE(now.readString(S, k), model.value(k));
            }
        }
    }

    // A conflict copy appears: its items are merged into copy.ini, the copy goes to the backup
    // folder, and the window is told in one line.
    void watchMergesConflictCopies() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(copyIni, "[ShortcutItems]\nZ=z~~\n");
        FolderSync sync;
        sync.setSettleTime(50);
        QSignalSpy changed(&sync, &FolderSync::changedOutside);
        sync.setFolder(dir.path());
        QCOMPARE(changed.count(), 0);

        // This machine adds X and changes Z; the other machine's version (Y, Z changed) loses the race.
        IniFile(copyIni).writeString(S, QStringLiteral("X"), QStringLiteral("x~~"));
        IniFile(copyIni).writeString(S, QStringLiteral("Z"), QStringLiteral("mine~~"));
        const QString conflict = dir.filePath(QStringLiteral("copy.sync-conflict-20261215-101500-ABCDEF7.ini"));
        writeFile(conflict, "[ShortcutItems]\nZ=theirs~~\nY=y~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
        QCOMPARE(changed.at(0).at(0).toStringList(),
                 QStringList{"Merged copy.sync-conflict-20261215-101500-ABCDEF7.ini: added \"Y\"; both versions "
                             "kept, the other as \"Z (2)\"."});
        QCOMPARE(IniFile(copyIni).lines(),
                 (QStringList{"[ShortcutItems]", "Z=mine~~", "X=x~~", "Y=y~~", "Z (2)=theirs~~"}));
        QVERIFY(!QFile::exists(conflict));
        const SyncState state(dir.path());
        QVERIFY(QFile::exists(state.backupDirectory() + "/copy.sync-conflict-20261215-101500-ABCDEF7.ini"));

        // A change from outside (replace by rename) is told with no merge line; our own write is not.
        replaceByRename(copyIni, "[ShortcutItems]\nZ=mine~~\nX=x~~\nY=y2~~\nZ (2)=theirs~~\nW=w~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 5000);
        QCOMPARE(changed.at(1).at(0).toStringList(), QStringList());
        IniFile(copyIni).writeString(S, QStringLiteral("V"), QStringLiteral("v~~"));
        QTest::qWait(300);
        QCOMPARE(changed.count(), 2);

        // The next conflict was made from what was shared last (it has Y's change): W removed
        // there, V unknown there.
        writeFile(dir.filePath(QStringLiteral("copy (conflicted copy 2026-12-15 101500).ini")),
                  "[ShortcutItems]\nZ=mine~~\nX=x~~\nY=y2~~\nZ (2)=theirs~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 3, 5000);
        QCOMPARE(IniFile(copyIni).lines(),
                 (QStringList{"[ShortcutItems]", "Z=mine~~", "X=x~~", "Y=y2~~", "Z (2)=theirs~~", "V=v~~"}));
    }

    // Only the file as this machine last wrote it is the echo of its own save: back as it was written
    // before, or as first seen, it was changed by someone else.
    void onlyTheLatestOwnWriteIsAnEcho_data() {
        // The version is an index into the list built in the test: 0 holds only A, 1 adds B, 2
        // adds B and C.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("toldAsOutside");
        QTest::newRow("the latest own write") << 2 << false;
        QTest::newRow("an earlier own write") << 1 << true;
        QTest::newRow("the file as first seen") << 0 << true;
    }

    void onlyTheLatestOwnWriteIsAnEcho() {
        QFETCH(int, version);
        QFETCH(bool, toldAsOutside);
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        // Enough items that going back takes only a small share of them (a large share gone at
        // once would be told as a loss).
        writeFile(copyIni, "[ShortcutItems]\nA=a~~\nD=d~~\nE=e~~\nF=f~~\nG=g~~\nH=h~~\nI=i~~\nJ=j~~\n");
        FolderSync sync;
        QSignalSpy changed(&sync, &FolderSync::changedOutside);
        sync.setFolder(dir.path());
        QList<QByteArray> versions{read(copyIni)};
        IniFile(copyIni).writeString(S, QStringLiteral("B"), QStringLiteral("b~~"));
        versions << read(copyIni);
        IniFile(copyIni).writeString(S, QStringLiteral("C"), QStringLiteral("c~~"));
        versions << read(copyIni);

        replaceByRename(copyIni, versions.at(version));
        QCOMPARE(sync.check(), QStringList());
        QCOMPARE(changed.count(), toldAsOutside ? 1 : 0);
    }

    // What this machine wrote is kept as the file's digest and the values its saves changed: a
    // save of one item in a large file adds a few bytes, not the whole file's values.
    void whatIsWrittenHereGrowsWithTheChanges() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        QByteArray bytes = "[ShortcutItems]\n";
        for (int i = 0; i < 20000; ++i)
            bytes += "Item " + QByteArray::number(i) + "=a stock answer of some length~~\n";
        writeFile(copyIni, bytes);
        FolderSync sync;
        sync.setFolder(dir.path());
        sync.check();
        IniFile(copyIni).writeString(S, QStringLiteral("Item 7"), QStringLiteral("changed here~~"));
        IniFile(copyIni).writeString(S, QStringLiteral("New"), QStringLiteral("new here~~"));
        sync.check(); // after the notes of both saves
        const SyncState state(dir.path());
        QVERIFY(state.wroteValue(S, QStringLiteral("Item 7"), QStringLiteral("changed here~~")));
        QVERIFY(state.wroteValue(S, QStringLiteral("new"), QStringLiteral("new here~~")));
        QVERIFY(!state.wroteValue(S, QStringLiteral("Item 8"), QStringLiteral("a stock answer of some length~~")));
        QVERIFY(state.wroteFile(read(copyIni)));
        const qint64 size = QFileInfo(state.directory() + QStringLiteral("/written.json")).size();
        QVERIFY2(size < 2048, qPrintable(QString::number(size)));
    }

    // The state folder cannot be made (a file is in its way): a save here is still no news.
    void ownWriteIsNoNewsWithoutAStateFolder() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(copyIni, "[ShortcutItems]\nA=a~~\n");
        const QString blocker = m_state->filePath(QStringLiteral("file"));
        writeFile(blocker, "");
        qputenv("SNIPDOCK_STATE_DIR", (blocker + QStringLiteral("/state")).toUtf8());
        FolderSync sync;
        QSignalSpy changed(&sync, &FolderSync::changedOutside);
        sync.setFolder(dir.path());
        IniFile(copyIni).writeString(S, QStringLiteral("B"), QStringLiteral("b~~"));
        QCOMPARE(sync.check(), QStringList());
        QCOMPARE(changed.count(), 0);
    }

    // A conflict copy with no copy.ini beside it gives all its items, none counted as deleted here.
    void conflictCopyWithoutTheFile() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(copyIni, "[ShortcutItems]\nA=a~~\nB=b~~\n");
        FolderSync sync;
        sync.setFolder(dir.path()); // the base holds A and B
        QVERIFY(QFile::remove(copyIni));
        writeFile(dir.filePath(QStringLiteral("copy (desk's conflicted copy 2026-12-15).ini")),
                  "[ShortcutItems]\nA=a~~\nB=b~~\nC=c~~\n");
        QCOMPARE(sync.check(), QStringList{"Merged copy (desk's conflicted copy 2026-12-15).ini: 3 items added."});
        QCOMPARE(IniFile(copyIni).lines(), (QStringList{"[ShortcutItems]", "A=a~~", "B=b~~", "C=c~~"}));
    }

    void dataFolderMoveMergesWithTheFolderThere() {
        QTemporaryDir from;
        QTemporaryDir to;
        writeFile(from.filePath("copy.ini"), "[Placement]\nTop=1\n[ShortcutItems]\nA=a~~\nB=mine~~\n");
        writeFile(from.filePath("Settings.ini"), "[Alert]\nX=1\n");
        writeFile(to.filePath("copy.ini"), "[Placement]\nTop=2\n[ShortcutItems]\nB=theirs~~\nC=c~~\n");
        bool oldFilesThereAtSwitch = false;
        const QString line = DataFolderMove::move(from.path(), to.path(), [&] {
            oldFilesThereAtSwitch =
                QFile::exists(from.filePath("copy.ini")) && QFile::exists(to.filePath("Settings.ini"));
        });
        QVERIFY(oldFilesThereAtSwitch);
        QCOMPARE(line,
                 QStringLiteral("Data moved to %1. Merged with the copy.ini there: added \"A\"; both versions kept, "
                                "the other as \"B (2)\".")
                     .arg(QDir::cleanPath(to.path())));
        QCOMPARE(
            IniFile(to.filePath("copy.ini")).lines(),
            (QStringList{"[Placement]", "Top=2", "[ShortcutItems]", "B=theirs~~", "C=c~~", "A=a~~", "B (2)=mine~~"}));
        QCOMPARE(read(to.filePath("Settings.ini")), QByteArray("[Alert]\nX=1\n"));
        QVERIFY(!QFile::exists(from.filePath("copy.ini")));
        QVERIFY(!QFile::exists(from.filePath("Settings.ini")));
    }

    // A failure before the switch leaves the old folder whole.
    void dataFolderMoveThatFailsKeepsTheOldFolder() {
        QTemporaryDir from;
        writeFile(from.filePath("copy.ini"), "[ShortcutItems]\nA=a~~\n");
        bool switched = false;
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            DataFolderMove::move(from.path(), QStringLiteral("/proc/no-such-folder"), [&] { switched = true; }));
        QVERIFY(!switched);
        QCOMPARE(read(from.filePath("copy.ini")), QByteArray("[ShortcutItems]\nA=a~~\n"));
    }

private:
    // The state folder of the current test or row. Replacing the pointer in init() deletes the
    // previous folder, and the last one goes with the test object.
    std::unique_ptr<QTemporaryDir> m_state;
};

// Supplies main() with a QCoreApplication: no display is needed, yet there is an event loop for
// the tests that wait on the watch.
QTEST_GUILESS_MAIN(FolderTests)
#include "tst_folder.moc"
