#include "app/TfmCopy.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The title also names the single-instance guard.
    QApplication::setApplicationName(QStringLiteral("Snipdock"));
    QApplication::setApplicationDisplayName(QStringLiteral("Snipdock"));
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

    // The suggestion dialog (TfrSpellCheck) and the alert presenter (TDesktopAlert) come next,
    // both hidden. Until they exist these stand in for them.
    QWidget frSpellCheck;
    frSpellCheck.setObjectName(QStringLiteral("frSpellCheck"));
    fmCopy.frSpellCheck = &frSpellCheck;
    QWidget desktopAlert;
    desktopAlert.setObjectName(QStringLiteral("DesktopAlert"));

    // Benchmarks and smoke checks: end once the first activation has loaded copy.ini.
    if (qEnvironmentVariableIntValue("SNIPDOCK_EXIT_AFTER_SHOWN") == 1)
        QObject::connect(&fmCopy, &TfmCopy::loaded, &app, &QApplication::quit, Qt::QueuedConnection);

    fmCopy.show();
    return QApplication::exec();
}
