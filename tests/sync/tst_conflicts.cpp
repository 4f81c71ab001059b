// Conflict copies as a sync engine leaves them, on real files: several from one state arriving
// together or one after another, copies that look emptied or cut short, and copies of every
// machine's edits in random order against a plain model.

#include "SyncTestSupport.h"
#include "store/IniFile.h"
#include "sync/FolderSync.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString S = QStringLiteral("ShortcutItems");

QString conflictName(int n) {
    return QStringLiteral("copy.sync-conflict-20261215-%1-DEVICE%2.ini").arg(101500 + n).arg(n % 10);
}

using Items = QMap<QString, QString>; // name -> value, in [ShortcutItems]

QByteArray fileOf(const Items& items) {
    QByteArray bytes = "[User]\nUsername=ann\n[ShortcutItems]\n";
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        bytes += (it.key() + u'=' + it.value() + u'\n').toUtf8();
    return bytes;
}

Items itemsOf(const QString& path) {
    const IniFile file(path);
    Items items;
    for (const QString& key : file.sectionKeys(S))
        items.insert(key, file.readString(S, key));
    return items;
}

// The values held under a name or under a second version's name "name (n)".
QStringList valuesOf(const Items& items, const QString& name) {
    QStringList values;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.key() == name || (it.key().startsWith(name + QStringLiteral(" (")) && it.key().endsWith(u')')))
            values << it.value();
    }
    return values;
}

} // namespace

class ConflictTests : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_state;

private Q_SLOTS:
    void init() {
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("SNIPDOCK_STATE_DIR", m_state->path().toUtf8());
    }

    // N copies made from one state, each adding an item and changing another: every addition and
    // every change stays, whether they come together or one after another.
    void copiesFromOneStateLoseNothing_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("together");
        QTest::newRow("2 together") << 2 << true;
        QTest::newRow("2, one after the other") << 2 << false;
        QTest::newRow("3 together") << 3 << true;
        QTest::newRow("3, one after the other") << 3 << false;
        QTest::newRow("50 together") << 50 << true;
        QTest::newRow("50, one after the other") << 50 << false;
    }
    void copiesFromOneStateLoseNothing() {
        QFETCH(int, copies);
        QFETCH(bool, together);
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        Items state;
        for (int i = 0; i < copies; ++i)
            state.insert(QStringLiteral("Item %1").arg(i), QStringLiteral("old %1~~").arg(i));
        writeFile(copyIni, fileOf(state));
        FolderSync sync;
        sync.setFolder(dir.path());
        QCOMPARE(sync.check(), QStringList());

        QStringList lines;
        for (int i = 0; i < copies; ++i) {
            Items made = state;
            made.insert(QStringLiteral("From %1").arg(i), QStringLiteral("added by %1~~").arg(i));
            made.insert(QStringLiteral("Item %1").arg(i), QStringLiteral("changed by %1~~").arg(i));
            writeFile(dir.filePath(conflictName(i)), fileOf(made));
            if (!together)
                lines += sync.check();
        }
        if (together)
            lines = sync.check();

        const Items merged = itemsOf(copyIni);
        QCOMPARE(merged.size(), 2 * copies);
        for (int i = 0; i < copies; ++i) {
            QCOMPARE(merged.value(QStringLiteral("From %1").arg(i)), QStringLiteral("added by %1~~").arg(i));
            QCOMPARE(merged.value(QStringLiteral("Item %1").arg(i)), QStringLiteral("changed by %1~~").arg(i));
        }
        QCOMPARE(lines.size(), copies);
        QCOMPARE(lines.first(),
                 QStringLiteral("Merged %1: added \"From 0\"; updated \"Item 0\".").arg(conflictName(0)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"copy.ini"});
    }

    // A copy that looks emptied or cut short removes nothing: what it adds and changes is merged,
    // what it lacks is kept, and the line says so.
    void suspectCopiesRemoveNothing_data() {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<QStringList>("expected"); // [ShortcutItems] afterwards
        QTest::addColumn<QString>("line");
        QByteArray head = "[User]\nUsername=ann\n[ShortcutItems]\n";
        QByteArray forty;
        for (int i = 0; i < 40; ++i)
            forty += "K" + QByteArray::number(i) + "=v~~\n";
        QTest::newRow("empty file") << QByteArray() << QStringList()
                                    << QString("Merged %1: kept 40 items that %1 lacks.");
        QTest::newRow("no item section") << QByteArray("[User]\nUsername=bob\n") << QStringList()
                                         << QString("Merged %1: kept 40 items that %1 lacks.");
        QTest::newRow("cut short in mid-line") << head + forty.left(forty.indexOf("K20=") + 2) << QStringList()
                                               << QString("Merged %1: kept 20 items that %1 lacks.");
        QTest::newRow("cut short, with an addition and a change before the cut")
            << head + "New=n~~\nK0=changed~~\n" +
                   forty.mid(forty.indexOf("K1="), forty.indexOf("K5=") + 3 - forty.indexOf("K1="))
            << QStringList{"K0=changed~~", "New=n~~"}
            << QString("Merged %1: added \"New\"; updated \"K0\"; kept 34 items that %1 lacks.");
        QTest::newRow("whole, but 30 of 40 items gone") << head + forty.left(forty.indexOf("K10=")) << QStringList()
                                                        << QString("Merged %1: kept 30 items that %1 lacks.");
        QTest::newRow("whole, 2 of 40 gone: removed")
            << head + forty.left(forty.indexOf("K38=")) << QStringList{"-K38", "-K39"}
            << QString("Merged %1: 2 items removed.");
    }
    void suspectCopiesRemoveNothing() {
        QFETCH(QByteArray, copy);
        QFETCH(QStringList, expected);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        Items before;
        for (int i = 0; i < 40; ++i)
            before.insert(QStringLiteral("K%1").arg(i), QStringLiteral("v~~"));
        writeFile(copyIni, fileOf(before));
        FolderSync sync;
        sync.setFolder(dir.path());
        QCOMPARE(sync.check(), QStringList());
        writeFile(dir.filePath(conflictName(1)), copy);
        QCOMPARE(sync.check(), QStringList{line.arg(conflictName(1))});

        // Every item of before stays, but those the table removes; the changes are taken.
        Items wanted = before;
        for (const QString& change : expected) {
            if (change.startsWith(u'-'))
                wanted.remove(change.mid(1));
            else
                wanted.insert(change.section(u'=', 0, 0), change.section(u'=', 1));
        }
        QCOMPARE(itemsOf(copyIni), wanted);
    }

    // What cannot be an INI text is set aside without a merge.
    void randomBytesAreSetAside() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(copyIni, "[ShortcutItems]\nA=a~~\n");
        FolderSync sync;
        sync.setFolder(dir.path());
        QRandomGenerator random(7);
        for (const int size : {16, 4096, 1 << 20}) {
            QByteArray junk(size, '\0');
            for (char& c : junk)
                c = static_cast<char>(random.bounded(256));
            writeFile(dir.filePath(conflictName(size % 7)), junk);
            QCOMPARE(sync.check(),
                     QStringList{QStringLiteral("Set aside %1 unmerged: it is not text.").arg(conflictName(size % 7))});
            QCOMPARE(IniFile(copyIni).lines(), (QStringList{"[ShortcutItems]", "A=a~~"}));
        }
    }

    // After the shared state moved on (a change from outside), a copy made from the state before
    // it is merged against that one: what came since is not taken for its deletions.
    void aLateCopyIsMergedAgainstTheStateItWasMadeFrom() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        Items first{{"A", "a~~"}, {"B", "b~~"}};
        writeFile(copyIni, fileOf(first));
        FolderSync sync;
        sync.setFolder(dir.path());
        QCOMPARE(sync.check(), QStringList());
        Items second = first;
        second.insert("C", "c~~");
        second.insert("D", "d~~");
        replaceByRename(copyIni, fileOf(second)); // another machine's, shared by both now
        QCOMPARE(sync.check(), QStringList());
        Items late = first; // a machine that was away: made from the first state
        late.insert("L", "late~~");
        late.insert("A", "a, later~~");
        writeFile(dir.filePath(conflictName(1)), fileOf(late));
        QCOMPARE(sync.check(),
                 QStringList{QStringLiteral("Merged %1: added \"L\"; updated \"A\".").arg(conflictName(1))});
        QCOMPARE(itemsOf(copyIni),
                 (Items{{"A", "a, later~~"}, {"B", "b~~"}, {"C", "c~~"}, {"D", "d~~"}, {"L", "late~~"}}));
    }

    // Seeded: N machines edit from one shared state while this one edits too; another machine's
    // version takes copy.ini's name (this one's becomes a copy) and the others' copies arrive in
    // random order and groups. Every item added anywhere and every value anyone gave an item is
    // there at the end, and every item nobody touched is as it was.
    void machinesEditsArriveInAnyOrder() {
        const int runs = qEnvironmentVariableIntValue("SNIPDOCK_SYNC_RUNS") > 0
                             ? qEnvironmentVariableIntValue("SNIPDOCK_SYNC_RUNS")
                             : 40;
        for (int run = 0; run < runs; ++run) {
            QRandomGenerator random(static_cast<quint32>(run) * 2654435761U + 1U);
            QTemporaryDir dir;
            QTemporaryDir state;
            qputenv("SNIPDOCK_STATE_DIR", state.path().toUtf8());
            const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
            Items shared;
            const int items = 4 + random.bounded(30);
            for (int i = 0; i < items; ++i)
                shared.insert(QStringLiteral("Item %1").arg(i), QStringLiteral("shared %1~~").arg(i));
            writeFile(copyIni, fileOf(shared));
            FolderSync sync;
            sync.setFolder(dir.path());
            QCOMPARE(sync.check(), QStringList());

            // Each machine's edits: a few changes, additions and (at most one) deletion.
            const int machines = 2 + random.bounded(5);
            QList<Items> versions;
            QMap<QString, QSet<QString>> given; // item -> every value some machine gave it
            QSet<QString> touched;
            for (int m = 0; m <= machines; ++m) { // 0 is this machine
                Items version = shared;
                const int edits = 1 + random.bounded(4);
                for (int e = 0; e < edits; ++e) {
                    const QString item = QStringLiteral("Item %1").arg(random.bounded(items));
                    const int what = random.bounded(6);
                    if (what == 0 && e == 0) {
                        version.remove(item);
                        touched.insert(item);
                    } else if (what < 3) {
                        version.insert(QStringLiteral("New %1.%2").arg(m).arg(e), QStringLiteral("from %1~~").arg(m));
                    } else if (version.contains(item)) {
                        version.insert(item, QStringLiteral("machine %1 edit %2~~").arg(m).arg(e));
                        touched.insert(item);
                    }
                }
                // What the machine has last is what it gave.
                for (auto it = version.cbegin(); it != version.cend(); ++it) {
                    if (shared.value(it.key()) != it.value())
                        given[it.key()].insert(it.value());
                }
                versions << version;
            }
            // This machine saves its edits, as the window does.
            {
                IniFile mine(copyIni);
                QList<IniFile::Edit> edits;
                for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
                    if (!versions.first().contains(it.key()))
                        edits.append({S, it.key(), std::nullopt});
                }
                for (auto it = versions.first().cbegin(); it != versions.first().cend(); ++it) {
                    if (shared.value(it.key()) != it.value())
                        edits.append({S, it.key(), it.value()});
                }
                mine.apply(edits);
            }
            // One machine's version wins the name; this one's becomes a copy, with the others'.
            const int winner = 1 + random.bounded(machines);
            QList<QByteArray> pending{fileOf(versions.first())};
            for (int m = 1; m <= machines; ++m) {
                if (m != winner)
                    pending.insert(random.bounded(pending.size() + 1), fileOf(versions.at(m)));
            }
            int name = 0;
            replaceByRename(copyIni, fileOf(versions.at(winner)));
            while (!pending.isEmpty()) {
                const int group = 1 + random.bounded(static_cast<int>(pending.size()));
                for (int g = 0; g < group; ++g)
                    writeFile(dir.filePath(conflictName(++name)), pending.takeFirst());
                sync.check();
            }

            const Items merged = itemsOf(copyIni);
            for (auto it = given.cbegin(); it != given.cend(); ++it) {
                for (const QString& value : it.value())
                    QVERIFY2(valuesOf(merged, it.key()).contains(value),
                             qPrintable(QStringLiteral("run %1: %2 lost its value %3").arg(run).arg(it.key(), value)));
            }
            for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
                if (!touched.contains(it.key()))
                    QVERIFY2(merged.value(it.key()) == it.value(),
                             qPrintable(QStringLiteral("run %1: %2 changed").arg(run).arg(it.key())));
            }
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"copy.ini"});
        }
    }

    // Before each merge copy.ini as it was goes into the history: the last 20, the user's alone.
    void historyKeepsTheLastVersions() {
        QTemporaryDir dir;
        const QString copyIni = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(copyIni, fileOf({{"A", "0~~"}}));
        FolderSync sync;
        sync.setFolder(dir.path());
        sync.check();
        for (int i = 1; i <= 25; ++i) {
            writeFile(dir.filePath(conflictName(i)), fileOf({{"A", "0~~"}, {QStringLiteral("N%1").arg(i), "n~~"}}));
            sync.check();
        }
        const QList<SyncState::Version> versions = SyncState(dir.path()).versions();
        QCOMPARE(versions.size(), SyncState::KeptVersions);
        // Newest first: the file before the last merge held N1 to N24.
        QCOMPARE(IniFile(versions.first().path).sectionKeys(S).size(), 25);
        QCOMPARE(IniFile(versions.last().path).sectionKeys(S).size(), 6);
        for (const SyncState::Version& version : versions) {
            QFileInfo info(version.path);
            QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
        }
    }
};

QTEST_GUILESS_MAIN(ConflictTests)
#include "tst_conflicts.moc"
