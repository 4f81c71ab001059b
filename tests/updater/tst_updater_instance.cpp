// The single-instance guard with real processes: where it lives when there is no private runtime
// folder, and that neither a stopped first instance nor idle connections can hold up later starts.
#include "../instance/InstanceTestSupport.h"
#include "UpdaterTestSupport.h"
#include "instance/SingleInstance.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString Title = QStringLiteral("SnipdockInstanceTest");

int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

int openDescriptors(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

class UpdaterInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void withoutRuntimeFolderTheGuardStaysInTheHome_data();
    void withoutRuntimeFolderTheGuardStaysInTheHome();
    void stoppedFirstInstanceHoldsUpNoStart();
    void idleConnectionsAreCappedAndDropped();

private:
    QString m_program = QStringLiteral(SNIPDOCK_INSTANCE_APP);
};

void UpdaterInstanceTest::initTestCase() {
    QVERIFY(QFileInfo(m_program).isExecutable());
}

void UpdaterInstanceTest::withoutRuntimeFolderTheGuardStaysInTheHome_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("shared temporary folder taken by someone else") << "squatted tmp";
    QTest::newRow("own fallback folder left open") << "open fallback";
    QTest::newRow("fallback folder replaced by a link") << "linked fallback";
}

void UpdaterInstanceTest::withoutRuntimeFolderTheGuardStaysInTheHome() {
    QFETCH(QString, setup);
    Sandbox box;
    // Someone else's folder in the shared temporary folder, at the name an instance of this user
    // would once have used, holding a lock "held" by a process that runs (pid 1) and a socket file.
    const QString squatted = box.path(QStringLiteral("tmp/snipdock-%1").arg(::geteuid()));
    QVERIFY(QDir().mkpath(squatted));
    QVERIFY(writeFile(squatted + QStringLiteral("/") + Title + QStringLiteral(".lock"), "1\nsnipdock\n\n"));
    QCOMPARE(::chmod(QFile::encodeName(squatted).constData(), 0777), 0);
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    const QStringList squattedBefore = QDir(squatted).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    const QString fallbackParent = box.path(QStringLiteral("home/.cache/snipdock"));
    QVERIFY(QDir().mkpath(fallbackParent));
    // Named after the machine, so a home shared by several machines has one for each.
    const QString fallback =
        fallbackParent + QStringLiteral("/instance-") +
        QSysInfo::machineHostName().replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (setup == QLatin1String("open fallback")) {
        QVERIFY(QDir().mkdir(fallback));
        QCOMPARE(::chmod(QFile::encodeName(fallback).constData(), 0755), 0);
    } else if (setup == QLatin1String("linked fallback")) {
        QCOMPARE(::symlink(QFile::encodeName(squatted).constData(), QFile::encodeName(fallback).constData()), 0);
    }

    QProcessEnvironment env = box.environment(20000);
    env.remove(QStringLiteral("SNIPDOCK_INSTANCE_DIR"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), box.path(QStringLiteral("tmp")));
    const auto first = box.start(m_program, env);
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 30000);
    env.insert(QStringLiteral("SNIPDOCK_TEST_STAY_MS"), QStringLiteral("0"));
    const auto second = box.start(m_program, env);
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);

    // Nothing in the other user's folder was used, changed or believed.
    QCOMPARE(QDir(squatted).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), squattedBefore);
    if (setup == QLatin1String("linked fallback")) {
        // A link is never followed: this start runs without a guard rather than in that folder.
        QVERIFY(QFileInfo(fallback).isSymLink());
        QCOMPARE(box.logOf(QStringLiteral("shown")).size(), 2);
    } else {
        // The guard is in the home, private, and the second start handed over to the first.
        QCOMPARE(modeOf(fallback), 0700);
        QVERIFY(QFileInfo::exists(fallback + QStringLiteral("/") + Title + QStringLiteral(".lock")));
        QCOMPARE(box.logOf(QStringLiteral("shown")).size(), 1);
        QCOMPARE(box.logOf(QStringLiteral("ended")).size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("raised")).size(), 1, 10000);
    }
    first->terminate();
    QVERIFY(first->waitForFinished(10000));
}

void UpdaterInstanceTest::stoppedFirstInstanceHoldsUpNoStart() {
    Sandbox box;
    const auto first = box.start(m_program, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 30000);
    const qint64 firstPid = first->processId();
    QCOMPARE(::kill(pid_t(firstPid), SIGSTOP), 0);

    // More starts at once than a socket's waiting queue holds, then one more after them.
    std::vector<std::unique_ptr<QProcess>> later;
    QElapsedTimer timer;
    timer.start();
    later.reserve(12);
    for (int i = 0; i < 12; ++i)
        later.push_back(box.start(m_program, 0));
    for (const auto& process : later) {
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), 0);
    }
    const qint64 allEnded = timer.elapsed();
    timer.restart();
    const auto last = box.start(m_program, 0);
    QVERIFY(last->waitForFinished(30000));
    const qint64 lastEnded = timer.elapsed();
    // Each waits at most the guard's limit for a holder that does not answer (plus its own start).
    QVERIFY2(lastEnded < SingleInstanceGuard::RaiseTimeoutMs + 5000, qPrintable(QString::number(lastEnded)));
    QVERIFY2(allEnded < SingleInstanceGuard::RaiseTimeoutMs + 15000, qPrintable(QString::number(allEnded)));
    QCOMPARE(box.logOf(QStringLiteral("ended")).size(), 13);
    QCOMPARE(box.logOf(QStringLiteral("shown")).size(), 1);

    // Once it runs again the first instance is still the one, and answers.
    QCOMPARE(::kill(pid_t(firstPid), SIGCONT), 0);
    const auto after = box.start(m_program, 0);
    QVERIFY(after->waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!box.logOf(QStringLiteral("raised")).isEmpty(), 10000);
    QCOMPARE(box.logOf(QStringLiteral("shown")).size(), 1);
    first->terminate();
    QVERIFY(first->waitForFinished(10000));
}

void UpdaterInstanceTest::idleConnectionsAreCappedAndDropped() {
    Sandbox box;
    const auto first = box.start(m_program, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 30000);
    const qint64 pid = first->processId();
    QTest::qWait(500);
    const int baseline = openDescriptors(pid);
    const QString socket = box.path(QStringLiteral("instance/") + Title + QStringLiteral(".socket"));

    std::vector<int> idle;
    for (int i = 0; i < 60; ++i) {
        const int fd = connectToSocket(socket); // and never says anything
        if (fd >= 0)
            idle.push_back(fd);
        QTest::qWait(10);
    }
    QVERIFY(idle.size() > std::size_t(SingleInstanceGuard::MaxClients));
    QTest::qWait(300);
    // The first instance keeps no more than its limit open at once.
    const int held = openDescriptors(pid) - baseline;
    QVERIFY2(held <= SingleInstanceGuard::MaxClients, qPrintable(QString::number(held)));

    // A start meanwhile still gets through, or at least ends in time.
    QElapsedTimer timer;
    timer.start();
    const auto later = box.start(m_program, 0);
    QVERIFY(later->waitForFinished(30000));
    QCOMPARE(later->exitCode(), 0);
    QVERIFY(timer.elapsed() < SingleInstanceGuard::RaiseTimeoutMs + 5000);

    // After the time a connection may stay idle, every one of them has been closed.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin(), idle.end(), closedByPeer),
                             SingleInstanceGuard::ClientTimeoutMs + 5000);
    QTRY_VERIFY_WITH_TIMEOUT(openDescriptors(pid) <= baseline, 5000);
    for (const int fd : idle)
        ::close(fd);
    // And it answers the next start at once.
    const auto next = box.start(m_program, 0);
    QVERIFY(next->waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!box.logOf(QStringLiteral("raised")).isEmpty(), 10000);
    first->terminate();
    QVERIFY(first->waitForFinished(10000));
}

QTEST_MAIN(UpdaterInstanceTest)
#include "tst_updater_instance.moc"
