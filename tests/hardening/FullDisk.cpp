/*
 * Gives tests a directory where writes fail for lack of room, in one of two ways: a small tmpfs
 * that is stuffed until it refuses a write, or a lowered file size limit. The limit applies to the
 * whole process, so that kind is only handed out in a child, which runInChild starts with an
 * environment variable set. A test calls make, then fill; release or the destructor gives the room
 * back.
 */
#include "HardeningSupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace hardening {
namespace {

constexpr const char* kChildVariable = "SNIPDOCK_HARDENING_LIMITED_CHILD";
// Writes past this many bytes fail in the limited child; every copy.ini is larger.
constexpr rlim_t kChildFileLimit = 64;

} // namespace

std::unique_ptr<FullDisk> FullDisk::make(Kind kind, QString* reason) {
    std::unique_ptr<FullDisk> disk(new FullDisk(kind));
    if (!disk->m_dir.isValid()) {
        *reason = QStringLiteral("no temporary directory");
        return nullptr;
    }
    // This kind mounts nothing and changes nothing yet; the limit is set only in fill().
    if (kind == Kind::FileSizeLimit) {
        if (!inLimitedChild()) {
            *reason = QStringLiteral("the file size limit runs in a child process");
            return nullptr;
        }
        return disk;
    }
    if (::geteuid() != 0) {
        *reason = QStringLiteral("mounting a tmpfs needs root");
        return nullptr;
    }
    const QByteArray target = QFile::encodeName(disk->m_dir.path());
    // 64 pages: room for the test files and little else.
    if (::mount("snipdock-full", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0) {
        *reason = QStringLiteral("mount refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // Set only after the mount worked, so that the destructor never unmounts a directory that was
    // not mounted here.
    disk->m_mounted = true;
    return disk;
}

FullDisk::~FullDisk() {
    release();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool FullDisk::fill() {
    if (m_kind == Kind::FileSizeLimit) {
        // By default this signal ends the process. With it ignored, a write past the limit fails
        // with an error the program can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kChildFileLimit;
        m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_limited;
    }
    QFile filler(filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    // Until the disk says no: then not even one more page is free.
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    // One byte in a new file needs a page of its own, so this shows that no page is left. Failing
    // to create the file counts as full too.
    const QByteArray probe(1, 'p');
    QFile test(filePath(QStringLiteral(".probe")));
    const bool full = !test.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || test.write(probe) != 1;
    test.remove();
    return full;
}

void FullDisk::release() {
    if (m_kind == Kind::FileSizeLimit) {
        if (!m_limited)
            return;
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // fill() lowers only the soft limit, so it can be raised to the hard limit again without
        // root.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_limited = false;
        return;
    }
    QFile::remove(filePath(QStringLiteral(".filler")));
}

bool FullDisk::inLimitedChild() {
    return qEnvironmentVariableIsSet(kChildVariable);
}

QString FullDisk::runInChild(const QString& function, const QString& row) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // QtTest takes "function:row" as an argument and runs just that row.
    child.start(QCoreApplication::applicationFilePath(), {function + u':' + row});
    if (!child.waitForStarted(10000))
        return QStringLiteral("the child did not start: ") + child.errorString();
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("the child did not finish");
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("the child failed") : output;
    // A child that ran nothing would pass too: make sure the row ran and passed.
    const QString passed = QStringLiteral("::%1(%2)").arg(function, row);
    // The exit code alone is not enough, so the output must hold a PASS line with, for example,
    // "::name(row)".
    bool ran = false;
    for (const QString& line : output.split(u'\n'))
        ran = ran || (line.startsWith(QStringLiteral("PASS")) && line.contains(passed));
    if (!ran)
        return QStringLiteral("the child did not pass %1:\n%2").arg(passed, output);
    return {};
}

} // namespace hardening
