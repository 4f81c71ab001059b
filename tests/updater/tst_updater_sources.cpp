#include "TestSkip.h"
#include "UpdaterTestSupport.h"
#include "platform/Scripted.h"
#include "updater/AutoUpdater.h"
#include "updater/Downloads.h"
#include "updater/VersionStamp.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString ErrorPrefix = QStringLiteral("The following error occured: ");
const QString Offered = QStringLiteral("1.0.1.12");
// Contains both the running and the offered version, so a match proves at once that the updater
// read the stamp of m_running and the published version correctly.
const QString Question = QStringLiteral("A new version exists. Do you want to update from 1.0.1.0 to 1.0.1.12 ?");

} // namespace

// The four sources against real servers on 127.0.0.1.
class UpdaterSourcesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void webCheckAndFetch_data();
    void webCheckAndFetch();
    void webFailuresAreQuiet_data();
    void webFailuresAreQuiet();
    void webTransportRules_data();
    void webTransportRules();
    void ftpCheckAndFetch();
    void ftpCheckGoesOnAfterFailedDownloads();
    void ftpLocalNameStaysInTheTempDir();
    void ftpFailuresSayWhy_data();
    void ftpFailuresSayWhy();
    void ftpPasswordOnlyOverTls();
    void databaseCheckAndFetch_data();
    void databaseCheckAndFetch();
    void databaseNoRowAndBadSettings_data();
    void databaseNoRowAndBadSettings();

private:
    void configureWeb(AutoUpdater& updater, quint16 port, const QString& checkPath, const QString& exePath) const;
    void configureFtp(AutoUpdater& updater) const;
    // Opens (and fills) the builds table for driver; false with a reason to skip.
    bool prepareDatabase(const QString& driver, QString* connection, QString* reason);

    QTemporaryDir m_dir;
    MinisignKey m_key;
    TestCertificate m_certificate;
    QString m_running;             // the running executable, stamped 1.0.1.0, named "snipdock"
    QByteArray m_offered;          // the offered build, stamped 1.0.1.12
    QByteArray m_webSignature;     // signed as "SnipdockTo.exe", the name the web source publishes it under
    QByteArray m_ownNameSignature; // signed as "snipdock", the running program's name (FTP, database)
    // The servers are declared after m_dir and m_certificate, so C++ destroys them first, while
    // the files they serve and the certificate still exist.
    std::unique_ptr<LoopbackServer> m_http;
    std::unique_ptr<LoopbackServer> m_https;
    std::unique_ptr<LoopbackServer> m_ftp;      // FTPS
    std::unique_ptr<LoopbackServer> m_plainFtp; // without TLS, anonymous logins too
};

void UpdaterSourcesTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Straight to the loopback servers, never through a proxy of the environment.
    unsetProxies();
    // Moves the per-user cache location of the XDG standard into the temporary directory, so a
    // test run does not write into the real cache of whoever runs it. It has to be set before the
    // code under test asks for the location.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    // libcurl reads ~/.netrc; the FTP password lives there and nowhere else.
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    // An entry in this file has no port, so the same login serves m_ftp and m_plainFtp. Tests that
    // pass an empty password to FtpDownloadFile depend on it.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("home/.netrc")),
                      "machine 127.0.0.1 login snip password s3cret-word\n"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("home/.netrc")), QFile::ReadOwner | QFile::WriteOwner);

    QString error;
    if (!m_key.generate(&error))
        SNIPDOCK_SKIP(error);
    if (!m_certificate.generate(&error))
        SNIPDOCK_SKIP(error);
    m_running = m_dir.filePath(QStringLiteral("bin/snipdock"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("bin")));
    QVERIFY(makeStampedExecutable(m_running, QStringLiteral("1.0.1.0")));
    const QString offered = m_dir.filePath(QStringLiteral("offered"));
    QVERIFY(makeStampedExecutable(offered, Offered));
    m_offered = readFile(offered);
    // The trusted comment names the file, so one build needs two signatures: the web source
    // publishes it as SnipdockTo.exe and the other sources as snipdock. Swapping them would make
    // the fetch fail although key and content are right.
    m_webSignature = m_key.buildSignature(offered, QStringLiteral("SnipdockTo.exe"), Offered);
    m_ownNameSignature = m_key.buildSignature(offered, QStringLiteral("snipdock"), Offered);
    QVERIFY(!m_webSignature.isEmpty() && !m_ownNameSignature.isEmpty());

    // Web server: the published files under /downloads/, over http and over https.
    const QString www = m_dir.filePath(QStringLiteral("www/downloads/"));
    // This version file ends in CR LF and the FTP one further down in LF. Both must be read as the
    // same version, so the pair covers both line endings.
    QVERIFY(writeFile(www + QStringLiteral("SnipdockUpdate.txt"), Offered.toLatin1() + "\r\n"));
    QVERIFY(writeFile(www + QStringLiteral("SnipdockTo.exe"), m_offered));
    QVERIFY(writeFile(www + QStringLiteral("SnipdockTo.exe.minisig"), m_webSignature));
    // Deliberately published without a .minisig file beside it; webFailuresAreQuiet uses it to get
    // a build that downloads but has no signature.
    QVERIFY(writeFile(www + QStringLiteral("Unsigned.exe"), m_offered));
    QVERIFY(writeFile(www + QStringLiteral("Slow.exe"), m_offered.left(4096)));
    // The plain server has to start before the redirects are built, because its port goes into
    // their targets.
    m_http = LoopbackServer::http(m_dir.filePath(QStringLiteral("www")), &error);
    QVERIFY2(m_http, qPrintable(error));
    WebServerOptions tls;
    tls.tls = &m_certificate;
    tls.trickle = QStringLiteral("Slow.exe");
    // The build and its signature are separate requests, so both names need a redirect. With the
    // build alone redirected, the fetch could fail for want of a signature and prove nothing about
    // redirects.
    for (const QString& file : {QStringLiteral("SnipdockTo.exe"), QStringLiteral("SnipdockTo.exe.minisig")}) {
        // The query string is a marker: it would appear in the log of the plain server if a
        // request that began over https were followed there. webTransportRules looks for it in
        // m_http's output.
        tls.redirects.append(
            {QStringLiteral("/to-http/") + file,
             QStringLiteral("http://127.0.0.1:%1/downloads/%2?from-https").arg(m_http->port()).arg(file)});
        // A target without scheme and host stays on the server that sent it, so this redirect goes
        // from https to https.
        tls.redirects.append({QStringLiteral("/to-https/") + file, QStringLiteral("/downloads/") + file});
    }
    m_https = LoopbackServer::web(m_dir.filePath(QStringLiteral("www")), tls, &error);
    QVERIFY2(m_https, qPrintable(error));

    // FTP servers: the same files in /tidewell/downloads/, under the executable's own name.
    const QString ftp = m_dir.filePath(QStringLiteral("ftp/tidewell/downloads/"));
    QVERIFY(writeFile(ftp + QStringLiteral("SnipdockUpdate.txt"), Offered.toLatin1() + "\n"));
    QVERIFY(writeFile(ftp + QStringLiteral("snipdock"), m_offered));
    QVERIFY(writeFile(ftp + QStringLiteral("snipdock.minisig"), m_ownNameSignature));
    m_ftp = LoopbackServer::ftp(m_dir.filePath(QStringLiteral("ftp")), QStringLiteral("snip"),
                                QStringLiteral("s3cret-word"), &error, &m_certificate);
    QVERIFY2(m_ftp, qPrintable(error));
    // Serves the same directory with the same account as m_ftp; the missing certificate and the
    // last argument are the differences. A result that differs between the two servers thus comes
    // from the connection and not from the files.
    m_plainFtp = LoopbackServer::ftp(m_dir.filePath(QStringLiteral("ftp")), QStringLiteral("snip"),
                                     QStringLiteral("s3cret-word"), &error, nullptr, true);
    QVERIFY2(m_plainFtp, qPrintable(error));
}

void UpdaterSourcesTest::cleanupTestCase() {
    // Lets go of the servers while m_dir still exists. Resetting an empty pointer does nothing, so
    // this also works when the setup stopped before all four were started.
    m_http.reset();
    m_https.reset();
    m_ftp.reset();
    m_plainFtp.reset();
}

// The port is the caller's choice, so the same settings can point at either web server or at a
// port where nobody listens. The URLs begin with http; webTransportRules rewrites them for https
// afterwards.
void UpdaterSourcesTest::configureWeb(AutoUpdater& updater, quint16 port, const QString& checkPath,
                                      const QString& exePath) const {
    updater.ExecutablePath = m_running;
    updater.SignaturePublicKey = m_key.publicKey();
    updater.UpdateType = UpdateSourceType::UseWeb;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    updater.WebProperties().HttpFile = base + checkPath;
    updater.WebProperties().HttpUpdateFile = base + exePath;
}

// Sets no password: it has to come from ~/.netrc. The certificate of the test server is named as
// trusted, since no public authority vouches for it and the TLS handshake would fail otherwise.
void UpdaterSourcesTest::configureFtp(AutoUpdater& updater) const {
    updater.ExecutablePath = m_running;
    updater.SignaturePublicKey = m_key.publicKey();
    updater.TrustedCaFile = m_certificate.certificate();
    updater.UpdateType = UpdateSourceType::UseFTP;
    FtpSourceSettings& ftp = updater.FTPProperties();
    ftp.Server = QStringLiteral("127.0.0.1");
    ftp.Port = m_ftp->port();
    ftp.Username = QStringLiteral("snip");
    ftp.Dir = QStringLiteral("/tidewell/downloads/");
    ftp.FTPFile = QStringLiteral("SnipdockUpdate.txt");
    ftp.TargetFile = QStringLiteral("SnipdockUpdate.txt");
}

void UpdaterSourcesTest::webCheckAndFetch_data() {
    QTest::addColumn<Dialogs::Answer>("answer");
    // Both answers follow the same check, and the paths and the downloaded version file must be
    // the same. The answer decides DoUpdate, and the test goes on to the fetch just for Yes.
    QTest::newRow("yes") << Dialogs::Answer::Yes;
    QTest::newRow("no") << Dialogs::Answer::No;
}

void UpdaterSourcesTest::webCheckAndFetch() {
    QFETCH(Dialogs::Answer, answer);
    ScopedPlatform platform;
    // Queued before the check, because the question is asked while CheckForUpdate runs.
    platform.dialogs.answers.enqueue(answer);
    TestForm form;
    AutoUpdater updater(form);
    configureWeb(updater, m_http->port(), QStringLiteral("/downloads/SnipdockUpdate.txt"),
                 QStringLiteral("/downloads/SnipdockTo.exe"));
    // The lambda captures the updater by reference and its results are read on the next lines, so
    // the call must have finished when runOnWorker returns.
    runOnWorker([&updater] { updater.CheckForUpdate(); });

    const QString temp = GetTempDirPath();
    QCOMPARE(platform.dialogs.questions(), QStringList{Question});
    QCOMPARE(updater.DoUpdate, answer == Dialogs::Answer::Yes);
    QCOMPARE(updater.FileProperties().CheckFile, temp + QStringLiteral("SnipdockUpdate.txt"));
    QCOMPARE(updater.FileProperties().UpdatedFile, temp + QStringLiteral("snipdock"));
    // The version file is stored byte for byte, with its CR LF; trimming happens when it is read,
    // as the question without a stray line end shows.
    QCOMPARE(readFile(updater.FileProperties().CheckFile), Offered.toLatin1() + "\r\n");
    if (!updater.DoUpdate)
        return;

    // The build is stored under the running executable's name, whatever it is called on the server.
    const QString target = m_dir.filePath(QStringLiteral("installed-web/snipdock"));
    QDir().mkpath(QFileInfo(target).path());
    bool fetched = false;
    runOnWorker([&] { fetched = updater.FetchUpdate(target); });
    QVERIFY(fetched);
    QVERIFY(platform.dialogs.errors().isEmpty());
    QCOMPARE(readFile(target), m_offered);
    // Beyond equal bytes, the installed file must also carry a readable stamp, since the next
    // check will compare against it.
    QCOMPARE(GetFileVersionText(target), Offered);
}

void UpdaterSourcesTest::webFailuresAreQuiet_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("checkPath");
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QString>("fetchError");
    QTest::newRow("404 version file and executable") << true << "/downloads/missing.txt"
                                                     << "/downloads/missing.exe"
                                                     << "";
    QTest::newRow("no server") << false << "/downloads/SnipdockUpdate.txt"
                               << "/downloads/SnipdockTo.exe"
                               << "";
    // The missing version file means nothing is offered, yet the test calls FetchUpdate anyway.
    // The build itself downloads, so here the missing signature is reported, whereas a failed
    // download of the build stays silent.
    QTest::newRow("unsigned executable") << true << "/downloads/missing.txt"
                                         << "/downloads/Unsigned.exe"
                                         << ErrorPrefix + "The new version has no signature; it was not installed.";
}

void UpdaterSourcesTest::webFailuresAreQuiet() {
    QFETCH(bool, serverUp);
    QFETCH(QString, checkPath);
    QFETCH(QString, exePath);
    QFETCH(QString, fetchError);
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    configureWeb(updater, serverUp ? m_http->port() : closedLoopbackPort(), checkPath, exePath);
    const QString temp = GetTempDirPath();
    // An earlier test may have left a version file of the same name in the shared directory. With
    // it in place, the "no server" row could find an update, and the check below that no file
    // exists would fail.
    QFile::remove(temp + ExtractUrlFileName(checkPath));

    runOnWorker([&updater] { updater.CheckForUpdate(); });
    QVERIFY(platform.dialogs.records.isEmpty());
    QVERIFY(!updater.DoUpdate);
    // Both paths are set whether or not the download worked; nothing is left at the first.
    QCOMPARE(updater.FileProperties().CheckFile, temp + ExtractUrlFileName(checkPath));
    QCOMPARE(updater.FileProperties().UpdatedFile, temp + QStringLiteral("snipdock"));
    QVERIFY(!QFile::exists(updater.FileProperties().CheckFile));

    const QString target = m_dir.filePath(QStringLiteral("installed-web-fail/snipdock"));
    QVERIFY(writeFile(target, "previous build"));
    // Starts as true, so the check for false also proves that FetchUpdate ran and returned a
    // result. Tests that expect success start from false for the same reason.
    bool fetched = true;
    runOnWorker([&] { fetched = updater.FetchUpdate(target); });
    QVERIFY(!fetched);
    QCOMPARE(platform.dialogs.errors(), fetchError.isEmpty() ? QStringList() : QStringList{fetchError});
    QCOMPARE(readFile(target), QByteArray("previous build"));
}

void UpdaterSourcesTest::webTransportRules_data() {
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("trusted"); // the test certificate is named as CaFile
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("asked");
    // Three outcomes share this column: "-" for an install, an empty text for a failure without a
    // message, and anything else for the one error shown.
    QTest::addColumn<QString>("fetchError"); // "-": installed; empty: quietly nothing
    // Still a limit, 268435456 bytes, but well above the size of the test build, so in these rows
    // the size cannot be what stops a download.
    const qint64 noLimit = 256LL * 1024 * 1024;
    QTest::newRow("https") << true << true << "/downloads/SnipdockTo.exe" << noLimit << true << "-";
    QTest::newRow("https redirected to https") << true << true << "/to-https/SnipdockTo.exe" << noLimit << true << "-";
    // The version file comes over https without a redirect, so the user is asked. Then the build
    // is redirected to http, and the fetch ends like any failed download: no message, and the
    // previous build stays.
    QTest::newRow("https redirected to plain http")
        << true << true << "/to-http/SnipdockTo.exe" << noLimit << true << "";
    // The download of the version file already fails at the certificate, so no question appears
    // and the row ends before the fetch.
    QTest::newRow("https, certificate not trusted")
        << true << false << "/downloads/SnipdockTo.exe" << noLimit << false << "";
    QTest::newRow("build larger than the limit")
        << true << true << "/downloads/SnipdockTo.exe" << qint64(4096) << true
        << ErrorPrefix + "The new version is larger than 4096 bytes; it was not installed.";
}

void UpdaterSourcesTest::webTransportRules() {
    QFETCH(bool, https);
    QFETCH(bool, trusted);
    QFETCH(QString, exePath);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, asked);
    QFETCH(QString, fetchError);
    ScopedPlatform platform;
    platform.dialogs.answers.enqueue(Dialogs::Answer::Yes);
    TestForm form;
    AutoUpdater updater(form);
    configureWeb(updater, https ? m_https->port() : m_http->port(), QStringLiteral("/downloads/SnipdockUpdate.txt"),
                 exePath);
    if (https) {
        // The colon in the pattern matters: it matches the scheme but not the "/to-http/" part of
        // a path, which must stay as it is for the redirect to be found.
        updater.WebProperties().HttpFile.replace(QStringLiteral("http:"), QStringLiteral("https:"));
        updater.WebProperties().HttpUpdateFile.replace(QStringLiteral("http:"), QStringLiteral("https:"));
    }
    if (trusted)
        updater.TrustedCaFile = m_certificate.certificate();
    updater.MaxBuildBytes = maxBytes;
    runOnWorker([&updater] { updater.CheckForUpdate(); });
    QCOMPARE(platform.dialogs.questions(), asked ? QStringList{Question} : QStringList());
    QCOMPARE(updater.DoUpdate, asked);
    if (!asked)
        return;

    const QString target = m_dir.filePath(QStringLiteral("installed-rules/snipdock"));
    // All rows install to the same path, and an earlier row may have put the new build there.
    // Writing the old content again gives every row the same start, so an unchanged target can be
    // told from an updated one.
    QVERIFY(writeFile(target, "previous build"));
    bool fetched = false;
    runOnWorker([&] { fetched = updater.FetchUpdate(target); });
    QCOMPARE(fetched, fetchError == QLatin1String("-"));
    QCOMPARE(platform.dialogs.errors(),
             fetchError.isEmpty() || fetchError == QLatin1String("-") ? QStringList() : QStringList{fetchError});
    QCOMPARE(readFile(target), fetched ? m_offered : QByteArray("previous build"));
    // What started encrypted never reached the plain server.
    QVERIFY(!m_http->output().contains(QStringLiteral("from-https")));
}

void UpdaterSourcesTest::ftpCheckAndFetch() {
    ScopedPlatform platform;
    platform.dialogs.answers.enqueue(Dialogs::Answer::Yes);
    TestForm form;
    AutoUpdater updater(form);
    configureFtp(updater);
    const QString temp = GetTempDirPath();
    // The web tests store their build under this very name with the same content. If it stayed,
    // the comparison after the check would pass even when the FTP download had done nothing.
    QFile::remove(temp + QStringLiteral("snipdock"));

    runOnWorker([&updater] { updater.CheckForUpdate(); });
    // Counts every kind of dialog, so the question is the only one: a failed download would have
    // added a message.
    QCOMPARE(platform.dialogs.records.size(), 1);
    QCOMPARE(platform.dialogs.questions(), QStringList{Question});
    QVERIFY(updater.DoUpdate);
    QCOMPARE(updater.FileProperties().CheckFile, temp + QStringLiteral("SnipdockUpdate.txt"));
    QCOMPARE(updater.FileProperties().UpdatedFile, temp + QStringLiteral("snipdock"));
    // The executable came already with the check, byte for byte (binary mode, many blocks).
    QCOMPARE(readFile(temp + QStringLiteral("snipdock")), m_offered);

    const QString target = m_dir.filePath(QStringLiteral("installed-ftp/snipdock"));
    QDir().mkpath(QFileInfo(target).path());
    bool fetched = false;
    // The same signed build has to pass the signature check here under the name snipdock, where
    // the web source needs it signed as SnipdockTo.exe.
    runOnWorker([&] { fetched = updater.FetchUpdate(target); });
    QVERIFY(fetched);
    QCOMPARE(readFile(target), m_offered);
}

void UpdaterSourcesTest::ftpCheckGoesOnAfterFailedDownloads() {
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    configureFtp(updater);
    updater.FTPProperties().Dir = QStringLiteral("/gone/");
    // Recognisable values that no download would set. Comparing them after the check shows that a
    // failed download leaves both settings alone, unlike the web source, which sets them in any
    // case.
    updater.FileProperties().CheckFile = QStringLiteral("/previous/SnipdockUpdate.txt");
    updater.FileProperties().UpdatedFile = QStringLiteral("/previous/snipdock");

    runOnWorker([&updater] { updater.CheckForUpdate(); });
    // Each failed download says why and the step goes on; the paths keep their values.
    QCOMPARE(platform.dialogs.messages(), QStringList({QStringLiteral("Cannot set directory to /gone/."),
                                                       QStringLiteral("Cannot set directory to /gone/.")}));
    QVERIFY(platform.dialogs.questions().isEmpty());
    QVERIFY(platform.dialogs.errors().isEmpty());
    QVERIFY(!updater.DoUpdate);
    QCOMPARE(updater.FileProperties().CheckFile, QStringLiteral("/previous/SnipdockUpdate.txt"));
    QCOMPARE(updater.FileProperties().UpdatedFile, QStringLiteral("/previous/snipdock"));
}

void UpdaterSourcesTest::ftpLocalNameStaysInTheTempDir() {
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    updater.TrustedCaFile = m_certificate.certificate();
    // Where the file would land if the local name were simply appended to the temp directory: one
    // level above it. It is removed first so that a leftover cannot be taken for a new escape.
    const QString escaped = QFileInfo(GetTempDirPath() + QStringLiteral("../escaped.txt")).absoluteFilePath();
    QFile::remove(escaped);
    bool ok = true;
    runOnWorker([&] {
        // Server, account, directory and remote file are the ones that work in the other FTP
        // tests. The local name is the single thing that can make this call fail.
        ok = updater.FtpDownloadFile(QStringLiteral("127.0.0.1"), QStringLiteral("snip"), QString(), m_ftp->port(),
                                     QStringLiteral("/tidewell/downloads/"), QStringLiteral("SnipdockUpdate.txt"),
                                     QStringLiteral("../escaped.txt"));
    });
    QVERIFY(!ok);
    QVERIFY(!QFile::exists(escaped));
}

void UpdaterSourcesTest::ftpFailuresSayWhy_data() {
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("message"); // empty: the download works
    // The directory has no slash at either end, while configureFtp uses one at both. It is
    // resolved from the login directory, which is the root of the test server, so both forms lead
    // to the same place.
    QTest::newRow("works, relative directory") << true << ""
                                               << "tidewell/downloads"
                                               << "SnipdockUpdate.txt"
                                               << "";
    QTest::newRow("no server") << false << ""
                               << "/tidewell/downloads/"
                               << "SnipdockUpdate.txt"
                               << "Host \"127.0.0.1\" is not available";
    // A password given here takes precedence over the one in ~/.netrc; otherwise the login would
    // succeed. The user sees the same text as for a server that is down.
    QTest::newRow("login refused") << true << "wrong"
                                   << "/tidewell/downloads/"
                                   << "SnipdockUpdate.txt"
                                   << "Host \"127.0.0.1\" is not available";
    QTest::newRow("no such directory") << true << ""
                                       << "/nope/"
                                       << "SnipdockUpdate.txt"
                                       << "Cannot set directory to /nope/.";
    QTest::newRow("no such file") << true << ""
                                  << "/tidewell/downloads/"
                                  << "nothing.txt"
                                  << "Cannot find file nothing.txt";
}

void UpdaterSourcesTest::ftpFailuresSayWhy() {
    QFETCH(bool, serverUp);
    QFETCH(QString, password);
    QFETCH(QString, dir);
    QFETCH(QString, remote);
    QFETCH(QString, message);
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    updater.TrustedCaFile = m_certificate.certificate();
    // One local name serves all rows, and the first row leaves a file there. Without the removal,
    // the failing rows would find that file and the check that none exists would fail.
    const QString local = GetTempDirPath() + QStringLiteral("ftp-probe.txt");
    QFile::remove(local);
    bool ok = false;
    runOnWorker([&] {
        ok = updater.FtpDownloadFile(QStringLiteral("127.0.0.1"), QStringLiteral("snip"), password,
                                     serverUp ? m_ftp->port() : closedLoopbackPort(), dir, remote,
                                     QStringLiteral("ftp-probe.txt"));
    });
    QCOMPARE(ok, message.isEmpty());
    QCOMPARE(platform.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QFile::exists(local), message.isEmpty());
    // The single LF at the end shows that the transfer did not convert line ends.
    if (ok)
        QCOMPARE(readFile(local), Offered.toLatin1() + "\n");
    // The password is never shown.
    for (const ScriptedDialogs::Record& record : platform.dialogs.records)
        QVERIFY(!record.text.contains(QStringLiteral("s3cret")));
}

void UpdaterSourcesTest::ftpPasswordOnlyOverTls() {
    // tlsServer picks the server and useTls sets the client, so the two can disagree on purpose.
    // An empty user means an anonymous login.
    struct Case {
        const char* name;
        bool tlsServer;
        bool useTls;
        QString user;
        QString message;       // empty: the download works
        bool serverSawNothing; // not even a connection reached the server
    };
    const QString refused = QStringLiteral("Snipdock does not send the FTP password of \"snip\" unencrypted. Use an "
                                           "FTPS server (FtpTls=true in snipdock-update.ini), or log in anonymously.");
    const QString unavailable = QStringLiteral("Host \"127.0.0.1\" is not available");
    // With an account, the password may travel in the first case alone. The second is stopped by
    // the client's own setting before it connects; in the last one the client insists on TLS, the
    // server cannot offer it, and the attempt ends before the login. Anonymous logins have no
    // password to protect, so plain FTP is allowed where the server accepts it.
    const QList<Case> cases = {
        {"FTPS with the password from ~/.netrc", true, true, QStringLiteral("snip"), QString(), false},
        {"plain FTP with an account is refused before connecting", false, false, QStringLiteral("snip"), refused, true},
        {"plain FTP, anonymous", false, false, QString(), QString(), false},
        {"FTPS server refuses plain anonymous FTP", true, false, QString(), unavailable, false},
        {"server without TLS: no login is sent", false, true, QStringLiteral("snip"), unavailable, false},
    };
    for (const Case& c : cases) {
        LoopbackServer* server = c.tlsServer ? m_ftp.get() : m_plainFtp.get();
        // The log grows over the whole run and holds commands of earlier tests and cases.
        // Remembering its length here lets the checks look at this case's part alone.
        const qsizetype seenBefore = server->output().size();
        ScopedPlatform platform;
        TestForm form;
        AutoUpdater updater(form);
        updater.TrustedCaFile = m_certificate.certificate();
        updater.FTPProperties().UseTls = c.useTls;
        const QString local = GetTempDirPath() + QStringLiteral("ftp-tls-probe.txt");
        QFile::remove(local);
        bool ok = false;
        runOnWorker([&] {
            ok = updater.FtpDownloadFile(QStringLiteral("127.0.0.1"), c.user, QString(), server->port(),
                                         QStringLiteral("/tidewell/downloads/"), QStringLiteral("SnipdockUpdate.txt"),
                                         QStringLiteral("ftp-tls-probe.txt"));
        });
        QVERIFY2(ok == c.message.isEmpty(), c.name);
        QVERIFY2(platform.dialogs.messages() == (c.message.isEmpty() ? QStringList() : QStringList{c.message}),
                 qPrintable(platform.dialogs.messages().join('|')));
        QVERIFY2(QFile::exists(local) == ok, c.name);
        // Gives log lines that are still under way time to arrive. The checks for absent commands
        // need it most: read too early, the log would be empty and they would pass without proof.
        QTest::qWait(200);
        const QString seen = server->output().mid(seenBefore);
        if (c.serverSawNothing)
            QVERIFY2(!seen.contains(QStringLiteral("COMMAND")), c.name);
        // Whatever happened, a login over an unencrypted connection never reached a server.
        if (!c.tlsServer && !c.user.isEmpty())
            QVERIFY2(!seen.contains(QStringLiteral("COMMAND USER")), c.name);
        // AUTH is the FTP command that starts TLS and USER begins the login, so their order shows
        // that the login was encrypted. If USER were missing, indexOf would give -1 and the
        // comparison would fail too, so the case also demands that a login took place.
        if (c.tlsServer && ok)
            QVERIFY2(seen.indexOf(QStringLiteral("COMMAND AUTH")) >= 0 &&
                         seen.indexOf(QStringLiteral("COMMAND AUTH")) < seen.indexOf(QStringLiteral("COMMAND USER")),
                     c.name);
    }
}

bool UpdaterSourcesTest::prepareDatabase(const QString& driver, QString* connection, QString* reason) {
    *connection = QStringLiteral("updates-") + driver;
    // A connection already registered under this name ends the call at once and leaves the table
    // alone. The two database tests and their rows thus share one table for each driver, and must
    // not change its rows.
    if (QSqlDatabase::contains(*connection))
        return true;
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *reason = driver + QStringLiteral(" driver is not installed");
        return false;
    }
    const bool postgres = driver == QLatin1String("QPSQL");
    const QByteArray port = qgetenv("SNIPDOCK_PG_PORT");
    // The port is the switch for the PostgreSQL rows: without it they are skipped. Host, user and
    // database have defaults and may be left unset.
    if (postgres && port.isEmpty()) {
        *reason = QStringLiteral("no PostgreSQL server configured (scripts/test-services.sh start sets "
                                 "SNIPDOCK_PG_PORT)");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, *connection);
    if (postgres) {
        db.setHostName(qEnvironmentVariable("SNIPDOCK_PG_HOST", QStringLiteral("127.0.0.1")));
        db.setPort(port.toInt());
        db.setUserName(qEnvironmentVariable("SNIPDOCK_PG_USER", QStringLiteral("postgres")));
        db.setDatabaseName(qEnvironmentVariable("SNIPDOCK_PG_DB", QStringLiteral("postgres")));
    } else {
        // By default SQLite gives each connection to an in-memory database an empty one of its
        // own. A file can be seen by any connection opened on it, and it vanishes with m_dir.
        db.setDatabaseName(m_dir.filePath(QStringLiteral("updates.sqlite")));
    }
    if (!db.open()) {
        *reason = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // A PostgreSQL server outlives the test run, so the table of an earlier run may still be
    // there. The result is not looked at because a table that could not be dropped makes the
    // CREATE below fail with a reason.
    query.exec(QStringLiteral("DROP TABLE IF EXISTS builds"));
    // The columns are the same for both drivers; the types differ because SQLite has no date type
    // of its own and calls binary data blob, where PostgreSQL uses timestamp and bytea.
    const QString create = postgres ? QStringLiteral("CREATE TABLE builds (ID integer, uploaded timestamp, version "
                                                     "varchar(40), filename varchar(200), exe bytea, sig text)")
                                    : QStringLiteral("CREATE TABLE builds (ID integer, uploaded text, version text, "
                                                     "filename text, exe blob, sig text)");
    if (!query.exec(create)) {
        *reason = query.lastError().text();
        return false;
    }
    struct Row {
        int id;
        QDateTime uploaded;
        const char* version;
        const char* file;
        QByteArray exe;
        QByteArray sig;
    };
    // The rows are chosen so that a wrong query shows. Row 3 has the highest version and the
    // latest upload but belongs to another program, so forgetting the file name would pick it; row
    // 1 has the right name but is older than row 2. Just row 2 fits, and only there is the
    // signature genuine.
    const QList<Row> rows = {
        {1, QDateTime(QDate(2026, 1, 5), QTime(8, 0)), "1.0.0.5", "snipdock", "old build", "no"},
        {2, QDateTime(QDate(2026, 6, 1), QTime(9, 30)), "1.0.1.12", "snipdock", m_offered, m_ownNameSignature},
        {3, QDateTime(QDate(2026, 12, 1), QTime(7, 0)), "9.9.9.9", "other-program", "other build", ""},
    };
    for (const Row& row : rows) {
        query.prepare(QStringLiteral("INSERT INTO builds (ID, uploaded, version, filename, exe, sig) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
        query.addBindValue(row.id);
        // SQLite gets the date as text with the largest unit first and fixed widths, so sorting
        // the text also sorts by time. PostgreSQL gets a real date value for its timestamp column.
        query.addBindValue(postgres ? QVariant(row.uploaded)
                                    : QVariant(row.uploaded.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        query.addBindValue(QString::fromLatin1(row.version));
        query.addBindValue(QString::fromLatin1(row.file));
        query.addBindValue(row.exe);
        query.addBindValue(QString::fromLatin1(row.sig));
        if (!query.exec()) {
            *reason = query.lastError().text();
            return false;
        }
    }
    return true;
}

void UpdaterSourcesTest::databaseCheckAndFetch_data() {
    QTest::addColumn<QString>("driver");
    QTest::newRow("SQLite") << "QSQLITE";
    QTest::newRow("PostgreSQL") << "QPSQL";
}

void UpdaterSourcesTest::databaseCheckAndFetch() {
    QFETCH(QString, driver);
    QString connection;
    QString reason;
    // Skips the current row alone, so the SQLite row still runs on a machine without a PostgreSQL
    // server.
    if (!prepareDatabase(driver, &connection, &reason))
        SNIPDOCK_SKIP(reason);
    ScopedPlatform platform;
    platform.dialogs.answers.enqueue(Dialogs::Answer::Yes);
    TestForm form;
    AutoUpdater updater(form);
    updater.ExecutablePath = m_running;
    updater.SignaturePublicKey = m_key.publicKey();
    updater.UpdateType = UpdateSourceType::UseSql;
    SqlSourceSettings& sql = updater.SqlProperties();
    sql.ConnectiontoUse = connection;
    sql.TableToUse = QStringLiteral("builds");
    sql.DownloadField = QStringLiteral("exe");
    sql.FileNameField = QStringLiteral("filename");
    sql.VersionField = QStringLiteral("version");
    sql.UploadDateField = QStringLiteral("uploaded");
    // Names the column with the text of the signature, which for this source takes the place of a
    // .minisig file next to the build.
    sql.SignatureField = QStringLiteral("sig");

    runOnWorker([&updater] { updater.CheckForUpdate(); });
    QVERIFY2(platform.dialogs.errors().isEmpty(), qPrintable(platform.dialogs.errors().join('\n')));
    QCOMPARE(platform.dialogs.questions(), QStringList{Question});
    QVERIFY(updater.DoUpdate);
    // The check remembers the row it chose, and FetchUpdate reads the build from that row. The
    // last part of this test uses this by setting the number by hand.
    QCOMPARE(updater.UpdateRowId, 2);

    // The driver name is part of the path, so the second row cannot pass on a file that the first
    // one installed.
    const QString target = m_dir.filePath(QStringLiteral("installed-") + driver + QStringLiteral("/snipdock"));
    QDir().mkpath(QFileInfo(target).path());
    bool fetched = false;
    runOnWorker([&] { fetched = updater.FetchUpdate(target); });
    QVERIFY2(fetched, qPrintable(platform.dialogs.errors().join('\n')));
    QCOMPARE(readFile(target), m_offered);

    // The row of another program is not signed: fetching it is refused and nothing is written.
    updater.UpdateRowId = 3;
    const QString other = target + QStringLiteral("-other");
    // fetched is still true from the first fetch, so the check for false proves that this call
    // gave its own answer. The target is a new name, which makes any file there the work of the
    // refused fetch.
    runOnWorker([&] { fetched = updater.FetchUpdate(other); });
    QVERIFY(!fetched);
    QVERIFY(!QFile::exists(other));
}

void UpdaterSourcesTest::databaseNoRowAndBadSettings_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("connectionName"); // empty: the prepared one
    QTest::addColumn<QString>("error");          // empty: quietly nothing
    // Every case runs on both drivers, because names and errors pass through different database
    // code. The driver goes into the row name, which keeps the names apart in the results.
    for (const char* driver : {"QSQLITE", "QPSQL"}) {
        const QString d = QString::fromLatin1(driver);
        QTest::addRow("%s, no row for this executable", driver) << d << "unlisted"
                                                                << "builds"
                                                                << ""
                                                                << "";
        // SQL parameters can stand for values but not for table or column names, so the name has
        // to become part of the statement text. It must be refused before that, or the part after
        // the semicolon could run as a command of its own.
        QTest::addRow("%s, table name that is no identifier", driver)
            << d << "snipdock"
            << "builds; DROP TABLE builds"
            << "" << ErrorPrefix + "\"builds; DROP TABLE builds\" is not a valid table or column name.";
        QTest::addRow("%s, missing connection", driver)
            << d << "snipdock"
            << "builds"
            << "nope" << ErrorPrefix + "The database connection \"nope\" does not exist.";
    }
}

void UpdaterSourcesTest::databaseNoRowAndBadSettings() {
    QFETCH(QString, driver);
    QFETCH(QString, executable);
    QFETCH(QString, table);
    QFETCH(QString, connectionName);
    QFETCH(QString, error);
    QString connection;
    QString reason;
    if (!prepareDatabase(driver, &connection, &reason))
        SNIPDOCK_SKIP(reason);
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    updater.ExecutablePath = m_dir.filePath(QStringLiteral("bin/") + executable);
    if (executable == QLatin1String("snipdock"))
        updater.ExecutablePath = m_running;
    updater.UpdateType = UpdateSourceType::UseSql;
    SqlSourceSettings& sql = updater.SqlProperties();
    // An empty connectionName stands for the connection made by prepareDatabase. The name "nope"
    // is passed on as it is, to get the error for a connection that was not registered.
    sql.ConnectiontoUse = connectionName.isEmpty() ? connection : connectionName;
    sql.TableToUse = table;
    sql.DownloadField = QStringLiteral("exe");
    sql.FileNameField = QStringLiteral("filename");
    sql.VersionField = QStringLiteral("version");
    sql.UploadDateField = QStringLiteral("uploaded");
    updater.DoUpdate = false;

    runOnWorker([&updater] { updater.CheckForUpdate(); });
    QCOMPARE(platform.dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QVERIFY(platform.dialogs.questions().isEmpty());
    QVERIFY(!updater.DoUpdate);
    // 0 means that no row was chosen; the IDs in the table start at 1. A later fetch therefore has
    // no row left over from a failed check.
    QCOMPARE(updater.UpdateRowId, 0);
    // The table is still there.
    QSqlQuery count(QSqlDatabase::database(connection));
    // Asks through the prepared connection, not the one given to the updater, so the count works
    // in the "missing connection" row too. The 3 are the rows inserted by prepareDatabase: fewer
    // would mean that the check had deleted something.
    QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM builds")));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 3);
}

// As the class with Q_OBJECT is defined in this .cpp, the moc output named after it must follow;
// renaming the source file means changing that include as well.
QTEST_MAIN(UpdaterSourcesTest)
#include "tst_updater_sources.moc"
