// The composition root: the one place that makes the program's parts and wires them together.
// The main window is built without effects outside itself; here it gets its updater (with the
// single-instance guard and the update run), its suggestion dialog and its alert presenter.

#include "alerts/AlertPresenter.h"
#include "alerts/DesktopNotifier.h"
#include "alerts/NotificationChoice.h"
#include "alerts/PlatformChoice.h"
#include "alerts/ResumeWatcher.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "app/ReminderAlertActions.h"
#include "app/StartAtLogin.h"
#include "app/UpdaterSetup.h"
#include "packaging/AppIcon.h"
#include "platform/Guard.h"
#include "spell/SuggestionDialog.h"
#include "store/AppDir.h"
#include "updater/AutoUpdater.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

int main(int argc, char* argv[]) {
    PlatformChoice::preferXcbOnWayland();
    QApplication app(argc, argv);
    // The title also names the single-instance guard.
    QApplication::setApplicationName(QStringLiteral("Snipdock"));
    QApplication::setApplicationDisplayName(QStringLiteral("Snipdock"));
    QApplication::setDesktopFileName(QString::fromLatin1(snipdockDesktopFileName));
    QApplication::setWindowIcon(Pictures::appIcon());
    // The main window's close ends the program, whatever other windows are still around.
    QApplication::setQuitOnLastWindowClosed(false);
    // Toolbar pictures come from the desktop's theme; without one, from Adwaita when installed,
    // else the painted ones.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    // The main window first. Its updater, made as the window's last component and owned by it,
    // takes over the window's creation event: raised once the window is built, it hides the
    // window, runs the single-instance check and the update run, and shows the window unless the
    // program is to end.
    MainWindow mainWindow;
    MainWindowCreation creation(mainWindow);
    auto* updater = new AutoUpdater(creation);
    configureUpdater(*updater, ReadInstalledUpdateDeployment());
    guarded([&] { creation.DoCreate(&mainWindow); });
    if (creation.TerminateRequested)
        return 0;
    QObject::connect(&mainWindow, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // The Settings menu's "Start Snipdock when I log in", offered once when a reminder is saved.
    new StartAtLogin(mainWindow, QApplication::applicationFilePath());

    // Then the suggestion dialog and the alert presenter, both hidden. The presenter is made
    // once the window has shown and loaded copy.ini: the user need not wait for a window they
    // do not see, and until it is there the due check has nobody to tell (its first tick is
    // ten seconds away).
    SuggestionDialog suggestionDialog;
    mainWindow.setSuggestionDialog(&suggestionDialog);
    std::unique_ptr<AlertPresenter> alertPresenter;
    // The buttons of a reminder's alert act through the window's commands.
    ReminderAlertActions alertActions(mainWindow);
    DesktopNotifier notifier;
    const auto makeAlertPresenter = [&] {
        guarded([&] {
            alertPresenter = std::make_unique<AlertPresenter>(AppDir::path());
            alertPresenter->setMainWindow(&mainWindow);
            alertPresenter->setSuggestionDialog(&suggestionDialog);
            slowDueCheckOnceActive(*alertPresenter, *mainWindow.dueCheckTimer());
            mainWindow.setAlertPresenter(alertPresenter.get());
            alertPresenter->setActionTarget(&alertActions);
            alertPresenter->setNotifier(&notifier);
            NotificationChoice::addTo(*mainWindow.settingsMenu(), *alertPresenter, QGuiApplication::platformName());
        });
    };

    // Benchmarks and smoke checks: report the moment the first activation has loaded copy.ini
    // (CLOCK_MONOTONIC, ns) and end.
    if (qEnvironmentVariableIntValue("SNIPDOCK_EXIT_AFTER_SHOWN") == 1)
        QObject::connect(&mainWindow, &MainWindow::loaded, &app, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QApplication::quit();
        });

    // After a suspend the due check runs at once, not at its next tick.
    ResumeWatcher resumeWatcher;
    QObject::connect(&resumeWatcher, &ResumeWatcher::resumed, &mainWindow, [&mainWindow] { mainWindow.checkDueNow(); });

    mainWindow.show();
    // Queued behind the first activation.
    QTimer::singleShot(0, &mainWindow, makeAlertPresenter);
    return QApplication::exec();
}
