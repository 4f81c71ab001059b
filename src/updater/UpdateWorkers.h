#pragma once

#include <QThread>
#include <atomic>

class AutoUpdater;

// The check worker: runs the check step of an update run off the user-interface thread.
class UpdateCheckThread : public QThread {
    Q_OBJECT
public:
    explicit UpdateCheckThread(AutoUpdater& updater);
    ~UpdateCheckThread() override;

    // Set as the worker's last act, also when its run ended by an error.
    std::atomic<bool> Done{false};
    AutoUpdater& Updater;

protected:
    void run() override;
};

// The fetch worker: writes the new build to TargetExe; Result holds what the fetch step
// returned once Done is set.
class UpdateFetchThread : public QThread {
    Q_OBJECT
public:
    UpdateFetchThread(const QString& targetExe, AutoUpdater& updater);
    ~UpdateFetchThread() override;

    QString TargetExe;
    AutoUpdater& Updater;
    std::atomic<bool> Done{false};
    std::atomic<bool> Result{false};

protected:
    void run() override;
};

// Waits on the user-interface thread until done is set: processes pending events, then
// sleeps 100 ms, and again.
void WaitUntilDone(const std::atomic<bool>& done);
