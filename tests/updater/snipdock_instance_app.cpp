// A small stamped program for the end-to-end tests of the single-instance guard and the update
// run: a window that owns a AutoUpdater configured from the deployment file beside it, as the
// main window's AutoUpdater1 is. It writes what happens to the file named by SNIPDOCK_TEST_LOG:
//   start <pid> <version> / shown <pid> <version> / raised <pid> / ended <pid> / box <pid> <text>
// SNIPDOCK_TEST_STAY_MS keeps a shown window for that long; SNIPDOCK_TEST_ANSWER ("yes"/"no")
// answers the update question.
#include "app/UpdaterSetup.h"
#include "platform/DesktopPlatform.h"
#include "platform/Platform.h"
#include "platform/QtDialogs.h"
#include "updater/AutoUpdater.h"
#include "updater/CreationEventOwner.h"
#include "updater/UpdateDeployment.h"
#include "updater/VersionStamp.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

void logLine(const QString& text) {
    QFile file(qEnvironmentVariable("SNIPDOCK_TEST_LOG"));
    // Appends from several processes at once stay whole lines.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        file.write((text + QLatin1Char('\n')).toUtf8());
}

QString pid() {
    return QString::number(::getpid());
}

// Boxes are written to the log and answered from the environment instead of waiting for a person.
class LoggedDialogs : public QtDialogs {
public:
    void showMessage(const QString& text) override { logLine(QStringLiteral("box ") + pid() + ' ' + text); }
    void showError(const QString& text) override { logLine(QStringLiteral("box ") + pid() + ' ' + text); }
    Answer ask(const QString& text, Answers, Answer) override {
        logLine(QStringLiteral("box ") + pid() + ' ' + text);
        return qEnvironmentVariable("SNIPDOCK_TEST_ANSWER") == QLatin1String("yes") ? Answer::Yes : Answer::No;
    }
};

class Owner : public QWidget, public CreationEventOwner {
public:
    QWidget* FormWidget() override { return this; }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SnipdockInstanceTest"));
    // As the program: the desktop's seams, with the boxes logged.
    DesktopPlatform::makeDefault();
    LoggedDialogs dialogs;
    Platform::install(&dialogs, nullptr, nullptr, nullptr);

    const QString version = GetFileVersionText(QCoreApplication::applicationFilePath());
    logLine(QStringLiteral("start ") + pid() + ' ' + version);

    Owner owner;
    owner.setObjectName(QStringLiteral("fmCopy"));
    AutoUpdater updater(owner);
    configureUpdater(updater, ReadInstalledUpdateDeployment());
    QObject::connect(&updater, &AutoUpdater::RaiseRequested, &owner,
                     [] { logLine(QStringLiteral("raised ") + pid()); });
    owner.DoCreate(&owner);
    if (owner.TerminateRequested) {
        logLine(QStringLiteral("ended ") + pid());
        return 0;
    }
    logLine(QStringLiteral("shown ") + pid() + ' ' + version + (owner.isVisible() ? "" : " (hidden)"));
    QTimer::singleShot(qEnvironmentVariableIntValue("SNIPDOCK_TEST_STAY_MS"), &app, &QApplication::quit);
    return QApplication::exec();
}
