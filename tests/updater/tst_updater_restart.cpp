// Real processes: a stamped program that owns a AutoUpdater replaces itself with a newer
// signed build served over https on 127.0.0.1 and restarts into it, or refuses it and carries
// on; a download that trickles ends by the time limit with the program in place, also when the
// process is killed meanwhile; and the single-instance guard across many starts and after a crash.
#include "TestSkip.h"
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
// The file name stem of the guard's lock. It has to equal the application name that the instance
// program sets for itself.
const QString Title = QStringLiteral("SnipdockInstanceTest");

// Needed for the restarted program, which is not a child of this test; signal 0 checks that the
// pid exists without disturbing it.
bool processAlive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

// The tests share one key pair and one certificate but give each run its own Sandbox. The update
// tests publish a build, start a server, write the deployment file with that server's port and
// only then start the program; the guard tests need none of this and just start the program
// several times.
class UpdaterRestartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void updateRunAcrossProcesses_data();
    void updateRunAcrossProcesses();
    void tricklingServerNeverLeavesTheProgramMissing();
    void tenStartsLeaveOne();
    void crashedInstanceDoesNotBlock();

private:
    // Publishes a build stamped buildVersion, signed as signedVersion, under www/downloads/ of
    // box, offered as offeredVersion, and writes the deployment file for an https server.
    void publish(const Sandbox& box, const QString& buildVersion, const QString& signedVersion,
                 const QString& offeredVersion, bool tampered) const;
    // timeoutSeconds becomes the Timeout setting; the default of 300 is longer than any wait in
    // these tests, so it plays no part unless a test lowers it.
    void deploy(const Sandbox& box, quint16 port, bool dontAsk, int timeoutSeconds = 300) const;

    MinisignKey m_key;
    TestCertificate m_certificate;
};

void UpdaterRestartTest::initTestCase() {
    QVERIFY(QFileInfo(QStringLiteral(SNIPDOCK_INSTANCE_APP)).isExecutable());
    QString error;
    if (!m_key.generate(&error) || !m_certificate.generate(&error))
        SNIPDOCK_SKIP(error);
}

// The three versions are separate so that a row can make them disagree: the stamp inside the file,
// the version in its signature and the one announced in SnipdockUpdate.txt. It returns void
// because QVERIFY leaves a function with a plain return.
void UpdaterRestartTest::publish(const Sandbox& box, const QString& buildVersion, const QString& signedVersion,
                                 const QString& offeredVersion, bool tampered) const {
    const QString offered = box.path(QStringLiteral("www/downloads/SnipdockTo.exe"));
    QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), offered, buildVersion));
    // Signing comes before tampering, so the signature stays genuine and only the content no
    // longer fits it.
    m_key.signBuild(offered, QStringLiteral("SnipdockTo.exe"), signedVersion);
    if (tampered) {
        QByteArray bytes = readFile(offered);
        // Flips a single bit a third of the way in, turning 0x41 into 0x01 for example. The length
        // stays the same, so size alone cannot give the change away.
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x40);
        QVERIFY(writeFile(offered, bytes));
    }
    QVERIFY(writeFile(box.path(QStringLiteral("www/downloads/SnipdockUpdate.txt")), offeredVersion.toLatin1() + "\n"));
}

void UpdaterRestartTest::deploy(const Sandbox& box, quint16 port, bool dontAsk, int timeoutSeconds) const {
    // Each arg call fills the lowest markers left: the port takes %1, the three-argument call %2
    // to %4 and the timeout %5. The calls must stay in that order.
    QVERIFY(writeFile(box.deploymentFile(),
                      QStringLiteral("[Update]\nSource=web\nHost=127.0.0.1\nHttpPort=%1\nPublicKey=%2\nCaFile=%3\n"
                                     "DontAskToUpdate=%4\nTimeout=%5\n")
                          .arg(port)
                          .arg(m_key.publicKey(), m_certificate.certificate(), dontAsk ? "true" : "false")
                          .arg(timeoutSeconds)
                          .toUtf8()));
}

void UpdaterRestartTest::updateRunAcrossProcesses_data() {
    QTest::addColumn<QString>("buildVersion");
    QTest::addColumn<QString>("signedVersion");
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<QString>("answer");  // empty: DontAskToUpdate is set
    QTest::addColumn<QString>("refusal"); // empty: no box beyond the question
    const QString prefix = QStringLiteral("The following error occured: ");
    // The only row that ends in an installed build; the others go through the early return of the
    // test.
    QTest::newRow("newer signed build") << NewVersion << NewVersion << false << QString() << QString();
    QTest::newRow("tampered build")
        << NewVersion << NewVersion << true << QString()
        << prefix + "The signature of the new version does not match its content; it was not installed.";
    QTest::newRow("signed older build offered as newer")
        << OldVersion << OldVersion << false << QString()
        << prefix + "The signature is for version 1.0.0.1, not for the offered version 1.0.0.2; it was not installed.";
    QTest::newRow("signature names another version")
        << NewVersion << QStringLiteral("1.0.0.3") << false << QString()
        << prefix + "The signature is for version 1.0.0.3, not for the offered version 1.0.0.2; it was not installed.";
    // With no refusal text, the expected box is the update question itself.
    QTest::newRow("user answers No") << NewVersion << NewVersion << false << QStringLiteral("no") << QString();
}

void UpdaterRestartTest::updateRunAcrossProcesses() {
    QFETCH(QString, buildVersion);
    QFETCH(QString, signedVersion);
    QFETCH(bool, tampered);
    QFETCH(QString, answer);
    QFETCH(QString, refusal);
    Sandbox box;
    QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), box.exe(), OldVersion));
    const QByteArray oldBuild = readFile(box.exe());
    publish(box, buildVersion, signedVersion, NewVersion, tampered);
    // Read after publish, so it holds the bytes as served, and before the run, so it is
    // independent of what the program does.
    const QByteArray newBuild = readFile(box.path(QStringLiteral("www/downloads/SnipdockTo.exe")));
    QString error;
    WebServerOptions https;
    https.tls = &m_certificate;
    const auto server = LoopbackServer::web(box.path(QStringLiteral("www")), https, &error);
    QVERIFY2(server, qPrintable(error));
    // The port is known only once the server runs, so the deployment file is written after it. An
    // empty answer turns DontAskToUpdate on.
    deploy(box, server->port(), answer.isEmpty());

    const auto first = box.start(box.exe(), 0, answer);
    const QString firstPid = QString::number(first->processId());
    QVERIFY(first->waitForFinished(60000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    const QString stamp = box.updateDir() + QStringLiteral("snipdock_update.txt");
    // The update folder keeps the stamp and nothing else, whatever happened.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(box.updateDir()).entryList(QDir::Files | QDir::Hidden),
                              QStringList{QStringLiteral("snipdock_update.txt")}, 30000);
    // Shows that the check really reached the server, so the unchanged request count further down
    // means something.
    QVERIFY(server->output().contains(QStringLiteral("REQUEST GET /downloads/SnipdockUpdate.txt")));

    if (answer == QLatin1String("no") || !refusal.isEmpty()) {
        // This process never stopped being the program: it shows itself and nothing starts.
        QStringList boxes{QStringLiteral("box %1 ").arg(firstPid) +
                          (refusal.isEmpty() ? QStringLiteral("A new version exists. Do you want to update from "
                                                              "1.0.0.1 to 1.0.0.2 ?")
                                             : refusal)};
        // One box and no more, with the first pid: a second message or one from another process
        // would fail here.
        QCOMPARE(box.logOf(QStringLiteral("box")), boxes);
        QCOMPARE(box.logOf(QStringLiteral("shown")), QStringList{QStringLiteral("shown %1 1.0.0.1").arg(firstPid)});
        // A single start line means that no successor was launched, not even one that ended at
        // once.
        QCOMPARE(box.logOf(QStringLiteral("start")).size(), 1);
        QCOMPARE(readFile(box.exe()), oldBuild);
        QVERIFY(QFileInfo(box.exe()).isExecutable());
        QVERIFY(!QFileInfo::exists(box.path(QStringLiteral("app/snipdock.BAK"))));
        // Hidden files are listed too, so a temporary file left beside the program would be
        // noticed.
        QCOMPARE(QDir(box.path(QStringLiteral("app"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("snipdock"), QStringLiteral("snipdock-update.ini")}));
        // The answer, or the refusal, holds: the next start asks nothing and fetches nothing.
        const qsizetype requests = server->output().count(QStringLiteral("REQUEST"));
        // This start would answer yes. If it asked again, the question would show up in the box
        // log, and an accepted update would add requests at the server.
        const auto second = box.start(box.exe(), 0, QStringLiteral("yes"));
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(box.logOf(QStringLiteral("box")), boxes);
        QCOMPARE(box.logOf(QStringLiteral("shown")).size(), 2);
        QCOMPARE(server->output().count(QStringLiteral("REQUEST")), requests);
        return;
    }

    // The old process ended without showing itself; the program it started takes over.
    QVERIFY(server->output().contains(QStringLiteral("REQUEST GET /downloads/SnipdockTo.exe")));
    // The first process logs "ended" instead of "shown" when it leaves before showing its window,
    // which is how the handover is recognised.
    QCOMPARE(box.logOf(QStringLiteral("ended")), QStringList{QStringLiteral("ended ") + firstPid});
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 60000);
    const QStringList shown = box.logOf(QStringLiteral("shown")).first().split(' ');
    QVERIFY(shown.at(1) != firstPid);
    // The successor's window has closed and its process is gone before the files are compared and
    // the sandbox is removed.
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(shown.at(1).toLongLong()), 30000);
    QVERIFY(QFileInfo::exists(stamp));
    QCOMPARE(shown.at(2), NewVersion);
    QCOMPARE(readFile(box.exe()), newBuild);
    QVERIFY(QFileInfo(box.exe()).isExecutable());
    // The replaced program is kept byte for byte beside the new one.
    QCOMPARE(readFile(box.path(QStringLiteral("app/snipdock.BAK"))), oldBuild);
    QVERIFY(box.logOf(QStringLiteral("box")).isEmpty());
}

// Runs the same slow download twice, each in its own sandbox: once it ends by the updater's limit,
// once by SIGKILL. The checks after the branch are shared, because both endings must leave the old
// program in place and able to start.
void UpdaterRestartTest::tricklingServerNeverLeavesTheProgramMissing() {
    struct Case {
        const char* name;
        bool kill; // killed while the download runs, instead of waiting for the time limit
    };
    for (const Case& c : {Case{"time limit", false}, Case{"killed meanwhile", true}}) {
        Sandbox box;
        QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), box.exe(), OldVersion));
        const QByteArray oldBuild = readFile(box.exe());
        publish(box, NewVersion, NewVersion, NewVersion, false);
        QString error;
        WebServerOptions slow;
        slow.tls = &m_certificate;
        // Names only the build, so the version file is not the one held back and the run gets as
        // far as the download.
        slow.trickle = QStringLiteral("SnipdockTo.exe");
        auto server = LoopbackServer::web(box.path(QStringLiteral("www")), slow, &error);
        QVERIFY2(server, qPrintable(error));
        // With 300 seconds the limit cannot fire before the kill; with 4 it fires well within the
        // 30 seconds waited below.
        deploy(box, server->port(), true, c.kill ? 300 : 4);

        const auto first = box.start(box.exe(), 0);
        const QString firstPid = QString::number(first->processId());
        // The download is under way: the program is all there, as it was.
        QTRY_VERIFY_WITH_TIMEOUT(server->output().contains(QStringLiteral("REQUEST GET /downloads/SnipdockTo.exe")),
                                 30000);
        // Goes a second past the request, so the download is in progress when the program file is
        // checked, yet still inside the 4 second limit.
        QTest::qWait(1000);
        QVERIFY2(first->state() == QProcess::Running, c.name);
        QCOMPARE(readFile(box.exe()), oldBuild);
        QVERIFY(QFileInfo(box.exe()).isExecutable());
        if (c.kill) {
            // SIGKILL cannot be handled, so the program gets no chance to tidy up; clearing away
            // the partial download is left to the next start.
            first->kill();
            QVERIFY(first->waitForFinished(10000));
        } else {
            // The limit ends the run: this process carries on with its own window.
            QVERIFY(first->waitForFinished(30000));
            QCOMPARE(first->exitCode(), 0);
            QCOMPARE(box.logOf(QStringLiteral("box")),
                     QStringList{QStringLiteral("box %1 The following error occured: The new version did not arrive "
                                                "within 4 seconds; nothing was installed.")
                                     .arg(firstPid)});
            QCOMPARE(box.logOf(QStringLiteral("shown")), QStringList{QStringLiteral("shown %1 1.0.0.1").arg(firstPid)});
        }
        QCOMPARE(readFile(box.exe()), oldBuild);
        QVERIFY(QFileInfo(box.exe()).isExecutable());
        QCOMPARE(QDir(box.path(QStringLiteral("app"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("snipdock"), QStringLiteral("snipdock-update.ini")}));
        // And it starts again as it was (with the server gone, a check finds nothing), and what the
        // killed run had downloaded so far is cleared away.
        server.reset();
        const auto next = box.start(box.exe(), 0);
        QVERIFY(next->waitForFinished(60000));
        // Takes the last line because the time limit case has two "shown" lines by now and the
        // killed case only one.
        QVERIFY2(box.logOf(QStringLiteral("shown")).last().endsWith(QStringLiteral(" 1.0.0.1")), c.name);
        // A stamp may or may not be there, depending on how the first run ended; what must not
        // remain is any part of the download.
        const QStringList left = QDir(box.updateDir()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("snipdock_update.txt")},
                 qPrintable(left.join(' ')));
    }
}

// Tests the guard under a race. The program is run from where it was built and no deployment file
// is written, so the update run plays no part.
void UpdaterRestartTest::tenStartsLeaveOne() {
    Sandbox box;
    const QString program = QStringLiteral(SNIPDOCK_INSTANCE_APP);
    std::vector<std::unique_ptr<QProcess>> starts;
    starts.reserve(10);
    // The long stay keeps the winner alive while the others start, find it and leave; a short one
    // could let a later start win in its turn.
    for (int i = 0; i < 10; ++i)
        starts.push_back(box.start(program, 60000));
    for (const auto& process : starts)
        QVERIFY(process->waitForStarted(10000));

    // Nine end by themselves, each with code 0; one stays.
    const auto finished = [&starts] {
        return std::count_if(starts.begin(), starts.end(),
                             [](const auto& process) { return process->state() == QProcess::NotRunning; });
    };
    // Waits for exactly nine to finish, so a start that stays beside the winner runs into the
    // timeout.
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
    // The trailing space ends the pid, so that a winner with pid 412 is not matched by a line of
    // pid 4127.
    QVERIFY(box.logOf(QStringLiteral("shown")).first().startsWith(QStringLiteral("shown ") + winner + ' '));
    QCOMPARE(box.logOf(QStringLiteral("ended")).size(), 9);
    // Each other start asked the running one to come forward.
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("raised")).size(), 9, 10000);
    // The line above counts the raise requests; this one makes sure that the surviving process
    // logged each of the nine.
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
    // QProcess reports a death by signal as CrashExit, which confirms that the program did not
    // leave in an orderly way.
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    // The point of the test: the next start must meet a lock whose owner is dead. Without this
    // file, its success would prove nothing.
    QVERIFY(QFileInfo::exists(box.path(QStringLiteral("instance/") + Title + QStringLiteral(".lock"))));

    const auto next = box.start(program, 0);
    // Read while the process is still known to QProcess; after waitForFinished it would be 0.
    const qint64 nextPid = next->processId();
    QVERIFY(next->waitForFinished(30000));
    QCOMPARE(next->exitCode(), 0);
    const QStringList shown = box.logOf(QStringLiteral("shown"));
    // One line from the killed instance and one from the new one, which therefore took over the
    // guard and showed itself.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.last().startsWith(QStringLiteral("shown %1 ").arg(nextPid)));
    // An "ended" line would mean that the new start had taken the dead instance for a running one
    // and given way to it.
    QVERIFY(box.logOf(QStringLiteral("ended")).isEmpty());
}

QTEST_MAIN(UpdaterRestartTest)
#include "tst_updater_restart.moc"
