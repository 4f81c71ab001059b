#include "alerts/AlertPresenter.h"
#include "alerts/PlatformChoice.h"
#include "app/Pictures.h"
#include "app/TfmCopy.h"
#include "packaging/AppIcon.h"
#include "platform/Guard.h"
#include "spell/TfrSpellCheck.h"
#include "store/AppDir.h"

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

    // The main window first; its creation event (taken over by the updater) runs inside.
    TfmCopy fmCopy;
    if (fmCopy.TerminateRequested)
        return 0;
    QObject::connect(&fmCopy, &TfmCopy::closed, &app, &QApplication::quit, Qt::QueuedConnection);

    // Then the suggestion dialog and the alert presenter, both hidden. The presenter is made
    // once the window has shown and loaded copy.ini: the user need not wait for a window they
    // do not see, and until it is there the due check has nobody to tell (its first tick is
    // ten seconds away).
    TfrSpellCheck frSpellCheck;
    fmCopy.frSpellCheck = &frSpellCheck;
    std::unique_ptr<AlertPresenter> desktopAlert;
    const auto makeAlertPresenter = [&] {
        guarded([&] {
            desktopAlert = std::make_unique<AlertPresenter>(AppDir::path());
            desktopAlert->setMainWindow(&fmCopy);
            desktopAlert->setSuggestionDialog(&frSpellCheck);
            slowDueCheckOnceActive(*desktopAlert, *fmCopy.Timer1);
            fmCopy.setAlertPresenter(desktopAlert.get());
        });
    };

    // Benchmarks and smoke checks: report the moment the first activation has loaded copy.ini
    // (CLOCK_MONOTONIC, ns) and end.
    if (qEnvironmentVariableIntValue("SNIPDOCK_EXIT_AFTER_SHOWN") == 1)
        QObject::connect(&fmCopy, &TfmCopy::loaded, &app, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QApplication::quit();
        });

    fmCopy.show();
    // Queued behind the first activation.
    QTimer::singleShot(0, &fmCopy, makeAlertPresenter);
    return QApplication::exec();
}
