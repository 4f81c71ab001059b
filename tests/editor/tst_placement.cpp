// The placement record of copy.ini: the read rules, the order of a new file, the user name.

#include "editor/Placement.h"
#include "platform/Errors.h"
#include "store/IniFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Checks how a window's placement is read from an ini file, fitted to the screens and written to a
// new file. The read tests put a [Placement] section into a temporary directory and pass the path
// to Placement::read, which returns values with defaults filled in or throws for a malformed
// number. The fitting tests work on plain rectangles, so they need no real screens. The write test
// looks at its file twice, as raw text for the order of the sections and through a second IniFile
// for the values. The date texts it expects depend on the en_US default locale set at the start.
class PlacementTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void placementReadRules_data() {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<bool>("memoVisible");
        QTest::addColumn<int>("shortcutView");
        QTest::newRow("all missing") << "" << 905 << 18 << true << 289;
        // 905 is the lower bound as well as the default: 600 comes back as 905, while 1200 in the
        // next row is kept.
        QTest::newRow("narrow width raised") << "Width=600\n" << 905 << 18 << true << 289;
        QTest::newRow("wide width kept") << "Width=1200\n" << 1200 << 18 << true << 289;
        // The font size accepts a 0x prefix, so 0x10 reads as 16, and text that is no number falls
        // back to 18. Left, tested further down, refuses the same 0x10.
        QTest::newRow("hex font size") << "FontSize=0x10\n" << 905 << 16 << true << 289;
        QTest::newRow("bad font size") << "FontSize=abc\n" << 905 << 18 << true << 289;
        // A missing entry means visible, but an entry that is present must be spelled True: the
        // lower-case true reads as hidden.
        QTest::newRow("memo lower case") << "Memo_Visible=true\n" << 905 << 18 << false << 289;
        QTest::newRow("memo False") << "Memo_Visible=False\n" << 905 << 18 << false << 289;
        QTest::newRow("memo True") << "Memo_Visible=True\n" << 905 << 18 << true << 289;
        QTest::newRow("bad column is default") << "Shortcut_View=wide\n" << 905 << 18 << true << 289;
        QTest::newRow("column") << "Shortcut_View=300\n" << 905 << 18 << true << 300;
    }
    void placementReadRules() {
        QFETCH(QString, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[Placement]\n" + entries).toUtf8());
        // Closing flushes the buffered text to disk; without it the read below could find an empty
        // file.
        file.close();
        const Placement::Stored stored = Placement::read(IniFile(path));
        QTEST(stored.width, "width");
        QTEST(stored.fontSize, "fontSize");
        QTEST(stored.memoVisible, "memoVisible");
        QTEST(stored.shortcutView, "shortcutView");
    }

    // Two screens side by side, the second smaller; a frame of 1 px and a 20 px title bar.
    void fitKeepsTheWindowOnItsScreen_data() {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("wholly on the second screen") << QRect(2100, 100, 890, 565) << QRect(2100, 100, 890, 565);
        // The second screen ends at 1920 + 1280 = 3200; less 1 px of frame and 890 px of width,
        // the client area can start at 2309 at the latest.
        QTest::newRow("beyond the second screen's right edge")
            << QRect(2900, 100, 890, 565) << QRect(2309, 100, 890, 565);
        QTest::newRow("mostly on the second screen") << QRect(1700, 100, 890, 565) << QRect(1921, 100, 890, 565);
        QTest::newRow("mostly on the first screen") << QRect(1300, 100, 890, 565) << QRect(1029, 100, 890, 565);
        // With no overlap at all the window goes to the first screen, against its right edge: 1920
        // - 1 - 890 = 1029.
        QTest::newRow("on a screen no longer there") << QRect(5000, 100, 890, 565) << QRect(1029, 100, 890, 565);
        QTest::newRow("taller than the second screen") << QRect(2000, 0, 890, 1100) << QRect(2000, 20, 890, 1003);
        QTest::newRow("wider than the second screen") << QRect(2000, 100, 1400, 565) << QRect(1921, 100, 1278, 565);
        QTest::newRow("title bar above the screen") << QRect(2100, 5, 890, 565) << QRect(2100, 20, 890, 565);
    }
    void fitKeepsTheWindowOnItsScreen() {
        QFETCH(QRect, client);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        // The client rectangle excludes the frame, so the margins are passed separately; 890 by
        // 400 is the smallest client size the fit may shrink to.
        const QRect fitted = Placement::fitOnScreen(client, QMargins(1, 20, 1, 1), QSize(890, 400), screens);
        QTEST(fitted, "fitted");
    }

    void fitNeverShrinksBelowTheMinimum() {
        // A screen narrower than the designed width: the window keeps that width, its title bar
        // (top left) on the screen, moved up only as far as the height needs.
        const QRect fitted = Placement::fitOnScreen(QRect(100, 100, 890, 565), QMargins(1, 20, 1, 1), QSize(890, 400),
                                                    {QRect(0, 0, 800, 600)});
        // y is 600 - 1 - 565 = 34. The width of 890 exceeds the 798 px between the frame edges, so
        // the window starts at x = 1 and runs past the right edge.
        QCOMPARE(fitted, QRect(1, 34, 890, 565));
    }

    void strictPlacementValuesStopLoading_data() {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("message");
        QTest::newRow("width") << "Width=abc"
                               << "'abc' is not a valid integer value";
        // An empty entry is an error, unlike a missing one: the rows of the read rules above have
        // no Top and still load.
        QTest::newRow("empty top") << "Top="
                                   << "'' is not a valid integer value";
        QTest::newRow("hex left") << "Left=0x10"
                                  << "'0x10' is not a valid integer value";
        QTest::newRow("height") << "Height=6 30"
                                << "'6 30' is not a valid integer value";
    }
    void strictPlacementValuesStopLoading() {
        QFETCH(QString, entries);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[Placement]\n" + entries + "\n").toUtf8());
        file.close();
        try {
            Placement::read(IniFile(path));
            QFAIL("no error");
        } catch (const InvalidIntegerError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void newFileHoldsUserPlacementShortcutInOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.ini");
        IniFile store(path);
        Placement::Record record;
        record.userName = "tester";
        record.date = QDate(2026, 12, 15);
        record.width = 905;
        record.height = 630;
        record.fontName = "MS Sans Serif";
        record.fontSize = 18;
        record.fontStyle = 1 | 4;
        record.memoVisible = false;
        Placement::write(store, record);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype user = text.indexOf("[User]");
        const qsizetype placement = text.indexOf("[Placement]");
        const qsizetype shortcut = text.indexOf("[Shortcut]");
        // The file's date format follows the three sections the original program made.
        const qsizetype snipdock = text.indexOf("[Snipdock]");
        // indexOf gives -1 for a missing section. Since [User] must be at 0 and each later
        // position must exceed the one before, a missing section fails here too.
        QVERIFY(user == 0);
        QVERIFY(placement > user);
        QVERIFY(shortcut > placement);
        QVERIFY(snipdock > shortcut);
        QCOMPARE(text.count('['), 4);

        const IniFile reread(path);
        QCOMPARE(reread.readString("User", "Date"), QStringLiteral("12/15/2026"));
        QCOMPARE(reread.readString("Snipdock", "DueFormat"), QStringLiteral("M/d/yyyy h:mm:ss AP"));
        QCOMPARE(reread.readString("Snipdock", "DueLocale"), QStringLiteral("en_US"));
        QCOMPARE(reread.readString("Placement", "FontStyle"), QStringLiteral("5"));
        QCOMPARE(reread.readString("Placement", "Memo_Visible"), QStringLiteral("False"));
        QCOMPARE(reread.readString("Shortcut", "Count"), QStringLiteral("0"));
    }

    void loggedOnUserIsNamed() {
        const QString user = Placement::loggedOnUser();
        QVERIFY(!user.isEmpty());
        // A QString can hold null characters and counts them in its length, so a name made of
        // nothing else would pass the check for emptiness.
        QVERIFY(!user.contains(QChar(0)));
    }
};

int runPlacementTests(int argc, char** argv) {
    PlacementTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_placement.moc"
