#include "updater/UpdateWorkers.h"

#include "updater/AutoUpdater.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

// Sets the flag when the run is left, whichever way.
class SetWhenLeft {
public:
    explicit SetWhenLeft(std::atomic<bool>& flag)
        : m_flag(flag) {}
    ~SetWhenLeft() { m_flag.store(true, std::memory_order_release); }
    SetWhenLeft(const SetWhenLeft&) = delete;
    SetWhenLeft& operator=(const SetWhenLeft&) = delete;

private:
    std::atomic<bool>& m_flag;
};

void shortRandomPause() {
    QThread::msleep(QRandomGenerator::global()->bounded(100));
}

} // namespace

UpdateCheckThread::UpdateCheckThread(AutoUpdater& updater)
    : Updater(updater) {
    AutoUpdater::UpdateLock(); // the lock exists before the check step takes it
}

UpdateCheckThread::~UpdateCheckThread() {
    wait();
}

void UpdateCheckThread::run() {
    SetWhenLeft done(Done);
    try {
        if (!isInterruptionRequested())
            Updater.CheckForUpdate();
        shortRandomPause();
    } catch (...) {
        // The check step reports its own errors; nothing may leave a thread's run.
    }
}

UpdateFetchThread::UpdateFetchThread(const QString& targetExe, AutoUpdater& updater)
    : TargetExe(targetExe)
    , Updater(updater) {}

UpdateFetchThread::~UpdateFetchThread() {
    wait();
}

void UpdateFetchThread::run() {
    SetWhenLeft done(Done);
    try {
        if (!isInterruptionRequested())
            Result.store(Updater.FetchUpdate(TargetExe));
        shortRandomPause();
    } catch (...) {
        Result.store(false);
    }
}

void WaitUntilDone(const std::atomic<bool>& done) {
    while (!done.load(std::memory_order_acquire)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done.load(std::memory_order_acquire))
            break;
        QThread::msleep(100);
    }
}
