// Time from process start to the main window shown with copy.ini loaded (1000 shortcuts and
// 1000 reminders), and peak memory, against a minimal Qt Widgets program of the same window size.
//
// Both programs print "shown <CLOCK_MONOTONIC ns>" at that moment; the start is taken just before
// the process is spawned. Peak memory is the child's ru_maxrss.
//
// A third figure, for information, sets the time against the floor program showing one label:
// the minimal window never loads a font, which any window with text must do before it shows.

#include "store/DateTimeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double milliseconds = 0;
    long peakKib = 0;
    bool ok = false;
};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Run runOnce(const std::string& program, const char* argument = nullptr) {
    Run run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};

    const long long start = monotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string output;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);

    const std::size_t at = output.find("shown ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    const long long shown = std::stoll(output.substr(at + 6));
    run.milliseconds = static_cast<double>(shown - start) / 1e6;
    run.peakKib = usage.ru_maxrss;
    run.ok = true;
    return run;
}

template <typename T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeCopyIni(const QString& path) {
    QString text;
    text += "[User]\nUsername=bench\nDate=" + DateTimeText::shortDate(QDate(2026, 12, 15)) + "\n";
    text += "[Placement]\nTop=0\nLeft=0\nWidth=905\nHeight=630\nMemo_Visible=True\n";
    text += "[Shortcut]\nCount=1000\n[ShortcutItems]\n";
    for (int i = 0; i < 1000; ++i)
        text +=
            QStringLiteral("Shortcut %1=Some stock answer number %1 that is pasted often~~\n").arg((i * 7919) % 1000);
    text += "[Reminder]\n";
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < 1000; ++i) {
        const QDateTime due = base.addSecs(static_cast<qint64>(i) * 3 * 3600 + qint64{17} * 60);
        text += QStringLiteral("Reminder %1=Remember item %1~%2~\n")
                    .arg(i)
                    .arg(DateTimeText::pickerForm(due.date(), due.time()));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(text.toUtf8()) > 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The children read their settings from the environment; the same locale makes the due
    // texts written here readable there.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    if (getenv("SNIPDOCK_BENCH_QPA") != nullptr)
        setenv("QT_QPA_PLATFORM", getenv("SNIPDOCK_BENCH_QPA"), 1);
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication app(argc, argv);

    const QString binDir = QCoreApplication::applicationDirPath();
    const std::string snipdock = QDir(binDir).filePath("snipdock").toStdString();
    const std::string floorProgram = QDir(binDir).filePath("floor_window").toStdString();

    QTemporaryDir appDir;
    if (!appDir.isValid() || !writeCopyIni(appDir.filePath("copy.ini"))) {
        std::fprintf(stderr, "cannot write the test data\n");
        return 1;
    }
    setenv("SNIPDOCK_APPDIR", appDir.path().toLocal8Bit().constData(), 1);
    setenv("SNIPDOCK_EXIT_AFTER_SHOWN", "1", 1);

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> appTimes, floorTimes, textFloorTimes;
    std::vector<long> appMemory, floorMemory;
    // One warm-up each, so both start from a warm file cache.
    runOnce(snipdock);
    runOnce(floorProgram);
    runOnce(floorProgram, "text");
    for (int i = 0; i < rounds; ++i) {
        const Run app1 = runOnce(snipdock);
        const Run floor1 = runOnce(floorProgram);
        const Run textFloor1 = runOnce(floorProgram, "text");
        if (!app1.ok || !floor1.ok || !textFloor1.ok) {
            std::fprintf(stderr, "a run failed (snipdock %d, floor %d, text floor %d)\n", app1.ok, floor1.ok,
                         textFloor1.ok);
            return 1;
        }
        textFloorTimes.push_back(textFloor1.milliseconds);
        appTimes.push_back(app1.milliseconds);
        floorTimes.push_back(floor1.milliseconds);
        appMemory.push_back(app1.peakKib);
        floorMemory.push_back(floor1.peakKib);
    }
    const double appTime = median(appTimes);
    const double floorTime = median(floorTimes);
    const long appPeak = median(appMemory);
    const long floorPeak = median(floorMemory);
    std::printf("figure startup_to_loaded_window %.1f ms floor %.1f ratio %.2f\n", appTime, floorTime,
                appTime / floorTime);
    const double textFloorTime = median(textFloorTimes);
    std::printf("figure startup_against_text_window %.1f ms floor %.1f ratio %.2f\n", appTime, textFloorTime,
                appTime / textFloorTime);
    std::printf("figure startup_peak_rss %ld KiB floor %ld ratio %.2f\n", appPeak, floorPeak,
                static_cast<double>(appPeak) / static_cast<double>(floorPeak));
    return 0;
}
