/*
 * Finds the processes of a test run by reading /proc and ends them. markOf builds a mark from a
 * process's id and start time, markIn reads the mark a process carries in its environment, and
 * carrying lists the processes whose mark equals a given one. end signals that list and scans
 * again each round, while endLeftovers first collects the marks whose starting process is gone and
 * passes each to end. Nothing is cached, as processes may come and go between two reads.
 */
#include "RunProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readProc(pid_t pid, const char* entry) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<pid_t> allProcesses() {
    QList<pid_t> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number && pid > 0)
            pids.append(pid);
    }
    return pids;
}

// The mark in a process's environment, empty when it has none (or may not be read).
QByteArray markIn(pid_t pid) {
    // The '=' belongs to the prefix so that a longer variable name beginning the same way does not
    // match.
    const QByteArray prefix = QByteArray(RunProcesses::Variable) + '=';
    for (const QByteArray& entry : readProc(pid, "environ").split('\0'))
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return {};
}

} // namespace

namespace RunProcesses {

QByteArray markOf(pid_t pid) {
    // After the name in parentheses (which may hold spaces): the state, then from the 20th field
    // on the start time.
    const QByteArray stat = readProc(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    // Past the parenthesis and the space, index 0 is field 3, the state, so index 19 is field 22,
    // the start time.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return {};
    return QByteArray::number(pid) + '-' + fields.at(19);
}

QByteArray nameOf(pid_t pid) {
    return readProc(pid, "comm").trimmed();
}

QList<pid_t> carrying(const QByteArray& mark) {
    QList<pid_t> found;
    // markIn gives empty for a process without a mark, so an empty mark would match nearly every
    // process and end would signal them.
    if (mark.isEmpty())
        return found;
    for (const pid_t pid : allProcesses())
        if (pid != ::getpid() && markIn(pid) == mark)
            found.append(pid);
    return found;
}

int end(const QByteArray& mark, const QSet<pid_t>& spared, int graceMs) {
    int ended = 0;
    // Processes started after a round's scan are met by the next one; five rounds bound the effort
    // if new ones keep coming.
    for (int round = 0; round < 5; ++round) {
        QList<pid_t> left;
        for (const pid_t pid : carrying(mark))
            if (!spared.contains(pid))
                left.append(pid);
        if (left.isEmpty())
            break;
        ended += int(left.size());
        for (const pid_t pid : std::as_const(left))
            ::kill(pid, SIGTERM);
        const QDeadlineTimer deadline(graceMs);
        while (!left.isEmpty() && !deadline.hasExpired()) {
            // A process that has ended is a zombie (no environment) until its parent reaps it.
            left.removeIf([&](pid_t pid) { return markIn(pid) != mark; });
            if (!left.isEmpty())
                QThread::msleep(50);
        }
        for (const pid_t pid : std::as_const(left))
            ::kill(pid, SIGKILL);
    }
    return ended;
}

void endLeftovers(uid_t user) {
    QSet<QByteArray> gone;
    for (const pid_t pid : allProcesses()) {
        struct stat info {};
        if (::stat(qPrintable(QStringLiteral("/proc/%1").arg(pid)), &info) != 0 || info.st_uid != user)
            continue;
        const QByteArray mark = markIn(pid);
        const qsizetype dash = mark.indexOf('-');
        // For 1234-5678 this asks for process 1234's current mark; a different start time, or no
        // such process, means the run is over.
        if (dash > 0 && markOf(pid_t(mark.left(dash).toInt())) != mark)
            gone.insert(mark);
    }
    for (const QByteArray& mark : std::as_const(gone))
        end(mark, {}, 500);
}

} // namespace RunProcesses
