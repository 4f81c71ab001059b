// Under the usual umask 022 the user's data is still the user's alone: new data files are 0600
// and new data folders 0700, while files and folders that exist keep the mode they have.

#include "../app/WindowTestSupport.h"
#include "HardeningSupport.h"

#include "alerts/AlertPresenter.h"
#include "platform/PrivateFiles.h"
#include "store/AppDir.h"
#include "store/UserSettings.h"
#include "sync/FolderSync.h"
#include "updater/Downloads.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The permission bits of path, or -1 when it is not there.
int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QString octal(int mode) {
    return QString::number(mode, 8);
}

} // namespace

class FileModesTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_umask = ::umask(022);
    }
    void cleanupTestCase() { ::umask(m_umask); }
    void init() { startFixture(); }
    void cleanup() { endFixture(); }

    void dataFilesKeepOrGetTheirMode_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("before"); // -1: the file is not there yet
        QTest::addColumn<int>("after");
        QTest::newRow("copy.ini made at the first start") << "copy.ini" << -1 << 0600;
        QTest::newRow("copy.ini that is there keeps 0644") << "copy.ini" << 0644 << 0644;
        QTest::newRow("copy.ini that is there keeps 0640") << "copy.ini" << 0640 << 0640;
        QTest::newRow("Settings.ini made at the end") << "Settings.ini" << -1 << 0600;
        QTest::newRow("Settings.ini that is there keeps 0664") << "Settings.ini" << 0664 << 0664;
    }

    void dataFilesKeepOrGetTheirMode() {
        QFETCH(QString, file);
        QFETCH(int, before);
        QFETCH(int, after);
        const QString path = m_dir->filePath(file);
        if (before >= 0) {
            QVERIFY(hardening::writeBytes(path, file == QLatin1String("copy.ini")
                                                    ? QByteArray("[User]\nUsername=someone\n[Placement]\nTop=100\n")
                                                    : QByteArray("[JvDesktopAlertDemoFrm]\nudWait_Position=500\n")));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        }
        if (file == QLatin1String("copy.ini")) {
            // The first activation makes or reads it; closing writes the placement into it.
            auto window = openWindow();
            QVERIFY(QFileInfo::exists(path));
            window->close();
        } else {
            AlertPresenter presenter(m_dir->path());
            presenter.show();
            presenter.close(); // the first close writes the settings
        }
        QVERIFY(m_platform->dialogs.errors().isEmpty());
        QCOMPARE(octal(modeOf(path)), octal(after));
        // Nothing else, such as a temporary file, was left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    }

    // "Data Folder…" into a folder whose files are open to others: afterwards the data there and
    // this machine's sync state for it are the user's alone.
    void dataMovedIntoASharedFolderIsMadePrivate() {
        QTemporaryDir state;
        qputenv("SNIPDOCK_STATE_DIR", state.path().toUtf8());
        UserSettings::writeString(AppDir::DataFolderKey, m_dir->path());
        AppDir::setOverride({});
        QVERIFY(hardening::writeBytes(copyIni(), "[ShortcutItems]\nAlpha=one~~\n"));
        QVERIFY(hardening::writeBytes(m_dir->filePath("Settings.ini"), "[Alert]\nX=1\n"));
        QTemporaryDir synced;
        for (const char* name : {"copy.ini", "Settings.ini"}) {
            const QString path = synced.filePath(QLatin1String(name));
            QVERIFY(hardening::writeBytes(path, name == QLatin1String("copy.ini") ? "[ShortcutItems]\nBeta=two~~\n"
                                                                                  : "[Alert]\nY=2\n"));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        auto window = openWindow();
        window->enableFolderSync();
        m_platform->dialogs.folders.enqueue(synced.path());
        window->control<QAction>("DataFolderAction")->trigger();
        QCOMPARE(m_platform->dialogs.errors(), QStringList());
        auto* sync = window->findChild<FolderSync*>();
        sync->check();

        // A conflict copy that comes later is set aside private as well.
        const QString conflict = synced.filePath("copy.sync-conflict-20261215-101500-ABCDEF7.ini");
        QVERIFY(hardening::writeBytes(conflict, "[ShortcutItems]\nGamma=three~~\n"));
        QCOMPARE(::chmod(QFile::encodeName(conflict).constData(), 0644), 0);
        sync->check();

        QStringList files{synced.filePath("copy.ini"), synced.filePath("Settings.ini")};
        QDirIterator it(state.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        QVERIFY(files.size() >= 2 + 4); // base.ini, a base and a version kept, the copy set aside
        QVERIFY(std::any_of(files.cbegin(), files.cend(), [](const QString& f) { return f.endsWith("/base.ini"); }));
        QVERIFY(std::any_of(files.cbegin(), files.cend(), [](const QString& f) { return f.contains("/history/"); }));
        QVERIFY(std::any_of(files.cbegin(), files.cend(), [](const QString& f) { return f.contains("/conflicts/"); }));
        for (const QString& file : files)
            QVERIFY2(modeOf(file) == 0600, qPrintable(file + ": " + octal(modeOf(file))));
        QFile::remove(UserSettings::path());
    }

    void newFoldersArePrivate() {
        // A folder above that exists keeps its mode; each one made is 0700.
        QVERIFY(QDir().mkdir(m_dir->filePath(QStringLiteral("shared"))));
        QCOMPARE(::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("shared"))).constData(), 0755), 0);
        const QString data = m_dir->filePath(QStringLiteral("shared/local/share/Snipdock"));
        QVERIFY(PrivateFiles::makePath(data));
        QCOMPARE(octal(modeOf(m_dir->filePath(QStringLiteral("shared")))), octal(0755));
        for (const char* made : {"shared/local", "shared/local/share", "shared/local/share/Snipdock"})
            QCOMPARE(octal(modeOf(m_dir->filePath(QLatin1String(made)))), octal(0700));
        // Asking again changes nothing, and a file in the way is no folder.
        QVERIFY(PrivateFiles::makePath(data));
        QVERIFY(hardening::writeBytes(m_dir->filePath(QStringLiteral("plain")), "x"));
        QVERIFY(!PrivateFiles::makePath(m_dir->filePath(QStringLiteral("plain"))));
        QVERIFY(!PrivateFiles::makePath(m_dir->filePath(QStringLiteral("plain/below"))));

        // The updater's working folder, in a cache folder that is not there yet.
        const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
        const QString cache = m_dir->filePath(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        const QString update = GetTempDirPath();
        qputenv("XDG_CACHE_HOME", cacheBefore);
        QCOMPARE(update, cache + QStringLiteral("/snipdock/update/"));
        for (const QString& made :
             {cache, cache + QStringLiteral("/snipdock"), cache + QStringLiteral("/snipdock/update")})
            QCOMPARE(octal(modeOf(made)), octal(0700));
    }

private:
    mode_t m_umask = 022;
};

int runFileModesTests(int argc, char** argv) {
    FileModesTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_filemodes.moc"
