// A Save in a copy.ini of 40,000 shortcuts and 40,000 reminders, with the search filtering: the
// window changes only the rows and search texts of the items it wrote, and what it then shows is
// what a window that loads the file afresh shows (the rows with their dues and marks, what the
// search finds), the saved item stays selected, and copy.ini changed in the saved lines alone.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"

#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>

namespace {

constexpr int kItems = 40000;

QString shortcutName(int i) {
    return QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0'));
}
QString reminderName(int i) {
    return QStringLiteral("Task %1").arg(i, 5, 10, QLatin1Char('0'));
}

// Texts with words the search finds in some hundred items ("w<n>"); reminders due in 2027 and
// later, a few in 2025 (due against the clock).
QByteArray largeCopyIni() {
    QStringList shortcuts, reminders;
    for (int i = 0; i < kItems; ++i)
        shortcuts << shortcutName((i * 7919) % kItems) +
                         QStringLiteral("=Stock answer w%1 for order %2^second line~~").arg(i % 400).arg(i);
    for (int i = 0; i < kItems; ++i) {
        const QDate due = i % 1000 == 0 ? QDate(2025, 5, 1) : QDate(2027, 1, 1).addDays(i % 900);
        reminders << reminderName(i) + QStringLiteral("=Call back w%1 about %2~%3/%4/%5 9:00:00 AM~")
                                           .arg(i % 400)
                                           .arg(i)
                                           .arg(due.month())
                                           .arg(due.day())
                                           .arg(due.year());
    }
    return copyIniWith(shortcuts, reminders).toUtf8();
}

struct Row {
    QString name;
    QVariant due;
    QVariant mark;
    bool operator==(const Row&) const = default;
};

QList<Row> rowsOf(const ListBox* list) {
    QList<Row> rows;
    const ItemListModel* model = list->items();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex at = model->index(row);
        rows.append({at.data().toString(), at.data(ItemListModel::DueRole), at.data(ItemListModel::DueMarkRole)});
    }
    return rows;
}

QSet<QString> shownSet(const QAbstractItemView* view) {
    const QStringList shown = shownRows(view);
    return QSet<QString>(shown.cbegin(), shown.cend());
}

} // namespace

class LargeFileTests : public WindowTest {
    Q_OBJECT

    // The item's line of copy.ini, by its name.
    static qsizetype lineOf(const QList<QByteArray>& lines, const QString& name) {
        const QByteArray key = name.toUtf8() + '=';
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(key))
                return i;
        return -1;
    }

    // Everything a fresh window shows of the file as it is now matches `w`, whose rows came from
    // loading it once and saving since: the rows of both lists in their order with their dues and
    // marks, and what the search finds for each query.
    void matchesAFreshLoad(MainWindowTestAccess& w, const QStringList& queries) {
        auto fresh = std::make_unique<MainWindowTestAccess>();
        fresh->show();
        QTRY_COMPARE(fresh->Shortcut->items()->rowCount(), w.Shortcut->items()->rowCount());
        QCOMPARE(rowsOf(w.Shortcut), rowsOf(fresh->Shortcut));
        QCOMPARE(rowsOf(w.Reminder), rowsOf(fresh->Reminder));
        QLineEdit* search = w.control<QLineEdit>("SearchField");
        QLineEdit* freshSearch = fresh->control<QLineEdit>("SearchField");
        const QString kept = search->text();
        // Another item on screen, so the saved ones are found by what they hold.
        select(w.Shortcut, shortcutName((417 * 7919) % kItems));
        for (const QString& query : queries) {
            // Each one typed anew (the same text again would be no new query).
            search->clear();
            search->setText(query);
            freshSearch->setText(query);
            // Nothing is being edited: a row in sight is a match, the selected one too.
            for (const auto& [mine, theirs] :
                 {std::pair{w.Shortcut, fresh->Shortcut}, std::pair{w.Reminder, fresh->Reminder}}) {
                const QSet<QString> found = shownSet(mine);
                const QString onScreen = selectedText(mine);
                QVERIFY(onScreen.isEmpty() || found.contains(onScreen));
                QCOMPARE(found, shownSet(theirs));
            }
        }
        search->setText(kept);
    }

private slots:
    void init() {
        startFixture();
        m_platform->clock.set(at(2026, 6, 1));
    }
    void cleanup() { endFixture(); }
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void aSaveChangesWhatAFullLoadWould() {
        writeBytes(copyIni(), largeCopyIni());
        {
            // The date format is recorded, so the saves below write their items alone.
            IniFile file(copyIni());
            DueFormat::recordIfMissing(file);
        }
        auto window = openWindow();
        MainWindowTestAccess& w = *window;
        QTRY_COMPARE(w.Shortcut->items()->rowCount(), kItems);
        QLineEdit* search = w.control<QLineEdit>("SearchField");
        QTest::keyClicks(search, "w17");
        const QStringList queries = {"w17", "zebra", "w17 zebra", "lion", "stripes", "order 1234", ""};

        // A shortcut's text.
        const QString shortcut = shortcutName((17 * 7919) % kItems);
        QList<QByteArray> lines = readBytes(copyIni()).split('\n');
        select(w.Shortcut, shortcut);
        QTest::mouseClick(w.EditButton, Qt::LeftButton);
        w.CopyText->setPlainText("Now about a zebra\nand w17");
        QTest::mouseClick(w.SaveButton, Qt::LeftButton);
        QVERIFY(!w.editMode);
        QCOMPARE(selectedText(w.Shortcut), shortcut);
        QCOMPARE(w.CopyText->toPlainText(), QStringLiteral("Now about a zebra\nand w17"));
        QList<QByteArray> expected = lines;
        expected[lineOf(lines, shortcut)] = shortcut.toUtf8() + "=Now about a zebra^and w17~~\r";
        QCOMPARE(readBytes(copyIni()).split('\n'), expected);
        matchesAFreshLoad(w, queries);

        // A reminder's text and due: it falls due, its row takes the mark and moves where a load
        // lists it (the list is in due order); it still matches the search, so it stays selected.
        const QString reminder = reminderName(417);
        lines = readBytes(copyIni()).split('\n');
        select(w.Reminder, reminder);
        QTest::mouseClick(w.EditButton, Qt::LeftButton);
        w.CopyText->setPlainText("Feed the lion\nw17");
        w.Expire->setDate(QDate(2026, 5, 20));
        QTest::mouseClick(w.SaveButton, Qt::LeftButton);
        QVERIFY(!w.editMode);
        QCOMPARE(selectedText(w.Reminder), reminder);
        QVERIFY(
            w.Reminder->items()->index(w.Reminder->items()->rowOf(reminder)).data(ItemListModel::DueMarkRole).toBool());
        expected = lines;
        expected[lineOf(lines, reminder)] = reminder.toUtf8() + "=Feed the lion^w17~5/20/2026 9:00:00 AM~\r";
        QCOMPARE(readBytes(copyIni()).split('\n'), expected);
        matchesAFreshLoad(w, queries);

        // A new shortcut: one line more at the end of its section, one row more at the end.
        QTest::mouseClick(w.NewButton, Qt::LeftButton);
        w.ext1->trigger();
        QTest::keyClicks(w.ShortcutName, "Zebra crossing");
        w.CopyText->setPlainText("w17 stripes");
        QTest::mouseClick(w.SaveButton, Qt::LeftButton);
        QVERIFY(!w.editMode);
        QCOMPARE(w.Shortcut->items()->names().last(), QStringLiteral("Zebra crossing"));
        QCOMPARE(selectedText(w.Shortcut), QStringLiteral("Zebra crossing"));
        matchesAFreshLoad(w, queries);
    }
};

QTEST_MAIN(LargeFileTests)
#include "tst_largefile.moc"
