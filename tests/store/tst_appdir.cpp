// The data directory: the rule that picks it, and the overrides that win over the rule.

#include "store/AppDir.h"

#include <QTest>

class AppDirTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        AppDir::setOverride({});
        qputenv("SNIPDOCK_APPDIR", "/tmp/from-env/");
        QCOMPARE(AppDir::path(), QStringLiteral("/tmp/from-env/"));
        qunsetenv("SNIPDOCK_APPDIR");
        QVERIFY(AppDir::path().endsWith('/'));
    }
};

QTEST_GUILESS_MAIN(AppDirTests)
#include "tst_appdir.moc"
