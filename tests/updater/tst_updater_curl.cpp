// libcurl refusing one of the options that make a transfer safe (an older libcurl, one built
// without a feature): the transfer is not made at all, and the user is told why. Runs with the
// stand-in libcurl of curl_refusing.cpp on LD_LIBRARY_PATH, against real servers on 127.0.0.1.
#include "TestSkip.h"
#include "UpdaterTestSupport.h"
#include "platform/Scripted.h"
#include "updater/AutoUpdater.h"
#include "updater/Downloads.h"

#include <QTemporaryDir>
#include <QtTest>

#include <curl/curl.h>

namespace {

// The test compares this text in full with the one error box it expects, so a change of wording in
// the updater has to be made here too.
const QString Refused =
    QStringLiteral("The update transfer could not be made safely: the installed libcurl refused one "
                   "of its safety options. Nothing was downloaded.");

bool refusingCurlLoaded() {
    return readFile(QStringLiteral("/proc/self/maps")).contains(SNIPDOCK_REFUSING_CURL);
}

} // namespace

// One data-driven test whose rows share two servers, started once in initTestCase. Each row names
// a transfer kind and at most one option to refuse; what the server logged and which boxes came up
// decide the result.
class UpdaterCurlTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void refusedOptionMeansNoTransfer_data();
    void refusedOptionMeansNoTransfer();

private:
    // Declared first and so destroyed last: the servers below stop before the folder they serve
    // from is removed.
    QTemporaryDir m_dir;
    TestCertificate m_certificate;
    QString m_running;
    std::unique_ptr<LoopbackServer> m_https;
    std::unique_ptr<LoopbackServer> m_ftps;
};

void UpdaterCurlTest::initTestCase() {
    unsetProxies();
    // Set before any updater exists, so the cache and .netrc of whoever runs the test stay out of
    // play.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    // The FTPS rows pass an empty password, so the login can only come from this entry; it has to
    // match the account given to LoopbackServer::ftp below.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("home/.netrc")), "machine 127.0.0.1 login snip password pw\n"));
    QString error;
    if (!m_certificate.generate(&error))
        SNIPDOCK_SKIP(error);
    m_running = m_dir.filePath(QStringLiteral("bin/snipdock"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("bin"))));
    QVERIFY(makeStampedExecutable(m_running, QStringLiteral("1.0.0.1")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("www/downloads/SnipdockUpdate.txt")), "1.0.0.2\n"));
    WebServerOptions tls;
    tls.tls = &m_certificate;
    m_https = LoopbackServer::web(m_dir.filePath(QStringLiteral("www")), tls, &error);
    QVERIFY2(m_https, qPrintable(error));
    m_ftps = LoopbackServer::ftp(m_dir.filePath(QStringLiteral("www")), QStringLiteral("snip"), QStringLiteral("pw"),
                                 &error, &m_certificate);
    QVERIFY2(m_ftps, qPrintable(error));
}

// QtTest runs this after every row, failed ones included. Without it the refused option would
// carry over, and "ftp, every option taken" would fail because it follows rows that refuse one.
void UpdaterCurlTest::cleanup() {
    qunsetenv("SNIPDOCK_TEST_REFUSED_OPTION");
}

void UpdaterCurlTest::refusedOptionMeansNoTransfer_data() {
    QTest::addColumn<bool>("ftp");
    QTest::addColumn<int>("option"); // 0: none is refused
    // The control row: with nothing refused the same setup does transfer, so a failure in the rows
    // below comes from the refusal.
    QTest::newRow("web, every option taken") << false << 0;
    QTest::newRow("web, protocols") << false << int(CURLOPT_PROTOCOLS_STR);
    QTest::newRow("web, redirect protocols") << false << int(CURLOPT_REDIR_PROTOCOLS_STR);
    QTest::newRow("web, certificate check") << false << int(CURLOPT_SSL_VERIFYPEER);
    QTest::newRow("web, host name check") << false << int(CURLOPT_SSL_VERIFYHOST);
    QTest::newRow("web, trusted certificates") << false << int(CURLOPT_CAINFO);
    QTest::newRow("web, size limit") << false << int(CURLOPT_MAXFILESIZE_LARGE);
    QTest::newRow("web, cancel and time check") << false << int(CURLOPT_XFERINFOFUNCTION);
    QTest::newRow("ftp, every option taken") << true << 0;
    QTest::newRow("ftp, TLS required") << true << int(CURLOPT_USE_SSL);
    QTest::newRow("ftp, protocols") << true << int(CURLOPT_PROTOCOLS_STR);
    QTest::newRow("ftp, password lookup") << true << int(CURLOPT_NETRC);
}

void UpdaterCurlTest::refusedOptionMeansNoTransfer() {
    QFETCH(bool, ftp);
    QFETCH(int, option);
    if (option != 0)
        qputenv("SNIPDOCK_TEST_REFUSED_OPTION", QByteArray::number(option));
    LoopbackServer* server = ftp ? m_ftps.get() : m_https.get();
    // The server's output grows across rows; only what is added after this point belongs to this
    // one.
    const qsizetype seenBefore = server->output().size();
    ScopedPlatform platform;
    // Answering No ends the run at the question; no SnipdockTo.exe is published here to download.
    platform.dialogs.answers.enqueue(Dialogs::Answer::No);
    TestForm form;
    AutoUpdater updater(form);
    updater.ExecutablePath = m_running;
    updater.TrustedCaFile = m_certificate.certificate();
    bool ok = false;
    if (ftp) {
        runOnWorker([&] {
            ok = updater.FtpDownloadFile(QStringLiteral("127.0.0.1"), QStringLiteral("snip"), QString(), m_ftps->port(),
                                         QStringLiteral("/downloads/"), QStringLiteral("SnipdockUpdate.txt"),
                                         QStringLiteral("probe.txt"));
        });
    } else {
        updater.UpdateType = UpdateSourceType::UseWeb;
        const QString base = QStringLiteral("https://127.0.0.1:%1/downloads/").arg(m_https->port());
        updater.WebProperties().HttpFile = base + QStringLiteral("SnipdockUpdate.txt");
        updater.WebProperties().HttpUpdateFile = base + QStringLiteral("SnipdockTo.exe");
        runOnWorker([&] { updater.CheckForUpdate(); });
        // The web check hands back no result here, so the question serves as the sign that the
        // version file arrived.
        ok = !platform.dialogs.questions().isEmpty();
    }
    // The stand-in is the libcurl in use, so what follows is its doing.
    QVERIFY(refusingCurlLoaded());
    // Lets late server output come in; looking too early could pass for a server that saw nothing.
    QTest::qWait(200);
    const QString seen = server->output().mid(seenBefore);
    if (option == 0) {
        QVERIFY(ok);
        QVERIFY(platform.dialogs.errors().isEmpty());
        QVERIFY(seen.contains(ftp ? QStringLiteral("COMMAND RETR") : QStringLiteral("REQUEST GET")));
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(platform.dialogs.errors(), QStringList{Refused});
    QVERIFY(platform.dialogs.questions().isEmpty());
    // Not a byte went out: the server saw no connection at all.
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
}

QTEST_MAIN(UpdaterCurlTest)
#include "tst_updater_curl.moc"
