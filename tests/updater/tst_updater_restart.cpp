// Real processes: a stamped program that owns a TAutoUpdater replaces itself with a newer
// signed build served on 127.0.0.1 and restarts into it, or restores itself; and the
// single-instance guard across many starts and after a crash.
#include "UpdaterTestSupport.h"
#include "updater/VersionStamp.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

const QString OldVersion = QStringLiteral("1.0.0.1");
const QString NewVersion = QStringLiteral("1.0.0.2");
const QString Title = QStringLiteral("SnipdockInstanceTest");

bool processAlive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// One sandbox: the program's directory, its cache (the update directory), its guard directory
// and the log every started process writes to.
class Sandbox {
public:
    Sandbox() {
        // The guard directory is left to the program, which makes it private.
        for (const char* dir : {"app", "cache", "www/downloads"})
            QDir().mkpath(m_root.filePath(QLatin1String(dir)));
    }
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    QString exe() const { return path(QStringLiteral("app/snipdock")); }
    QString updateDir() const { return path(QStringLiteral("cache/snipdock/update/")); }

    QProcessEnvironment environment(int stayMs, const QString& answer = QString()) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
                                 "all_proxy", "ALL_PROXY"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("SNIPDOCK_INSTANCE_DIR"), path(QStringLiteral("instance")));
        env.insert(QStringLiteral("SNIPDOCK_TEST_LOG"), path(QStringLiteral("log.txt")));
        env.insert(QStringLiteral("SNIPDOCK_TEST_STAY_MS"), QString::number(stayMs));
        env.insert(QStringLiteral("SNIPDOCK_TEST_ANSWER"), answer);
        return env;
    }

    std::unique_ptr<QProcess> start(const QString& program, int stayMs, const QString& answer = QString()) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(stayMs, answer));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, {});
        process->waitForStarted(10000);
        return process;
    }

    QStringList log() const {
        return QString::fromUtf8(readFile(path(QStringLiteral("log.txt")))).split('\n', Qt::SkipEmptyParts);
    }
    QStringList logOf(const QString& kind) const {
        return log().filter(QRegularExpression(QStringLiteral("^") + kind + ' '));
    }

private:
    QTemporaryDir m_root;
};

} // namespace

class UpdaterRestartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void updateRunAcrossProcesses_data();
    void updateRunAcrossProcesses();
    void tenStartsLeaveOne();
    void crashedInstanceDoesNotBlock();

private:
    MinisignKey m_key;
};

void UpdaterRestartTest::initTestCase() {
    QVERIFY(QFileInfo(QStringLiteral(SNIPDOCK_INSTANCE_APP)).isExecutable());
    QString error;
    if (!m_key.generate(&error))
        QSKIP(qPrintable(error));
}

void UpdaterRestartTest::updateRunAcrossProcesses_data() {
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<QString>("answer"); // empty: DontAskToUpdate is set
    QTest::newRow("newer signed build") << false << QString();
    QTest::newRow("tampered build") << true << QString();
    QTest::newRow("user answers No") << false << QStringLiteral("no");
}

void UpdaterRestartTest::updateRunAcrossProcesses() {
    QFETCH(bool, tampered);
    QFETCH(QString, answer);
    Sandbox box;
    QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), box.exe(), OldVersion));
    const QByteArray oldBuild = readFile(box.exe());

    const QString offered = box.path(QStringLiteral("www/downloads/SnipdockTo.exe"));
    QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), offered, NewVersion));
    m_key.signBeside(offered);
    const QByteArray newBuild = readFile(offered);
    if (tampered) {
        QByteArray bytes = newBuild;
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x40);
        QVERIFY(writeFile(offered, bytes));
    }
    QVERIFY(writeFile(box.path(QStringLiteral("www/downloads/SnipdockUpdate.txt")), NewVersion.toLatin1() + "\n"));
    QString error;
    const auto server = LoopbackServer::http(box.path(QStringLiteral("www")), &error);
    QVERIFY2(server, qPrintable(error));
    QVERIFY(writeFile(box.path(QStringLiteral("app/snipdock-update.ini")),
                      QStringLiteral("[Update]\nHost=127.0.0.1\nHttpPort=%1\nPublicKey=%2\nDontAskToUpdate=%3\n")
                          .arg(server->port())
                          .arg(m_key.publicKey(), answer.isEmpty() ? "true" : "false")
                          .toUtf8()));

    const auto first = box.start(box.exe(), 0, answer);
    const QString firstPid = QString::number(first->processId());
    QVERIFY(first->waitForFinished(60000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);

    if (answer == QLatin1String("no")) {
        QCOMPARE(
            box.logOf(QStringLiteral("box")),
            QStringList{QStringLiteral("box %1 A new version exists. Do you want to update from 1.0.0.1 to 1.0.0.2 ?")
                            .arg(firstPid)});
        QCOMPARE(box.logOf(QStringLiteral("shown")), QStringList{QStringLiteral("shown %1 1.0.0.1").arg(firstPid)});
        QCOMPARE(box.logOf(QStringLiteral("start")).size(), 1);
        QCOMPARE(readFile(box.exe()), oldBuild);
        QVERIFY(!QFileInfo::exists(box.exe() + QStringLiteral(".BAK")));
        QVERIFY(!QFileInfo::exists(box.updateDir() + QStringLiteral("snipdock_update.txt")));
        return;
    }

    // The old process ended without showing itself; the program it started takes over.
    QCOMPARE(box.logOf(QStringLiteral("ended")), QStringList{QStringLiteral("ended ") + firstPid});
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 60000);
    const QStringList shown = box.logOf(QStringLiteral("shown")).first().split(' ');
    QVERIFY(shown.at(1) != firstPid);
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(shown.at(1).toLongLong()), 30000);

    const QString stamp = box.updateDir() + QStringLiteral("snipdock_update.txt");
    QVERIFY(QFileInfo::exists(stamp));
    for (const char* download : {"snipdock", "snipdock.minisig", "SnipdockUpdate.txt"})
        QVERIFY2(!QFileInfo::exists(box.updateDir() + QLatin1String(download)), download);
    if (!tampered) {
        QCOMPARE(shown.at(2), NewVersion);
        QCOMPARE(readFile(box.exe()), newBuild);
        QCOMPARE(readFile(box.exe() + QStringLiteral(".BAK")), oldBuild);
        QVERIFY(box.logOf(QStringLiteral("box")).isEmpty());
    } else {
        // The previous build runs again, byte for byte as it was.
        QCOMPARE(shown.at(2), OldVersion);
        QCOMPARE(readFile(box.exe()), oldBuild);
        QVERIFY(QFileInfo(box.exe()).isExecutable());
        QVERIFY(!QFileInfo::exists(box.exe() + QStringLiteral(".BAK")));
        const QStringList boxes = box.logOf(QStringLiteral("box"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().startsWith(QStringLiteral("box %1 The following error occured: ").arg(firstPid)));
    }
}

void UpdaterRestartTest::tenStartsLeaveOne() {
    Sandbox box;
    const QString program = QStringLiteral(SNIPDOCK_INSTANCE_APP);
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 10; ++i)
        starts.push_back(box.start(program, 60000));
    for (const auto& process : starts)
        QVERIFY(process->waitForStarted(10000));

    // Nine end by themselves, each with code 0; one stays.
    const auto finished = [&starts] {
        return std::count_if(starts.begin(), starts.end(),
                             [](const auto& process) { return process->state() == QProcess::NotRunning; });
    };
    QTRY_COMPARE_WITH_TIMEOUT(finished(), 9, 60000);
    QProcess* running = nullptr;
    for (const auto& process : starts) {
        if (process->state() == QProcess::NotRunning) {
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        } else {
            running = process.get();
        }
    }
    QVERIFY(running);
    const QString winner = QString::number(running->processId());
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 30000);
    QVERIFY(box.logOf(QStringLiteral("shown")).first().startsWith(QStringLiteral("shown ") + winner + ' '));
    QCOMPARE(box.logOf(QStringLiteral("ended")).size(), 9);
    // Each other start asked the running one to come forward.
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("raised")).size(), 9, 10000);
    QCOMPARE(box.logOf(QStringLiteral("raised")).filter(QStringLiteral("raised ") + winner).size(), 9);

    running->terminate();
    QVERIFY(running->waitForFinished(10000));
}

void UpdaterRestartTest::crashedInstanceDoesNotBlock() {
    Sandbox box;
    const QString program = QStringLiteral(SNIPDOCK_INSTANCE_APP);
    const auto first = box.start(program, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 30000);
    first->kill(); // SIGKILL: the guard is left behind
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo::exists(box.path(QStringLiteral("instance/") + Title + QStringLiteral(".lock"))));

    const auto next = box.start(program, 0);
    const qint64 nextPid = next->processId();
    QVERIFY(next->waitForFinished(30000));
    QCOMPARE(next->exitCode(), 0);
    const QStringList shown = box.logOf(QStringLiteral("shown"));
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.last().startsWith(QStringLiteral("shown %1 ").arg(nextPid)));
    QVERIFY(box.logOf(QStringLiteral("ended")).isEmpty());
}

QTEST_MAIN(UpdaterRestartTest)
#include "tst_updater_restart.moc"
