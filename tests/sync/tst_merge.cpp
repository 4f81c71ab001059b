// The three-way item merge of copy.ini, against real files: each case writes the three versions,
// merges, applies the changes to the file and compares every line of the result.

#include "SyncTestSupport.h"
#include "store/IniFile.h"
#include "sync/IniSnapshot.h"
#include "sync/ItemMerge.h"
#include "texttools/EnDeCrypt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Splits the text the way a file's lines are compared: the newline at the end gives split() an
// extra empty piece, which is dropped. "A=a~~\n" becomes one line, not two, and an empty text
// becomes an empty list. Only one such piece goes, so a blank line elsewhere still counts as a
// difference.
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Stands in front of the items in base, current, other and expected alike, so a merge that
// disturbed the sections before the items would fail each row built with file().
const QString kPlacement = QStringLiteral("[User]\nUsername=ann\n[Placement]\nTop=10\n");

} // namespace

// The rows pin down these rules for items: a side that still equals the base gives way to the side
// that changed, a change wins over a deletion, and two different changes are both kept, with
// copy.ini's version holding the plain name and the other getting a numbered one.
class MergeTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first row, so the code page is fixed before a file is read. The Latin-1
    // row holds bytes such as E9 followed by "=", which are not valid UTF-8, and its result must
    // not depend on the locale of the machine running the tests.
    void initTestCase() { qputenv("SNIPDOCK_LEGACY_CODEPAGE", "latin1"); }

    // Qt Test calls this first and then runs mergesItemByItem() once for each row. The values
    // streamed into a row must follow the order and types of the columns here.
    void mergesItemByItem_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("current");     // copy.ini: what is written
        QTest::addColumn<QByteArray>("other");    // the conflict copy, as bytes
        QTest::addColumn<bool>("otherIsMine");    // the conflict copy is this machine's write
        QTest::addColumn<QStringList>("written"); // "Section/Key=value" written here since the base
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("summary");

        const QString shortcuts = QStringLiteral("[ShortcutItems]\n");
        // The current text is also what the test writes to disk, so a row names just the items
        // that matter to it.
        const auto file = [&](const QString& items) { return kPlacement + shortcuts + items; };
        const auto bytes = [&](const QString& items) { return file(items).toUtf8(); };

        // X is missing from the other side but also from the base, so it counts as added here and
        // not as deleted there.
        QTest::newRow("add/add, different names")
            << file("A=a~~\n") << file("A=a~~\nX=x~~\n") << bytes("A=a~~\nY=y~~\n") << false << QStringList()
            << file("A=a~~\nX=x~~\nY=y~~\n") << "Merged c: added \"Y\".";
        QTest::newRow("add/add, same item") << file("") << file("X=x~~\n") << bytes("X=x~~\n") << false << QStringList()
                                            << file("X=x~~\n") << "Merged c: nothing new.";
        // With no base value neither side can be called the older one, so both texts stay.
        QTest::newRow("add/add, same name, different texts")
            << file("") << file("X=mine~~\n") << bytes("X=theirs~~\n") << false << QStringList()
            << file("X=mine~~\nX (2)=theirs~~\n") << "Merged c: both versions kept, the other as \"X (2)\".";
        QTest::newRow("add here, change there")
            << file("A=a~~\n") << file("A=a~~\nX=x~~\n") << bytes("A=changed~~\n") << false << QStringList()
            << file("A=changed~~\nX=x~~\n") << "Merged c: updated \"A\".";
        QTest::newRow("change/change, equal") << file("A=a~~\n") << file("A=new~~\n") << bytes("A=new~~\n") << false
                                              << QStringList() << file("A=new~~\n") << "Merged c: nothing new.";
        QTest::newRow("change/change, different")
            << file("A=a~~\nB=b~~\n") << file("A=mine~~\nB=b~~\n") << bytes("A=theirs~~\nB=b~~\n") << false
            << QStringList() << file("A=mine~~\nB=b~~\nA (2)=theirs~~\n")
            << "Merged c: both versions kept, the other as \"A (2)\".";
        // The deletion here loses to the change there. A's old line is gone, so it comes back at
        // the end of the section and the summary says "added", not "updated".
        QTest::newRow("deleted here, changed there")
            << file("A=a~~\nB=b~~\n") << file("B=b~~\n") << bytes("A=changed~~\nB=b~~\n") << false << QStringList()
            << file("B=b~~\nA=changed~~\n") << "Merged c: added \"A\".";
        QTest::newRow("changed here, deleted there")
            << file("A=a~~\nB=b~~\n") << file("A=changed~~\nB=b~~\n") << bytes("B=b~~\n") << false << QStringList()
            << file("A=changed~~\nB=b~~\n") << "Merged c: nothing new.";
        // A is equal in base and current, so nothing done here would be lost by following the
        // deletion.
        QTest::newRow("deleted there, unchanged here")
            << file("A=a~~\nB=b~~\n") << file("A=a~~\nB=b~~\n") << bytes("B=b~~\n") << false << QStringList()
            << file("B=b~~\n") << "Merged c: removed \"A\".";
        QTest::newRow("delete/delete") << file("A=a~~\nB=b~~\n") << file("B=b~~\n") << bytes("B=b~~\n") << false
                                       << QStringList() << file("B=b~~\n") << "Merged c: nothing new.";
        // The search for a free name has to look at both sides and ignore case: "A (2)" is taken
        // in copy.ini and "a (3)" comes in from the other side, which leaves "A (4)". Plain
        // additions are written before the numbered copy.
        QTest::newRow("free names: (2) and (3) are taken")
            << file("A=a~~\nA (2)=old~~\n") << file("A=mine~~\nA (2)=old~~\n")
            << bytes("A=theirs~~\nA (2)=old~~\na (3)=x~~\n") << false << QStringList()
            << file("A=mine~~\nA (2)=old~~\na (3)=x~~\nA (4)=theirs~~\n")
            << "Merged c: added \"a (3)\"; both versions kept, the other as \"A (4)\".";
        // The value comes from the other side, but the spelling of the name stays as copy.ini has
        // it.
        QTest::newRow("names compare without regard to case")
            << file("Note=a~~\n") << file("Note=a~~\n") << bytes("NOTE=b~~\n") << false << QStringList()
            << file("Note=b~~\n") << "Merged c: updated \"Note\".";
        // "A (2)" already holds the other side's text, so meeting the same conflict again must not
        // add an "A (3)".
        QTest::newRow("the other version kept before stays kept once")
            << file("A=a~~\n") << file("A=mine~~\nA (2)=theirs~~\n") << bytes("A=theirs~~\n") << false << QStringList()
            << file("A=mine~~\nA (2)=theirs~~\n") << "Merged c: nothing new.";
        // Values listed as written here do not hold back the other side when that side is this
        // machine's own: A and X are still taken from it, while B and Y, which differ from the
        // base only in copy.ini, stay.
        QTest::newRow("the conflict copy is this machine's write")
            << file("A=a~~\nB=b~~\n") << file("A=a~~\nB=theirs~~\nY=y~~\n") << bytes("A=mine~~\nB=b~~\nX=x~~\n") << true
            << QStringList{"ShortcutItems/A=mine~~", "ShortcutItems/X=x~~"}
            << file("A=mine~~\nB=theirs~~\nY=y~~\nX=x~~\n") << "Merged c: added \"X\"; updated \"A\".";
        // The other side merely carries an earlier state of this machine's own item, so "second"
        // stays and no "A (2)" is made.
        QTest::newRow("their value is one this machine wrote earlier")
            << file("A=a~~\n") << file("A=second~~\n") << bytes("A=first~~\n") << false
            << QStringList{"ShortcutItems/A=first~~", "ShortcutItems/A=second~~"} << file("A=second~~\n")
            << "Merged c: nothing new.";
        // Base and current both lack X, which alone would look like an addition there. The record
        // that X=x~~ was written here shows it was removed since.
        QTest::newRow("a removed item this machine had written comes not back")
            << file("") << file("") << bytes("X=x~~\n") << false << QStringList{"ShortcutItems/X=x~~"} << file("")
            << "Merged c: nothing new.";

        // A side written by the Windows program in its 8-bit code page.
        QByteArray latin1 = (kPlacement + shortcuts).toUtf8() + "Caf\xE9=cr\xE8me~~\nA=na\xEFve~~\n";
        // Decoded, "Café=crème~~" equals the base, so only A counts as changed. The result is
        // expected as UTF-8, whatever the other side's encoding was.
        QTest::newRow("Latin-1 side, same and changed")
            << file("Café=crème~~\nA=a~~\n") << file("Café=crème~~\nA=a~~\n") << latin1 << false << QStringList()
            << file("Café=crème~~\nA=naïve~~\n") << "Merged c: updated \"A\".";

        // Scrambled texts hold characters of every kind; they are compared and kept exactly.
        const QString secret = EnDeCrypt(QStringLiteral("Pin 1234, door ~code~"));
        const QString secret2 = EnDeCrypt(QStringLiteral("Pin 9876"));
        // T already holds the text that S receives; equal texts under different names are separate
        // items.
        QTest::newRow("scrambled texts") << file("S=" + secret + "~~\n")
                                         << file("S=" + secret + "~~\nT=" + secret2 + "~~\n")
                                         << bytes("S=" + secret2 + "~~\n") << false << QStringList()
                                         << file("S=" + secret2 + "~~\nT=" + secret2 + "~~\n")
                                         << "Merged c: updated \"S\".";

        // Reminders merge like shortcuts.
        QTest::newRow("reminders") << QStringLiteral("[Reminder]\nR=t~1/5/2026 9:00:00 AM~\n")
                                   << QStringLiteral("[Reminder]\nR=t~1/5/2026 9:15:00 AM~\n")
                                   << QByteArray("[Reminder]\nR=t~1/6/2026 9:00:00 AM~\nN=n~2/1/2026 00:00~\n") << false
                                   << QStringList()
                                   << QStringLiteral("[Reminder]\nR=t~1/5/2026 9:15:00 AM~\nN=n~2/1/2026 00:00~\n"
                                                     "R (2)=t~1/6/2026 9:00:00 AM~\n")
                                   << "Merged c: added \"N\"; both versions kept, the other as \"R (2)\".";

        // What every close rewrites stays as this machine has it; deletions on both sides add up.
        QTest::newRow("per-machine values and the deletion counter")
            << QStringLiteral("[User]\nUsername=ann\nDate=1/1/2026\n[Placement]\nTop=10\nWidth=905\n"
                              "[Shortcut]\nCount=3\nDeleted=4\n")
            << QStringLiteral("[User]\nUsername=ann\nDate=1/2/2026\n[Placement]\nTop=20\nWidth=905\n"
                              "[Shortcut]\nCount=2\nDeleted=5\n")
            << QByteArray("[User]\nUsername=bob\nDate=1/3/2026\n[Placement]\nTop=99\nWidth=1200\nFont=Serif\n"
                          "[Shortcut]\nCount=7\nDeleted=6\n[Extra]\nK=v\n")
            << false << QStringList()
            << QStringLiteral("[User]\nUsername=ann\nDate=1/2/2026\n[Placement]\nTop=20\nWidth=905\n"
                              "[Shortcut]\nCount=2\nDeleted=7\n[Extra]\nK=v\n")
            << "Merged c: nothing new.";
    }

    void mergesItemByItem() {
        QFETCH(QString, base);
        QFETCH(QString, current);
        QFETCH(QByteArray, other);
        QFETCH(bool, otherIsMine);
        QFETCH(QStringList, written);
        QFETCH(QString, expected);
        QFETCH(QString, summary);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        writeFile(path, current.toUtf8());
        // Written as raw bytes and read back through IniSnapshot::read(), so decoding is part of
        // what is tested; the base needs no file.
        writeFile(dir.filePath(QStringLiteral("other.ini")), other);
        const IniSnapshot baseSnapshot = IniSnapshot::fromLines(linesOf(base));
        const IniSnapshot otherSnapshot = IniSnapshot::read(dir.filePath(QStringLiteral("other.ini")));
        IniFile file(path);
        const IniSnapshot currentSnapshot = IniSnapshot::fromLines(file.lines());

        ItemMerge::Input input;
        // The input holds pointers, so the three snapshots must outlive the call to merge().
        input.base = &baseSnapshot;
        input.current = &currentSnapshot;
        input.other = &otherSnapshot;
        input.otherIsMine = otherIsMine;
        // Matches section, key and value exactly, in the form "ShortcutItems/A=mine~~" used by the
        // rows.
        input.writtenHere = [&written](const QString& section, const QString& key, const QString& value) {
            return written.contains(section + u'/' + key + u'=' + value);
        };
        const ItemMerge::Result result = ItemMerge::merge(input);
        // merge() only works out the changes from the snapshots; the file is touched here, through
        // the same object the current snapshot was taken from.
        ItemMerge::apply(file, result.changes);

        // A new IniFile reads the path again, so this checks what reached the disk and not what
        // the object above holds in memory.
        QCOMPARE(IniFile(path).lines(), linesOf(expected));
        QCOMPARE(ItemMerge::describe(result.summary, QStringLiteral("c")), summary);
    }

    // The merge is the same whichever machine runs it: copy.ini is the same file on both after the
    // engine settled, and each knows which side it wrote.
    void bothMachinesMergeAlike() {
        const IniSnapshot base = IniSnapshot::fromLines(linesOf("[ShortcutItems]\nZ=z~~\n"));
        const IniSnapshot winner = IniSnapshot::fromLines(linesOf("[ShortcutItems]\nZ=b~~\nY=y~~\n"));
        const IniSnapshot loser = IniSnapshot::fromLines(linesOf("[ShortcutItems]\nZ=a~~\nX=x~~\n"));
        // Runs the merge as one of the two machines would. The three snapshots stay the same, and
        // only whose write the conflict copy is and the list of own writes differ.
        const auto on = [&](bool otherIsMine, const QStringList& written) {
            ItemMerge::Input input{&base, &winner, &loser, otherIsMine,
                                   [written](const QString& section, const QString& key, const QString& value) {
                                       return written.contains(section + u'/' + key + u'=' + value);
                                   }};
            return ItemMerge::merge(input).changes;
        };
        // The first machine wrote the losing version, the second one the winning version now in
        // copy.ini.
        const QList<ItemMerge::Change> a = on(true, {"ShortcutItems/Z=a~~", "ShortcutItems/X=x~~"});
        const QList<ItemMerge::Change> b = on(false, {"ShortcutItems/Z=b~~", "ShortcutItems/Y=y~~"});
        // Compares the lists with their order, since applying the same changes in another order
        // could give files with different lines.
        QCOMPARE(a, b);
        // Z=b~~ and Y=y~~ are already in copy.ini and need no change. X is new, and Z was changed
        // on both sides, so the loser's text goes to "Z (2)".
        const QList<ItemMerge::Change> expected{{"ShortcutItems", "X", QStringLiteral("x~~")},
                                                {"ShortcutItems", "Z (2)", QStringLiteral("a~~")}};
        // The size rules out a third change, and the lookups below leave the order of the two
        // open.
        QCOMPARE(a.size(), 2);
        QVERIFY(a.contains(expected.at(0)) && a.contains(expected.at(1)));
    }
};

// Starts the tests without a GUI application, so no display is needed. The moc output is included
// after it because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(MergeTests)
#include "tst_merge.moc"
