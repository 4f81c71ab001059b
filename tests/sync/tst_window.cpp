// The main window in a synced data folder: changes from outside show within moments, keeping the
// selection and an edit in progress; conflict copies are merged and said in one line; "Data Folder…"
// moves the data and merges with a copy.ini already there.

#include "SyncTestSupport.h"
#include "WindowTestSupport.h"
#include "store/IniFile.h"
#include "store/UserSettings.h"
#include "sync/FolderSync.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>

namespace {

QString syncLine(const MainWindowTestAccess& window) {
    const auto* line = window.findChild<QLabel*>(QStringLiteral("SyncLine"));
    return line == nullptr ? QString() : line->text();
}

// Generous: a loaded machine may be slow; the watch itself settles in a quarter of a second.
constexpr int kWait = 5000;

} // namespace

class SyncWindowTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_state;

    std::unique_ptr<MainWindowTestAccess> openSyncedWindow() {
        auto window = std::make_unique<MainWindowTestAccess>();
        window->enableFolderSync();
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window did not become active");
        return window;
    }

    // The same, once the watch had its first look at the folder.
    std::unique_ptr<MainWindowTestAccess> openWatchedWindow() {
        auto window = openSyncedWindow();
        auto* sync = window->findChild<FolderSync*>();
        if (!QTest::qWaitFor([sync] { return !sync->folder().isEmpty(); }))
            qWarning("the data folder is not watched");
        sync->check();
        return window;
    }

private Q_SLOTS:
    void init() {
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("SNIPDOCK_STATE_DIR", m_state->path().toUtf8());
        QFile::remove(UserSettings::path());
        startFixture();
    }
    void cleanup() {
        endFixture();
        QFile::remove(UserSettings::path());
    }

    void changeFromOutsideKeepsTheSelection() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=two~~\n");
        auto window = openSyncedWindow();
        select(window->Shortcut, "Beta");
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("two"));

        replaceByRename(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=two, changed~~\nGamma=three~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), (QStringList{"Alpha", "Beta", "Gamma"}), kWait);
        QCOMPARE(selectedText(window->Shortcut), QStringLiteral("Beta"));
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("two, changed"));
        QCOMPARE(window->Label1->text(), QStringLiteral("Read Only Mode"));
    }

    // The edit stays on screen as typed; its Save writes on top of the newest file.
    void editInProgressSurvivesAndSavesOnTop() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=two~~\n");
        auto window = openSyncedWindow();
        select(window->Shortcut, "Alpha");
        window->EditButton->click();
        window->CopyText->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->CopyText, " and more");

        replaceByRename(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=two, changed~~\nGamma=three~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), (QStringList{"Alpha", "Beta", "Gamma"}), kWait);
        QCOMPARE(window->CopyText->toPlainText(), QStringLiteral("one and more"));
        QCOMPARE(window->Label1->text(), QStringLiteral("Edit Mode"));
        QCOMPARE(selectedText(window->Shortcut), QStringLiteral("Alpha"));

        window->SaveButton->click();
        QCOMPARE(IniFile(copyIni()).sectionLines("ShortcutItems"),
                 (QStringList{"Alpha=one and more~~", "Beta=two, changed~~", "Gamma=three~~"}));
    }

    // Changed on another machine while edited here: Save keeps both versions.
    void itemChangedOutsideDuringItsEditKeepsBoth() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\n");
        auto window = openSyncedWindow();
        select(window->Shortcut, "Alpha");
        window->EditButton->click();
        window->CopyText->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->CopyText, " here");
        replaceByRename(copyIni(), "[ShortcutItems]\nAlpha=one there~~\n");
        QTRY_VERIFY_WITH_TIMEOUT(IniFile(copyIni()).readString("ShortcutItems", "Alpha") == "one there~~", kWait);

        window->SaveButton->click();
        QCOMPARE(IniFile(copyIni()).sectionLines("ShortcutItems"),
                 (QStringList{"Alpha=one here~~", "Alpha (2)=one there~~"}));
        QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", "Alpha (2)"}));
        QCOMPARE(selectedText(window->Shortcut), QStringLiteral("Alpha"));
        QCOMPARE(syncLine(*window), QStringLiteral("\"Alpha\" was changed on another machine while you edited it; "
                                                   "that version is kept as \"Alpha (2)\"."));

        // An edit of an item nobody else changed saves as always.
        window->EditButton->click();
        QTest::keyClicks(window->CopyText, "!");
        window->SaveButton->click();
        QCOMPARE(IniFile(copyIni()).sectionKeys("ShortcutItems"), (QStringList{"Alpha", "Alpha (2)"}));
    }

    // The admin view's Save over a file that changed since the view showed it: the other
    // machine's items stay, the admin edit's are added, and the line says so.
    void adminSaveMergesANewerFile() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=two~~\n");
        auto window = openSyncedWindow();
        window->AdminButton->click();
        window->EditButton->click();
        QVERIFY(!window->Memo1->isReadOnly());
        window->Memo1->setPlainText("[ShortcutItems]\nAlpha=one~~\nBeta=two, edited~~\nDelta=four~~\n");

        QSignalSpy changed(window->findChild<FolderSync*>(), &FolderSync::changedOutside);
        replaceByRename(copyIni(), "[ShortcutItems]\nAlpha=uno~~\nBeta=two~~\nGamma=three~~\n");
        // The watch has seen it; the edit stays as typed.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kWait);
        QVERIFY(window->Memo1->toPlainText().contains("Delta=four~~"));

        window->SaveButton->click();
        QCOMPARE(IniFile(copyIni()).sectionLines("ShortcutItems"),
                 (QStringList{"Alpha=uno~~", "Beta=two, edited~~", "Gamma=three~~", "Delta=four~~"}));
        QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
        QVERIFY2(syncLine(*window).startsWith("Merged the admin view with the newer file"),
                 qPrintable(syncLine(*window)));
    }

    void conflictCopyIsMergedAndSaidInOneLine() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\n");
        auto window = openSyncedWindow();
        const QString conflict = m_dir->filePath("copy.sync-conflict-20261215-101500-ABCDEF7.ini");
        writeBytes(conflict, "[ShortcutItems]\nAlpha=uno~~\nDelta=four~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), (QStringList{"Alpha", "Delta"}), kWait);
        QCOMPARE(syncLine(*window), QStringLiteral("Merged copy.sync-conflict-20261215-101500-ABCDEF7.ini: added "
                                                   "\"Delta\"; updated \"Alpha\"."));
        QVERIFY(!QFile::exists(conflict));
        QCOMPARE(IniFile(copyIni()).readString("ShortcutItems", "Alpha"), QStringLiteral("uno~~"));
    }

    void dataFolderMovesAndMerges() {
        // The data folder as the user chose it before, not fixed by the tests' override.
        UserSettings::writeString(AppDir::DataFolderKey, m_dir->path());
        AppDir::setOverride({});
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=mine~~\n");
        writeBytes(m_dir->filePath("Settings.ini"), "[Alert]\nX=1\n");
        QTemporaryDir synced;
        writeBytes(synced.filePath("copy.ini"), "[ShortcutItems]\nBeta=theirs~~\nGamma=three~~\n");
        auto window = openSyncedWindow();
        QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", "Beta"}));

        auto& dialogs = m_platform->dialogs;
        dialogs.folders.enqueue(synced.path());
        window->control<QAction>("DataFolderAction")->trigger();
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::ChooseFolder), QStringList{"Data Folder"});
        QCOMPARE(dialogs.errors(), QStringList());

        QCOMPARE(AppDir::path(), QDir::cleanPath(synced.path()) + u'/');
        QCOMPARE(UserSettings::readString(AppDir::DataFolderKey), QDir::cleanPath(synced.path()));
        QVERIFY(!QFile::exists(copyIni()));
        QVERIFY(!QFile::exists(m_dir->filePath("Settings.ini")));
        QCOMPARE(readBytes(synced.filePath("Settings.ini")), QByteArray("[Alert]\nX=1\n"));
        QCOMPARE(IniFile(synced.filePath("copy.ini")).sectionLines("ShortcutItems"),
                 (QStringList{"Beta=theirs~~", "Gamma=three~~", "Alpha=one~~", "Beta (2)=mine~~"}));
        QCOMPARE(rows(window->Shortcut), (QStringList{"Alpha", "Beta", "Beta (2)", "Gamma"}));
        QVERIFY(syncLine(*window).startsWith(
            QStringLiteral("Data moved to %1. Merged with the copy.ini there").arg(QDir::cleanPath(synced.path()))));
        // The placement of this machine went with it.
        QVERIFY(IniFile(synced.filePath("copy.ini")).hasKey("Placement", "Width"));

        // The new folder is watched from now on.
        replaceByRename(synced.filePath("copy.ini"), "[ShortcutItems]\nOmega=last~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), QStringList{"Omega"}, kWait);
    }

    // copy.ini emptied, cut short or removed from outside: the window says so and asks; Yes brings
    // the items back, No keeps the file as it is.
    void lostItemsAreToldAndCanComeBack_data() {
        QTest::addColumn<QByteArray>("outside"); // empty: removed
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("after");
        const QStringList all{"Alpha", "Beta", "Gamma", "Omega"};
        QTest::newRow("emptied, restored") << QByteArray("[User]\nUsername=bob\n") << true
                                           << "copy.ini was emptied from outside: 4 items are missing." << all;
        QTest::newRow("emptied, kept") << QByteArray("[User]\nUsername=bob\n") << false
                                       << "copy.ini was emptied from outside: 4 items are missing." << QStringList();
        QTest::newRow("cut short, restored") << QByteArray("[ShortcutItems]\nAlpha=one~~\nBeta=tw") << true
                                             << "copy.ini was cut short from outside: 2 items are missing." << all;
        QTest::newRow("removed, restored") << QByteArray() << true
                                           << "copy.ini was removed from outside: its 4 items are gone from the data "
                                              "folder."
                                           << all;
    }
    void lostItemsAreToldAndCanComeBack() {
        QFETCH(QByteArray, outside);
        QFETCH(bool, restore);
        QFETCH(QString, line);
        QFETCH(QStringList, after);
        const QByteArray before = "[ShortcutItems]\nAlpha=one~~\nBeta=two~~\nGamma=three~~\nOmega=last~~\n";
        writeBytes(copyIni(), before);
        auto window = openWatchedWindow();
        m_platform->dialogs.answers.enqueue(restore ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        if (outside.isEmpty())
            QVERIFY(QFile::remove(copyIni()));
        else
            replaceByRename(copyIni(), outside);
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->dialogs.questions().size(), 1, kWait);
        QCOMPARE(m_platform->dialogs.questions().first(), line + "\n\nRestore the items it had?");
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), after, kWait);
        QVERIFY(syncLine(*window).startsWith(restore ? "Restored the" : line));
        const IniFile file(copyIni());
        if (restore) {
            QCOMPARE(file.sectionLines("ShortcutItems"),
                     (QStringList{"Alpha=one~~", "Beta=two~~", "Gamma=three~~", "Omega=last~~"}));
        } else {
            QCOMPARE(file.sectionLines("ShortcutItems"), QStringList());
            // Kept as it is: the next look tells nothing more.
            QCOMPARE(window->findChild<FolderSync*>()->check(), QStringList());
        }
    }

    // A Save that lands on a file cut short from outside before the watch saw it never drops
    // what the file had without saying so.
    void aSaveOnACutFileDoesNotDropItsItemsUnsaid() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBeta=two~~\nGamma=three~~\n");
        auto window = openWatchedWindow();
        select(window->Shortcut, "Alpha");
        window->EditButton->click();
        window->CopyText->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->CopyText, "!");
        replaceByRename(copyIni(), "[ShortcutItems]\nAlpha=one~~\nBe");
        m_platform->dialogs.answers.enqueue(Dialogs::Answer::Yes);
        window->SaveButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->dialogs.questions().size(), 1, kWait);
        QCOMPARE(m_platform->dialogs.questions().first(),
                 QStringLiteral("copy.ini lost 2 of its items from outside.\n\nRestore the items it had?"));
        // The edit is saved, the lost items are back.
        QTRY_COMPARE_WITH_TIMEOUT(IniFile(copyIni()).sectionLines("ShortcutItems"),
                                  (QStringList{"Alpha=one!~~", "Beta=two~~", "Gamma=three~~"}), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), (QStringList{"Alpha", "Beta", "Gamma"}), kWait);
    }

    // Settings, "Restore an earlier version…": copy.ini as it was before a merge comes back as a
    // save, with nothing merged.
    void anEarlierVersionComesBack() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\n");
        auto window = openWatchedWindow();
        writeBytes(m_dir->filePath("copy.sync-conflict-20261215-101500-ABCDEF7.ini"),
                   "[ShortcutItems]\nAlpha=uno~~\nDelta=four~~\n");
        QTRY_COMPARE_WITH_TIMEOUT(rows(window->Shortcut), (QStringList{"Alpha", "Delta"}), kWait);

        m_platform->dialogs.choices.enqueue(0);
        window->control<QAction>("RestoreVersionAction")->trigger();
        QCOMPARE(m_platform->dialogs.texts(ScriptedDialogs::Kind::ChooseItem),
                 QStringList{"Restore an Earlier Version"});
        QCOMPARE(m_platform->dialogs.offered.size(), 1);
        QVERIFY2(m_platform->dialogs.offered.first().endsWith("(1 items)"),
                 qPrintable(m_platform->dialogs.offered.first()));
        QCOMPARE(IniFile(copyIni()).lines(), (QStringList{"[ShortcutItems]", "Alpha=one~~"}));
        QCOMPARE(rows(window->Shortcut), QStringList{"Alpha"});
        QVERIFY(syncLine(*window).startsWith("Restored copy.ini as it was at"));
        // And back again: the merged version was kept too.
        m_platform->dialogs.choices.enqueue(0);
        window->control<QAction>("RestoreVersionAction")->trigger();
        QCOMPARE(IniFile(copyIni()).sectionKeys("ShortcutItems"), (QStringList{"Alpha", "Delta"}));
        QCOMPARE(m_platform->dialogs.errors(), QStringList());
    }

    // A conflict copy of 400,000 items is parsed and merged off the GUI thread: while it merges,
    // the window's event loop answers a probe every few milliseconds, never later than 100 ms.
    // (About not blocking, not speed: the merge takes seconds. The lists filled with the items
    // afterwards are the window's load of copy.ini, not the merge, and are not timed here.)
    void theWindowAnswersWhileALargeCopyMerges() {
#ifdef SNIPDOCK_SANITIZED
        // Several times slower and larger in memory: a smaller copy keeps the run short; the bound
        // allows for the sanitizer's slower event loop.
        const int items = 100000;
        const qint64 bound = 300;
#else
        const int items = 400000;
        const qint64 bound = 100;
#endif
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\n");
        auto window = openWatchedWindow();
        auto* sync = window->findChild<FolderSync*>();
        QByteArray copy = "[ShortcutItems]\nAlpha=one~~\n";
        copy.reserve(qsizetype{items} * 64);
        for (int i = 0; i < items; ++i)
            copy += "Shortcut number " + QByteArray::number(i) + "=Stock answer " + QByteArray::number(i) +
                    "^with a second line~~\n";
        const QString conflict = m_dir->filePath("copy.sync-conflict-20261215-101500-ABCDEF7.ini");

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        bool merging = false;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            const qint64 now = clock.elapsed();
            // A pause that ended while the merge still ran.
            if (sync->busy()) {
                merging = true;
                longest = std::max(longest, now - last);
            }
            last = now;
        });
        writeBytes(conflict, copy);
        clock.start();
        probe.start();
        QTRY_VERIFY_WITH_TIMEOUT(merging, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!sync->busy(), 300000);
        probe.stop();
        qInfo("the longest pause while %d items merged: %lld ms", items, longest);
        QVERIFY2(longest < bound,
                 qPrintable(QStringLiteral("the window did not answer for %1 ms while the copy merged").arg(longest)));
        QCOMPARE(IniFile(copyIni()).sectionKeys("ShortcutItems").size(), items + 1);
        QTRY_COMPARE_WITH_TIMEOUT(window->Shortcut->model()->rowCount(), items + 1, 60000);
        QVERIFY(syncLine(*window).startsWith(
            QStringLiteral("Merged copy.sync-conflict-20261215-101500-ABCDEF7.ini: %1 items added.").arg(items)));
    }

    // SNIPDOCK_APPDIR (or a fixed folder) wins: nothing moves, the user is told why.
    void fixedDataFolderIsNotMoved() {
        writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\n");
        auto window = openSyncedWindow();
        QTemporaryDir elsewhere;
        m_platform->dialogs.folders.enqueue(elsewhere.path());
        window->control<QAction>("DataFolderAction")->trigger();
        QCOMPARE(m_platform->dialogs.messages().size(), 1);
        QVERIFY(m_platform->dialogs.messages().first().startsWith("The data folder is set by SNIPDOCK_APPDIR"));
        QVERIFY(QFile::exists(copyIni()));
        QVERIFY(!QFile::exists(elsewhere.filePath("copy.ini")));
    }
};

QTEST_MAIN(SyncWindowTests)
#include "tst_window.moc"
