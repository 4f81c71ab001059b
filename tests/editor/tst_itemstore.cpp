// The one door to copy.ini without a window: the item editor's store operations against the exact
// lines they leave, all or nothing; the reads the window takes from one version of the file; and
// another machine's version of an item being edited.

#include "../TestFiles.h"
#include "editor/ItemStore.h"
#include "platform/Errors.h"
#include "store/AppDir.h"
#include "store/SaveNotice.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Editor = ItemEditor;
using Op = Editor::StoreOp;

// The date format the due texts are written in, as the file records it.
const QByteArray kFormat = "[Snipdock]\nDueFormat=M/d/yyyy h:mm:ss AP\nDueLocale=en_US\n";
const QByteArray kFile = "[User]\nUsername=someone\n"
                         "[Shortcut]\nCount=2\nDeleted=4\n"
                         "[ShortcutItems]\nAlpha=First~~\nbeta=Second~~\n"
                         "[Reminder]\nCall=Ring Bob~3/2/2026 9:00:00 AM~\n" +
                         kFormat;

Editor::ItemWrite shortcut(const QString& name, const QString& text) {
    Editor::ItemWrite item;
    item.section = CopyIni::ShortcutItemsSection;
    item.key = name;
    item.text = text;
    return item;
}

Editor::ItemWrite reminder(const QString& name, const QString& text, const QString& due) {
    Editor::ItemWrite item;
    item.section = CopyIni::ReminderSection;
    item.key = name;
    item.text = text;
    item.expireChecked = true;
    item.pendingDue = due;
    return item;
}

Op write(const Editor::ItemWrite& item) {
    Op op;
    op.kind = Op::Kind::WriteItem;
    op.item = item;
    return op;
}

Op remove(const QString& section, const QString& key) {
    Op op;
    op.kind = Op::Kind::RemoveItem;
    op.section = section;
    op.key = key;
    return op;
}

Op restore(const QString& section, const QString& key, const QString& value) {
    Op op;
    op.kind = Op::Kind::RestoreItem;
    op.section = section;
    op.key = key;
    op.value = value;
    return op;
}

Op restoreCount(const std::optional<QString>& count) {
    Op op;
    op.kind = Op::Kind::RestoreCount;
    op.value = count.value_or(QString());
    op.remove = !count;
    return op;
}

Op countDeletion() {
    Op op;
    op.kind = Op::Kind::CountDeletion;
    return op;
}

} // namespace

Q_DECLARE_METATYPE(QList<ItemEditor::StoreOp>)

class ItemStoreTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("copy.ini")); }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { writeBytes(path(), kFile); }

    void operationsLeaveExactlyTheseLines_data() {
        QTest::addColumn<QList<Op>>("ops");
        QTest::addColumn<QByteArray>("file"); // empty: as it was, and the operations throw

        const QByteArray head = "[User]\nUsername=someone\n[Shortcut]\nCount=2\n";
        QTest::newRow("a new shortcut goes at the end of its section")
            << QList<Op>{write(shortcut("Greeting", "Hello\nthere"))}
            << head +
                   "Deleted=4\n[ShortcutItems]\nAlpha=First~~\nbeta=Second~~\nGreeting=Hello^there~~\n"
                   "[Reminder]\nCall=Ring Bob~3/2/2026 9:00:00 AM~\n" +
                   kFormat;
        QTest::newRow("a stored item is replaced where it is")
            << QList<Op>{write(reminder("Call", "Ring Ann", "3/3/2026 10:00:00 AM"))}
            << head +
                   "Deleted=4\n[ShortcutItems]\nAlpha=First~~\nbeta=Second~~\n"
                   "[Reminder]\nCall=Ring Ann~3/3/2026 10:00:00 AM~\n" +
                   kFormat;
        QTest::newRow("moved to the other list: written there, removed here")
            << QList<Op>{write(reminder("beta", "Second", "3/4/2026 8:00:00 AM")),
                         remove(CopyIni::ShortcutItemsSection, "beta")}
            << head +
                   "Deleted=4\n[ShortcutItems]\nAlpha=First~~\n"
                   "[Reminder]\nCall=Ring Bob~3/2/2026 9:00:00 AM~\nbeta=Second~3/4/2026 8:00:00 AM~\n" +
                   kFormat;
        QTest::newRow("a deleted shortcut is counted")
            << QList<Op>{remove(CopyIni::ShortcutItemsSection, "Alpha"), countDeletion()}
            << head +
                   "Deleted=5\n[ShortcutItems]\nbeta=Second~~\n"
                   "[Reminder]\nCall=Ring Bob~3/2/2026 9:00:00 AM~\n" +
                   kFormat;
        // Undo of a delete: the line exactly as it was stored (not composed again), the count back.
        QTest::newRow("a deleted line put back, the count as it was")
            << QList<Op>{restore(CopyIni::ReminderSection, "Gym", "Go~3/2/2026 7:00:00 AM~Daily~Monday~Friday~"),
                         restoreCount(QStringLiteral("3"))}
            << head +
                   "Deleted=3\n[ShortcutItems]\nAlpha=First~~\nbeta=Second~~\n"
                   "[Reminder]\nCall=Ring Bob~3/2/2026 9:00:00 AM~\nGym=Go~3/2/2026 7:00:00 AM~Daily~Monday~Friday~\n" +
                   kFormat;
        QTest::newRow("a count that was not there is taken out again")
            << QList<Op>{restore(CopyIni::ShortcutItemsSection, "Gamma", "x^y~~"), restoreCount(std::nullopt)}
            << head +
                   "[ShortcutItems]\nAlpha=First~~\nbeta=Second~~\nGamma=x^y~~\n"
                   "[Reminder]\nCall=Ring Bob~3/2/2026 9:00:00 AM~\n" +
                   kFormat;
        QTest::newRow("removing what is not there changes nothing")
            << QList<Op>{remove(CopyIni::ReminderSection, "Nobody")} << kFile;
        QTest::newRow("a name that cannot be read back stops all")
            << QList<Op>{remove(CopyIni::ShortcutItemsSection, "Alpha"), write(shortcut("a=b", "x"))} << QByteArray();
        QTest::newRow("an empty name stops all") << QList<Op>{write(shortcut("  ", "x"))} << QByteArray();
    }

    void operationsLeaveExactlyTheseLines() {
        QFETCH(QList<Op>, ops);
        QFETCH(QByteArray, file);
        ItemStore store(path());
        int saves = 0;
        const int listener = SaveNotice::add([&](const QString& saved) { saves += saved == path() ? 1 : 0; });
        bool threw = false;
        try {
            QVERIFY(store.apply(ops).written);
        } catch (const SnipdockError&) {
            threw = true;
        }
        SaveNotice::remove(listener);
        QCOMPARE(threw, file.isEmpty());
        QCOMPARE(readBytes(path()), file.isEmpty() ? kFile : file);
        // Several operations are one save: nobody ever sees the file halfway.
        QCOMPARE(saves, file.isEmpty() || file == kFile ? 0 : 1);
    }

    void aCountThatIsNoNumberStopsTheDeleteUnwritten() {
        writeBytes(path(), "[Shortcut]\nDeleted=many\n[ShortcutItems]\nAlpha=First~~\n");
        ItemStore store(path());
        QVERIFY_THROWS_EXCEPTION(InvalidIntegerError,
                                 store.apply({remove(CopyIni::ShortcutItemsSection, "Alpha"), countDeletion()}));
        QCOMPARE(readBytes(path()), QByteArray("[Shortcut]\nDeleted=many\n[ShortcutItems]\nAlpha=First~~\n"));
        // No count yet: the first deletion makes it 1. A file that records no date format gets the
        // one its due texts are written in, in the same save.
        writeBytes(path(), "[ShortcutItems]\nAlpha=First~~\n");
        int saves = 0;
        const int listener = SaveNotice::add([&](const QString& saved) { saves += saved == path() ? 1 : 0; });
        store.apply({remove(CopyIni::ShortcutItemsSection, "Alpha"), countDeletion()});
        SaveNotice::remove(listener);
        QCOMPARE(saves, 1);
        QCOMPARE(readBytes(path()), "[ShortcutItems]\n" + kFormat + "[Shortcut]\nDeleted=1\n");
    }

    // The question comes once the values are known to be storable, and No writes nothing.
    void theQuestionComesBeforeAnyWriteAndNoWritesNothing() {
        ItemStore store(path());
        int asked = 0;
        ItemStore::Request no;
        no.confirm = [&] {
            ++asked;
            return false;
        };
        QVERIFY(!store.apply({write(shortcut("beta", "Other"))}, no).written);
        QCOMPARE(asked, 1);
        QCOMPARE(readBytes(path()), kFile);
        QVERIFY_THROWS_EXCEPTION(SnipdockError, store.apply({write(shortcut("a~b", "Other"))}, no));
        QCOMPARE(asked, 1);
        ItemStore::Request yes;
        yes.confirm = [] { return true; };
        QVERIFY(store.apply({write(shortcut("beta", "Other"))}, yes).written);
        QVERIFY(readBytes(path()).contains("\nbeta=Other~~\n"));
    }

    // The admin view's lines replace the file; when another machine changed it since they were
    // read, the edit is merged in and the result says so.
    void adminLinesReplaceTheFileOrMergeIntoANewerOne() {
        ItemStore store(path());
        const QStringList read = store.read().lines();
        QStringList edited = read;
        edited.replaceInStrings(QStringLiteral("Alpha=First~~"), QStringLiteral("Alpha=First, edited~~"));
        Op admin;
        admin.kind = Op::Kind::WriteAdmin;
        ItemStore::Request request;
        request.adminRead = read;
        request.adminLines = edited;
        ItemStore::Applied applied = store.apply({admin}, request);
        QVERIFY(applied.written);
        QVERIFY(applied.merged.isEmpty());
        QCOMPARE(readBytes(path()), QByteArray(kFile).replace("Alpha=First~~", "Alpha=First, edited~~"));

        request.adminRead = store.read().lines();
        request.adminLines = request.adminRead;
        request.adminLines.append(QStringLiteral("Added=by hand~~"));
        writeBytes(path(), readBytes(path()).replace("beta=Second~~", "beta=Second, elsewhere~~"));
        applied = store.apply({admin}, request);
        QVERIFY(!applied.merged.isEmpty());
        const QByteArray merged = readBytes(path());
        QVERIFY(merged.contains("beta=Second, elsewhere~~"));
        QVERIFY(merged.contains("Added=by hand~~"));
    }

    // One reading gives the lists, an item and the placement of the same version of the file.
    void aSnapshotReadsOneVersion() {
        ItemStore store(path());
        const ItemStore::Snapshot snapshot = store.read();
        writeBytes(path(), "[ShortcutItems]\nZed=z~~\n");
        QCOMPARE(snapshot.shortcutNames(), (QStringList{"Alpha", "beta"}));
        const QList<Catalog::ReminderRow> reminders = snapshot.reminderRows(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QCOMPARE(reminders.size(), 1);
        QVERIFY(reminders.first().due);
        const Editor::StoredItem call = snapshot.item({Editor::List::Reminder, "Call"}, true);
        QCOMPARE(call.text, QStringLiteral("Ring Bob"));
        QCOMPARE(call.dueValue, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QCOMPARE(snapshot.value({Editor::List::Shortcut, "Nobody"}), std::nullopt);
        QCOMPARE(store.read().shortcutNames(), QStringList{"Zed"});
        QCOMPARE(store.storedKey(CopyIni::ShortcutItemsSection, "ZED"), std::optional<QString>("Zed"));
        QCOMPARE(store.storedKey(CopyIni::ShortcutItemsSection, "Alpha"), std::nullopt);
    }

    // An item another machine changed while it was edited here: its version is found against the
    // fields shown when the edit began, and kept under a free name once the edit is written.
    void anOutsideVersionIsFoundAndKeptUnderAFreeName() {
        ItemStore store(path());
        const Editor::Row alpha{Editor::List::Shortcut, "Alpha"};
        Editor::SelectionFields shown;
        shown.shortcutText = QStringLiteral("First");
        QCOMPARE(store.outsideVersion(alpha, shown), std::nullopt);
        writeBytes(path(), readBytes(path()).replace("Alpha=First~~", "Alpha=remote~~\nAlpha (2)=taken~~"));
        const std::optional<QString> outside = store.outsideVersion(alpha, shown);
        QCOMPARE(outside, std::optional<QString>("remote~~"));
        // Not yet written over: nothing to keep.
        QCOMPARE(store.keepOutsideVersion(alpha, *outside), QString());
        store.apply({write(shortcut("Alpha", "First, edited"))});
        QCOMPARE(store.keepOutsideVersion(alpha, *outside), QStringLiteral("Alpha (3)"));
        QVERIFY(readBytes(path()).contains(
            "\nAlpha=First, edited~~\nAlpha (2)=taken~~\nbeta=Second~~\nAlpha (3)=remote~~\n"));
        // Removed there: the edit brings it back, nothing to keep.
        writeBytes(path(), kFile);
        store.apply({remove(CopyIni::ShortcutItemsSection, "Alpha")});
        QCOMPARE(store.outsideVersion(alpha, shown), std::nullopt);
    }

    // Without a fixed path the store follows the data folder, found again for every operation.
    void theDataFolderIsFoundAgainForEveryOperation() {
        QTemporaryDir other;
        writeBytes(QDir(other.path()).filePath("copy.ini"), "[ShortcutItems]\nElsewhere=e~~\n");
        AppDir::setOverride(m_dir.path());
        const ItemStore store;
        QCOMPARE(store.read().shortcutNames(), (QStringList{"Alpha", "beta"}));
        AppDir::setOverride(other.path());
        QCOMPARE(store.read().shortcutNames(), QStringList{"Elsewhere"});
        AppDir::setOverride({});
    }
};

int runItemStoreTests(int argc, char** argv) {
    ItemStoreTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_itemstore.moc"
