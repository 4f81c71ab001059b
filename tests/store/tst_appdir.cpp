// The data directory: the rule that picks it, and the overrides that win over the rule; and this
// machine's own settings file beside it in the configuration folder.

#include "store/AppDir.h"
#include "store/UserSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Gives the permission bits alone, since the mask drops the file type bits. A failed stat gives 0,
// which matches neither mode expected below, so a missing file fails the comparison.
unsigned modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777u : 0u;
}

class AppDirTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The program's folder is chosen when it is writable or already holds a copy.ini; the per-user
    // folder needs both to be false. The inputs have no closing slash, the results do.
    void dataDirectoryRule_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("hasCopyIni");
        QTest::addColumn<QString>("expected");
        QTest::newRow("portable") << true << false << "/opt/snip/";
        QTest::newRow("portable with data") << true << true << "/opt/snip/";
        QTest::newRow("read-only with data") << false << true << "/opt/snip/";
        QTest::newRow("installed") << false << false << "/home/u/.local/share/Snipdock/";
    }
    void dataDirectoryRule() {
        QFETCH(bool, writable);
        QFETCH(bool, hasCopyIni);
        QTEST(AppDir::choose("/opt/snip", writable, hasCopyIni, "/home/u/.local/share/Snipdock"), "expected");
    }

    void overrideWinsOverTheRule() {
        AppDir::setOverride("/tmp/somewhere");
        QCOMPARE(AppDir::copyIni(), QStringLiteral("/tmp/somewhere/copy.ini"));
        // The override is emptied before the environment variable is tried, so the next answer
        // cannot come from it.
        AppDir::setOverride({});
        qputenv("SNIPDOCK_APPDIR", "/tmp/from-env/");
        QCOMPARE(AppDir::path(), QStringLiteral("/tmp/from-env/"));
        qunsetenv("SNIPDOCK_APPDIR");
        QVERIFY(AppDir::path().endsWith('/'));
    }

    void userSettingsAreKeptPrivatelyInTheConfigurationFolder() {
        QTemporaryDir home;
        const QByteArray oldDir = qgetenv("SNIPDOCK_CONFIG_DIR");
        qunsetenv("SNIPDOCK_CONFIG_DIR");
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        QCOMPARE(UserSettings::path(), home.filePath("config/Snipdock/Snipdock.ini"));
        QVERIFY(!QFile::exists(UserSettings::path())); // reading creates nothing
        QCOMPARE(UserSettings::readBool("HideAfterCopy", true), true);

        // Under mask 022 a file created in the ordinary way would get 0644 and a folder 0755, so
        // the 0600 and 0700 checked below must come from the store's own code.
        const mode_t oldMask = ::umask(022);
        UserSettings::writeBool("HideAfterCopy", false);
        UserSettings::writeString("PickerKey", "Ctrl+Alt+V");
        ::umask(oldMask);
        QCOMPARE(UserSettings::readBool("HideAfterCopy", true), false);
        QCOMPARE(UserSettings::readString("PickerKey"), QStringLiteral("Ctrl+Alt+V"));
        QCOMPARE(modeOf(UserSettings::path()), 0600u);
        QCOMPARE(modeOf(UserSettings::directory()), 0700u);

        // A value that is no truth value gives the default.
        UserSettings::writeString("HideAfterCopy", "maybe");
        // Both defaults are tried, because a fixed answer would pass one of them.
        QCOMPARE(UserSettings::readBool("HideAfterCopy", true), true);
        QCOMPARE(UserSettings::readBool("HideAfterCopy", false), false);

        // XDG_CONFIG_HOME is still set here, so this also shows that SNIPDOCK_CONFIG_DIR wins. The
        // folder is used as given, with no Snipdock folder added below it.
        qputenv("SNIPDOCK_CONFIG_DIR", home.filePath("chosen/").toUtf8());
        QCOMPARE(UserSettings::path(), home.filePath("chosen/Snipdock.ini"));
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("SNIPDOCK_CONFIG_DIR", oldDir);
    }
};

// This class has its own main and runs as a separate program, outside the list in main.cpp.
QTEST_GUILESS_MAIN(AppDirTests)
#include "tst_appdir.moc"
