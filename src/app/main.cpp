// The composition root: the one place that makes the program's parts and wires them together.
// The main window is built without effects outside itself; here it gets its updater (with the
// single-instance guard and the update run), its suggestion dialog and its alert presenter.

#include "alerts/AlertPresenter.h"
#include "alerts/DesktopNotifier.h"
#include "alerts/NotificationChoice.h"
#include "alerts/PlatformChoice.h"
#include "alerts/ResumeWatcher.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "app/QuickAccess.h"
#include "app/ReminderAlertActions.h"
#include "app/StartAtLogin.h"
#include "app/UpdaterSetup.h"
#include "instance/SingleInstance.h"
#include "packaging/AppIcon.h"
#include "platform/DesktopPlatform.h"
#include "platform/Guard.h"
#include "spell/SuggestionDialog.h"
#include "store/AppDir.h"
#include "texttools/ClipboardWriter.h"
#include "updater/AutoUpdater.h"
#include "wayland/WaylandClipboard.h"
#include "wayland/WaylandDesktop.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace {

int printAndExit(const CommandLine::Parsed& parsed) {
    for (const auto& [text, stream] : {std::pair{parsed.out, stdout}, std::pair{parsed.err, stderr}}) {
        if (text.isEmpty())
            continue;
        std::fputs(text.toLocal8Bit().constData(), stream);
        if (!text.endsWith(QLatin1Char('\n')))
            std::fputc('\n', stream);
    }
    return parsed.exitCode;
}

// Qt's own options are single-dash words (-platform, -display, -style).
bool mayHoldQtOptions(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.size() > 2 && argument.at(0) == u'-' && argument.at(1).isLetter())
            return true;
    }
    return false;
}

// X maps a new window in the normal state whatever Qt asked for, and Qt then takes the window
// manager's word for it: each such word (spontaneous) is answered by minimizing again. The watch
// ends once the window manager has been quiet for a while after its first word, whenever that
// comes (a loaded machine at login may take many seconds to map the window), or at once when the
// program itself brings the window back (a --show request, the tray): that is no window manager's
// doing.
void keepMinimizedAtStart(QWidget& window) {
    class Watch : public QObject {
    public:
        explicit Watch(QObject* parent)
            : QObject(parent) {
            m_quiet.setSingleShot(true);
            m_quiet.setInterval(5000);
            connect(&m_quiet, &QTimer::timeout, this, &QObject::deleteLater);
            // In case the window manager never says a word.
            QTimer::singleShot(60000, this, &QObject::deleteLater);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::WindowStateChange)
                return false;
            auto* widget = static_cast<QWidget*>(watched);
            if (!event->spontaneous()) {
                if (!widget->isMinimized())
                    deleteLater();
                return false;
            }
            m_quiet.start();
            if (!widget->isMinimized())
                QTimer::singleShot(0, widget, [widget] { widget->showMinimized(); });
            return false;
        }

    private:
        QTimer m_quiet;
    };
    window.installEventFilter(new Watch(&window));
}

} // namespace

int main(int argc, char* argv[]) {
    // The command line first: --help, --version and the requests to a running instance need no
    // display. Arguments that only Qt knows (-platform, -display, ...) are read again below, once
    // Qt has taken its own.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CommandLine::Parsed command = CommandLine::parse(arguments);
    if (command.action == CommandLine::Parsed::Action::Request)
        return CommandLine::send(QStringLiteral("Snipdock"), command.request,
                                 QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    if (command.action == CommandLine::Parsed::Action::Exit && (command.exitCode == 0 || !mayHoldQtOptions(arguments)))
        return printAndExit(command);

    PlatformChoice::preferXcbOnWayland();
    QApplication app(argc, argv);
    DesktopPlatform::makeDefault();
    if (command.action == CommandLine::Parsed::Action::Exit) {
        command = CommandLine::parse(QCoreApplication::arguments());
        if (command.action != CommandLine::Parsed::Action::Start)
            return printAndExit(command);
    }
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
    // --hidden (the autostart entry): the window comes up minimized, never drawn in front of the
    // user; with a tray it then goes there. With Snipdock already running it leaves that one be.
    if (command.hidden) {
        mainWindow.setAttribute(Qt::WA_DontShowOnScreen, true);
        updater->RaiseRunningInstance = false;
    }
    guarded([&] { creation.DoCreate(&mainWindow); });
    if (creation.TerminateRequested)
        return 0;
    QObject::connect(&mainWindow, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // The data folder may be shared by a file-sync engine: watch it and merge what it brings.
    mainWindow.enableFolderSync();

    // The quick picker, its key and the command line's requests through the instance socket.
    QuickAccess quickAccess(mainWindow);
    // On a Wayland desktop (natively or through XWayland) a connection of its own to the
    // compositor: typing a pick where the user was, and the clipboard through data-control, which
    // needs no focus (through XWayland too: a wlroots compositor hands an X program's clipboard on
    // to Wayland programs only while an X window has the focus, and the picker has gone by then).
    const std::unique_ptr<WaylandDesktop> wayland = WaylandDesktop::connect();
    std::unique_ptr<WaylandClipboard> waylandClipboard;
    if (wayland != nullptr && wayland->offersClipboard()) {
        waylandClipboard = std::make_unique<WaylandClipboard>(*wayland);
        ClipboardWriter::setBackend(waylandClipboard.get());
    }
    const auto noBackend = qScopeGuard([] { ClipboardWriter::setBackend(nullptr); });
    quickAccess.setWayland(wayland.get());
    if (SingleInstanceGuard* guard = SingleInstanceGuard::current())
        guard->setRequestHandler([&](const QByteArray& request) { return quickAccess.serve(request); });
    quickAccess.applyStoredKey();

    // The Settings menu's "Start Snipdock when I log in", offered once when a reminder is saved.
    new StartAtLogin(mainWindow, QApplication::applicationFilePath());

    // Then the suggestion dialog and the alert presenter, both hidden. The presenter is made
    // once the window has shown and loaded copy.ini: the user need not wait for a window they
    // do not see, and until it is there the due check has nobody to tell (its first tick is
    // ten seconds away).
    SuggestionDialog suggestionDialog;
    mainWindow.setSuggestionDialog(&suggestionDialog);
    // The buttons of a reminder's alert act through the window's commands.
    std::unique_ptr<ReminderAlerts> alerts;
    DesktopNotifier notifier;
    const auto makeAlertPresenter = [&] {
        guarded([&] {
            alerts = std::make_unique<ReminderAlerts>(mainWindow, AppDir::path());
            AlertPresenter& alertPresenter = alerts->presenter();
            alertPresenter.setMainWindow(&mainWindow);
            alertPresenter.setSuggestionDialog(&suggestionDialog);
            slowDueCheckOnceActive(alertPresenter, *mainWindow.dueCheckTimer());
            alertPresenter.setNotifier(&notifier);
            NotificationChoice::addTo(*mainWindow.settingsMenu(), alertPresenter, QGuiApplication::platformName());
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

    if (!command.hidden) {
        mainWindow.show();
    } else {
        mainWindow.hide();
        mainWindow.setAttribute(Qt::WA_DontShowOnScreen, false);
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            mainWindow.showMinimized();
            // Only X: a Wayland compositor never reports a window minimized, so each answer would
            // be another request, thousands a second, until the compositor cut the connection.
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                keepMinimizedAtStart(mainWindow);
        }
    }
    // Queued behind the first activation.
    QTimer::singleShot(0, &mainWindow, makeAlertPresenter);
    return QApplication::exec();
}
