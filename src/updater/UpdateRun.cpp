// The scheduled update run of AutoUpdater: time stamp, progress window, check and fetch
// workers, backup, restart and clean-up.
#include "instance/SingleInstance.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "platform/PrivateFiles.h"
#include "store/DateTimeText.h"
#include "updater/AutoUpdater.h"
#include "updater/Downloads.h"
#include "updater/Install.h"
#include "updater/UpdateProgressWindow.h"
#include "updater/UpdateWorkers.h"
#include "updater/UpdaterDialogs.h"
#include "updater/VersionNumber.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// t less h hours.
QDateTime lessHours(const QDateTime& t, qint32 hours) {
    return t.addSecs(-qint64(hours) * 3600);
}

// The hourglass for as long as it lives.
class BusyCursor {
public:
    BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~BusyCursor() { restore(); }
    void restore() {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
        m_set = false;
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace

QString AutoUpdater::UpdateStampPath() const {
    return GetTempDir() + QFileInfo(ExecutableName()).completeBaseName() + QStringLiteral("_update.txt");
}

QString AutoUpdater::BackupPath() const {
    return BackupPathFor(ExecutablePath);
}

bool AutoUpdater::CanReplaceExecutable() const {
    const QFileInfo exe(ExecutablePath);
    if (!exe.isFile())
        return false;
    const QString dir = exe.canonicalPath();
    // What the package manager put under /usr is its to replace (/usr/local is the admin's).
    if (dir.startsWith(QLatin1String("/usr/")) && !dir.startsWith(QLatin1String("/usr/local/")))
        return false;
    const QByteArray path = QFile::encodeName(dir);
    if (::access(path.constData(), W_OK | X_OK) != 0)
        return false;
    // The mode bits count too, so a directory made read-only is left alone even by root.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return false;
    if (info.st_uid == ::geteuid())
        return (info.st_mode & S_IWUSR) != 0;
    if (info.st_gid == ::getegid())
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0 || ::geteuid() != 0;
}

QDateTime AutoUpdater::LastUpdateTime() const {
    const QString path = UpdateStampPath();
    if (!QFileInfo::exists(path))
        return lessHours(Platform::clock().now(), CheckIntervals + 1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw SnipdockError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QString line = QString::fromUtf8(file.readLine(4096));
    return DateTimeText::parse(TrimControls(line));
}

void AutoUpdater::WriteUpdateStamp() {
    const QString path = UpdateStampPath();
    if (QFileInfo::exists(path))
        QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PrivateFiles::restrictNewFile(file))
        throw WriteError(path);
    const QByteArray line = DateTimeText::defaultForm(Platform::clock().now()).toUtf8() + '\n';
    if (file.write(line) != line.size() || !file.flush())
        throw WriteError(path);
}

void AutoUpdater::DeleteTempFiles() {
    // Everything downloaded goes, and whatever a killed run left; only the time stamp stays.
    ClearTempDir(QFileInfo(UpdateStampPath()).fileName());
}

bool AutoUpdater::RunUpdate() {
    bool result = false;
    DoUpdate = false;
    // No right to replace the program (a package install): its package manager updates it.
    if (!CanReplaceExecutable())
        return false;
    // Settings that say where to look but cannot be used: said at every start, not guessed at.
    if (!DeploymentProblem.isEmpty()) {
        qWarning("Snipdock: %s", qPrintable(DeploymentProblem));
        UpdaterDialogs::showError(DeploymentProblem);
        return false;
    }
    // Nothing to look at, or nothing that could vouch for a build: no run, no progress window.
    if (!HasUpdateSource() || !HasTrustAnchor())
        return false;

    std::unique_ptr<UpdateProgressWindow> progress;
    const QString exe = ExecutablePath;
    bool restarted = false;
    // The run's deadline holds for this run only.
    struct ForgetDeadline {
        QDeadlineTimer& deadline;
        ~ForgetDeadline() { deadline = QDeadlineTimer(QDeadlineTimer::Forever); }
    } forgetDeadline{m_deadline};
    try {
        const QDateTime lastUpdate = LastUpdateTime();
        const QDateTime threshold = lessHours(Platform::clock().now(), CheckIntervals);
        if (!(threshold > lastUpdate))
            return false;

        DeleteTempFiles();
        m_cancel.store(false);
        m_offeredVersion.clear();
        m_deadline = QDeadlineTimer(qint64(UpdateTimeoutSeconds) * 1000);
        progress = std::make_unique<UpdateProgressWindow>(OwnerForm ? OwnerForm->FormWidget() : nullptr);
        connect(progress.get(), &UpdateProgressWindow::cancelClicked, this, &AutoUpdater::CancelRun);
        progress->show();
        Q_EMIT ProgressShown();
        {
            UpdateCheckThread check(*this);
            check.start();
            WaitUntilDone(check.Done);
        }
        if (!DoUpdate) {
            DeleteTempFiles();
            // A No, a Cancel, or nothing newer holds until the interval has passed again.
            if (m_checkOutcome == CheckOutcome::NothingNewer || m_checkOutcome == CheckOutcome::Declined ||
                m_checkOutcome == CheckOutcome::Cancelled)
                WriteUpdateStamp();
            return false;
        }

        BusyCursor busy;
        progress->showUpdating();
        Q_EMIT InstallStarted();
        // The running program stays where it is while the new one is fetched and checked; it is
        // replaced in one step at the end, and only by a build that passed every check.
        bool fetched = false;
        {
            UpdateFetchThread fetch(exe, *this);
            fetch.start();
            WaitUntilDone(fetch.Done);
            fetched = fetch.Result.load();
        }
        busy.restore();
        DeleteTempFiles();
        // Installed or refused, this version is not asked about again before the interval is over.
        WriteUpdateStamp();
        if (!fetched) {
            progress->hide();
            return false;
        }

        result = true;
        if (DoCreateMutex) {
            SingleInstanceGuard::release();
            MutexHandle = nullptr;
        }
        restarted = Platform::shell().startProgram(exe, {});
        progress->hide();
        if (!restarted) {
            // Nothing else would run: this process carries on, and holds the guard again.
            result = false;
            if (DoCreateMutex)
                takeSingleInstanceGuard();
        }
    } catch (const std::exception& error) {
        UpdaterDialogs::showFailure(error);
        // Once the program has been started again this process must end all the same, or two
        // would run.
        result = restarted;
    }
    return result;
}
