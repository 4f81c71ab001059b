// Snipdock under a real Wayland compositor, headless with XWayland: sway (pixman renderer, no
// input devices) or KWin (--virtual), as SNIPDOCK_TEST_COMPOSITOR says (sway unless "kwin"); with
// a private session bus, mako as the notification daemon, wl-clipboard to read the clipboard as
// another program and a virtual keyboard as the user's (type_keys.cpp). Both ways Snipdock runs
// there: through XWayland (the default) and natively (QT_QPA_PLATFORM=wayland). Where a test
// needs it, a stand-in for the desktop's RemoteDesktop portal (remote_desktop_portal.cpp) on the
// session bus types what it is sent into the compositor, as GNOME's and KDE's portals do.
//
// sway refuses to run as root: run as root (as CI does), the test makes an ordinary user of its own
// and runs itself again as that user. Several runs may go on at once as that user: each has its
// own home, XDG folders, runtime folder (so its own Wayland socket), X display, session bus and
// instance folder, and ends every process it started, found by a mark in their environment
// (RunProcesses.h), also those that left its process tree.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "RunProcesses.h"
#include "StandInPortal.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const TestUser = "snipdock-wayland-test";
const QString WindowTitle = QStringLiteral("Copy To Clipboard Shortcuts");
const QString PickerTitle = QStringLiteral("Snipdock Quick Picker");
// A snippet's text around its {{cursor}}: accented capitals (one composed, one a letter and its
// accent) and emoji with a skin tone, each one character to the user, one to two code points, two
// to four UTF-16 units, on both sides of the mark.
const QString kThanksBeforeCaret = QStringLiteral("Merci \u2014 \u00c9\u00c0 E\u0301 \U0001F44D\U0001F3FD ");
const QString kThanksAfterCaret = QStringLiteral("\u00e0 bient\u00f4t \u00c9 O\u0301 \U0001F44B\U0001F3FE!");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs a program to its end (bounded); its stdout, or nothing when it failed.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
Run run(const QProcessEnvironment& env, const QString& program, const QStringList& arguments, int timeoutMs = 20000,
        const QByteArray& input = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted(5000))
        return result;
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        qWarning("%s %s did not finish in %d ms", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                 timeoutMs);
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (result.exitCode != 0 && !result.err.isEmpty())
        qInfo("%s: %s", qPrintable(QFileInfo(program).fileName()), result.err.left(4000).constData());
    return result;
}

// A window's title as set by the program: Qt adds " — Snipdock" to its own windows.
QString titleOf(const QJsonObject& node) {
    QString name = node.value(QStringLiteral("name")).toString();
    name.remove(QStringLiteral(" \u2014 Snipdock"));
    return name;
}

struct Window {
    QString title;
    bool focused = false;
    bool shown = false;
};

// Every node of sway's tree (outputs and workspaces too).
void collect(const QJsonObject& node, QList<Window>& windows) {
    windows.append({titleOf(node), node.value(QStringLiteral("focused")).toBool(),
                    node.value(QStringLiteral("visible")).toBool()});
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            collect(child.toObject(), windows);
}

// The programs under test: where the build put them, or their copies for a test user who cannot
// reach the build folder.
QString program(const char* built) {
    const QString copies = qEnvironmentVariable("SNIPDOCK_WAYLAND_TEST_PROGRAMS");
    const QString path = QString::fromLocal8Bit(built);
    return copies.isEmpty() ? path : copies + QLatin1Char('/') + QFileInfo(path).fileName();
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

class CompositorTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_mark;         // carried by every process of this run
    QSet<pid_t> m_session;     // the session's own: bus, compositor, Xwayland, notification daemon
    QString m_runtime;         // XDG_RUNTIME_DIR of the session
    QProcessEnvironment m_env; // what every program of the session gets
    QProcess m_bus;
    enum class Kind { Sway, KWin };
    Kind m_kind = Kind::Sway;
    QProcess m_compositor;
    int m_queries = 0; // KWin's window list, asked by a script each time
    QProcess m_mako;
    QProcess m_instance;
    QList<QProcess*> m_receivers;
    QProcess m_portal; // the stand-in RemoteDesktop portal, for the tests that want one
    QByteArray m_log;

    QString data(const QString& name) const { return m_dir.filePath(QStringLiteral("data/") + name); }

    // The command line, asking the instance under test. With none running it would start one of
    // its own, in another environment: that is a failure here, not an answer.
    Run snipdock(const QStringList& arguments) {
        if (m_instance.state() != QProcess::Running)
            return {-1, {}, "the Snipdock under test has ended: " + (m_log += m_instance.readAll())};
        return run(m_env, program(SNIPDOCK_EXECUTABLE), arguments, 30000);
    }

    QList<Window> windows() {
        QList<Window> found;
        if (m_kind == Kind::Sway) {
            collect(
                QJsonDocument::fromJson(run(m_env, QStringLiteral("swaymsg"), {"-r", "-t", "get_tree"}).out).object(),
                found);
            return found;
        }
        // KWin tells its windows to a script it runs, which prints them into KWin's log.
        const QString token = QString::number(++m_queries);
        const QString script = m_dir.filePath(QStringLiteral("windows-%1.js").arg(token));
        writeFile(script, QStringLiteral("var out = []; var list = workspace.clientList();\n"
                                         "for (var i = 0; i < list.length; ++i)\n"
                                         "  out.push({title: list[i].caption, focused: list[i].active, "
                                         "shown: !list[i].minimized});\n"
                                         "print('SNIPDOCK-WINDOWS %1 ' + JSON.stringify(out));\n")
                              .arg(token)
                              .toUtf8());
        const QString plugin = QStringLiteral("snipdock-windows-") + token;
        const QList<QByteArray> loaded = run(m_env, QStringLiteral("busctl"),
                                             {"--user", "call", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                              "loadScript", "ss", script, plugin})
                                             .out.trimmed()
                                             .split(' ');
        if (loaded.size() == 2 && loaded.at(0) == "i") {
            run(m_env, QStringLiteral("busctl"),
                {"--user", "call", "org.kde.KWin", QStringLiteral("/") + QString::fromLatin1(loaded.at(1)),
                 "org.kde.kwin.Script", "run"});
            const QByteArray mark = "SNIPDOCK-WINDOWS " + token.toLatin1() + ' ';
            QDeadlineTimer deadline(5000);
            QByteArray line;
            while (line.isEmpty() && !deadline.hasExpired()) {
                const QByteArray log = readFile(m_dir.filePath(QStringLiteral("compositor.log")));
                if (const qsizetype at = log.indexOf(mark); at >= 0)
                    line = log.mid(at + mark.size(), log.indexOf('\n', at) - at - mark.size());
                else
                    QTest::qWait(50);
            }
            for (const QJsonValue entry : QJsonDocument::fromJson(line).array()) {
                const QJsonObject window = entry.toObject();
                found.append(
                    {window.value(QStringLiteral("title")).toString().remove(QStringLiteral(" \u2014 Snipdock")),
                     window.value(QStringLiteral("focused")).toBool(), window.value(QStringLiteral("shown")).toBool()});
            }
        }
        run(m_env, QStringLiteral("busctl"),
            {"--user", "call", "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "s", plugin});
        return found;
    }
    // The title of the window with the focus, empty when none.
    QString focused() {
        for (const Window& window : windows())
            if (window.focused)
                return window.title;
        return {};
    }
    bool shown(const QString& title) {
        for (const Window& window : windows())
            if (window.title == title && window.shown)
                return true;
        return false;
    }

    QByteArray paste(const QString& type = QStringLiteral("text/plain")) {
        return run(m_env, QStringLiteral("wl-paste"), {"-n", "-t", type}).out;
    }
    void setClipboard(const QByteArray& text) {
        QCOMPARE(run(m_env, QStringLiteral("wl-copy"), {}, 10000, text).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(paste(), text, 5000);
    }
    void type(const QStringList& arguments) { QCOMPARE(run(m_env, program(TYPE_KEYS), arguments).exitCode, 0); }

    // The notifications mako shows: (summary, id).
    QList<QPair<QString, int>> notifications() {
        const QJsonObject list = QJsonDocument::fromJson(run(m_env, QStringLiteral("makoctl"), {"list"}).out).object();
        QList<QPair<QString, int>> shownNow;
        for (const QJsonValue group : list.value(QStringLiteral("data")).toArray())
            for (const QJsonValue entry : group.toArray()) {
                const QJsonObject n = entry.toObject();
                shownNow.append({n.value(QStringLiteral("summary")).toObject().value(QStringLiteral("data")).toString(),
                                 n.value(QStringLiteral("id")).toObject().value(QStringLiteral("data")).toInt()});
            }
        return shownNow;
    }
    int notificationOf(const QString& summary) {
        for (const auto& [text, id] : notifications())
            if (text == summary)
                return id;
        return 0;
    }

    // Starts Snipdock in the session, natively or through XWayland, and waits until it serves.
    void startInstance(bool native, const QStringList& arguments = {}, const QMap<QString, QString>& extra = {}) {
        stop(m_instance);
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), native ? QStringLiteral("wayland") : QStringLiteral("xcb"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        m_instance.setProcessEnvironment(env);
        m_instance.setProcessChannelMode(QProcess::MergedChannels);
        m_instance.start(program(SNIPDOCK_EXECUTABLE), arguments);
        QVERIFY(m_instance.waitForStarted(10000));
        // This instance, and no other, must hold the guard before the command line asks anything:
        // asked with none listening, the command line starts an instance of its own (detached, in
        // the test's environment rather than the one under test), which would then serve every
        // later request of the run.
        QTRY_VERIFY_WITH_TIMEOUT(m_instance.state() != QProcess::Running || instanceHolder() == m_instance.processId(),
                                 30000);
        QVERIFY2(m_instance.state() == QProcess::Running, m_instance.readAll().constData());
        QTRY_COMPARE_WITH_TIMEOUT(snipdock({QStringLiteral("--list")}).exitCode, 0, 30000);
        m_log.clear();
    }

    // Another program's text field, a native one or one through XWayland.
    QString startReceiver(const QString& title, bool native = true) {
        auto* receiver = new QProcess(this);
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), native ? QStringLiteral("wayland") : QStringLiteral("xcb"));
        receiver->setProcessEnvironment(env);
        QString file = m_dir.filePath(title + QStringLiteral(".txt"));
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".caret"));
        receiver->start(program(PASTE_RECEIVER), {title, file});
        m_receivers.append(receiver);
        return file;
    }

    void stopReceivers() {
        for (QProcess* receiver : std::as_const(m_receivers)) {
            stop(*receiver);
            delete receiver;
        }
        m_receivers.clear();
    }

    // The user at work: another program's window (the bystander), then the window to paste
    // into, a native one or one through XWayland, which has the focus.
    struct Targets {
        QString bystander; // the files their text is written to
        QString receiver;
    } m_targets;
    void startTargets(bool nativeTarget) {
        m_targets.bystander = startReceiver(QStringLiteral("Bystander"));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Bystander"), 20000);
        m_targets.receiver = startReceiver(QStringLiteral("Paste Receiver"), nativeTarget);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Paste Receiver"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), QByteArray("Order: "), 10000);
    }

    // The picker, opened as a key binding opens it.
    void openPicker() {
        QCOMPARE(snipdock({QStringLiteral("--pick")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(focused(), PickerTitle, 20000);
    }
    // Types the query and Enter into the picker; the pick reaches the clipboard.
    void choose(const QString& query, const QByteArray& picked) {
        // One keyboard for all the keys, and a moment for the compositor to take it on first.
        type({QStringLiteral("-s"), QStringLiteral("400"), query, QStringLiteral(":Return")});
        QTRY_COMPARE_WITH_TIMEOUT(paste(), picked, 10000);
    }
    // The notification of a pick that was not typed, and its reason in Snipdock's log.
    void toldCopiedOnly(const QByteArray& reason) {
        QTRY_VERIFY_WITH_TIMEOUT(notificationOf(QStringLiteral("Copied \u2014 press Ctrl+V")) != 0, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT((m_log += m_instance.readAll()).contains(reason), m_log.constData(), 5000);
    }

    // Compositors without a virtual keyboard for programs: KWin has none; sway is told to leave
    // its own alone, as GNOME has none.
    QMap<QString, QString> withoutVirtualKeyboard() const {
        if (m_kind == Kind::KWin)
            return {};
        return {{QStringLiteral("SNIPDOCK_WAYLAND_IGNORE"), QStringLiteral("virtual-keyboard")}};
    }

    QDBusConnection bus() const { return QDBusConnection(QStringLiteral("compositor-tests")); }
    QString portalRecord() const { return m_dir.filePath(QStringLiteral("portal.record")); }
    void startPortal() {
        QFile::remove(portalRecord());
        m_portal.setProcessEnvironment(m_env);
        m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
        m_portal.start(program(REMOTE_DESKTOP_PORTAL), {QStringLiteral("--record"), portalRecord(), "--type"});
        QVERIFY(m_portal.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(bus().interface()->isServiceRegistered(StandInPortal::Service), 10000);
    }
    QStringList portalCalls(const QString& kind) const {
        return StandInPortal::calls(portalRecord()).filter(QRegularExpression(QLatin1Char('^') + kind));
    }
    QString setting(const QString& key) {
        for (const QByteArray& line : readFile(m_dir.filePath(QStringLiteral("config/Snipdock.ini"))).split('\n'))
            if (line.startsWith(key.toUtf8() + '='))
                return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
        return {};
    }

    // The process that holds the instance guard and listens on its socket, 0 when none does yet.
    qint64 instanceHolder() const {
        const QDir instance(m_dir.filePath(QStringLiteral("instance")));
        const QStringList sockets = instance.entryList({QStringLiteral("*.socket")}, QDir::System);
        const QStringList locks = instance.entryList({QStringLiteral("*.lock")}, QDir::Files);
        if (sockets.isEmpty() || locks.size() != 1)
            return 0;
        // A lock file's first line is its holder's process id.
        return readFile(instance.filePath(locks.first())).split('\n').value(0).toLongLong();
    }

    // Ends what a test left running beyond the session: a stray instance, wl-copy serving the
    // clipboard, a service the bus started. Xwayland may have been started again on demand.
    void endStrays() {
        QSet<pid_t> spared = m_session;
        for (const pid_t pid : RunProcesses::carrying(m_mark))
            if (RunProcesses::nameOf(pid) == "Xwayland")
                spared.insert(pid);
        QByteArrayList names;
        for (const pid_t pid : RunProcesses::carrying(m_mark))
            if (!spared.contains(pid))
                names.append(RunProcesses::nameOf(pid));
        if (RunProcesses::end(m_mark, spared) > 0)
            qInfo("ended what the test left running: %s", names.join(", ").constData());
    }

    void writeSettings(const QByteArray& lines) {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("config/Snipdock.ini")), "[Snipdock]\n" + lines));
    }

private Q_SLOTS:
    void initTestCase() {
        m_kind = qEnvironmentVariable("SNIPDOCK_TEST_COMPOSITOR") == QLatin1String("kwin") ? Kind::KWin : Kind::Sway;
        QStringList tools{"Xwayland", "mako", "makoctl", "wl-paste", "wl-copy", "dbus-daemon"};
        tools += m_kind == Kind::Sway ? QStringList{"sway", "swaymsg"} : QStringList{"kwin_wayland", "busctl"};
        for (const QString& tool : std::as_const(tools))
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/deps.sh installs it)").arg(tool)));
        QVERIFY(m_dir.isValid());
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        for (const char* folder : {"runtime", "data", "config", "instance", "state", "home", "tmp", "xdg/config",
                                   "xdg/data/applications", "xdg/state", "xdg/cache"})
            QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
        for (const char* folder : {"runtime", "instance"})
            QVERIFY(QFile::setPermissions(m_dir.filePath(QLatin1String(folder)),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // Run as root, the mark is the root process's (which ends what is left once this run is
        // over); else this process's own.
        m_mark = qgetenv(RunProcesses::Variable);
        if (m_mark.isEmpty())
            m_mark = RunProcesses::markOf(::getpid());
        QProcessEnvironment env;
        // The sanitizers' settings too: a report in Snipdock then ends it, and the test fails.
        for (const char* kept : {"PATH", "LANG", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(kept))
                env.insert(QLatin1String(kept), qEnvironmentVariable(kept));
        env.insert(QLatin1String(RunProcesses::Variable), QString::fromLatin1(m_mark));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        for (const char* kind : {"CONFIG", "DATA", "STATE", "CACHE"})
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(kind)),
                       m_dir.filePath(QStringLiteral("xdg/") + QString::fromLatin1(kind).toLower()));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));

        m_bus.setProcessEnvironment(env);
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1",
                                                    QStringLiteral("--address=unix:path=%1/bus").arg(m_runtime)});
        QVERIFY(m_bus.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || m_bus.waitForReadyRead(100), 10000);
        const QString busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!busAddress.isEmpty());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        QVERIFY(QDBusConnection::connectToBus(busAddress, QStringLiteral("compositor-tests")).isConnected());

        // The compositor runs this once it and Xwayland are up: it tells their names.
        const QString session = m_dir.filePath(QStringLiteral("session"));
        const QString sessionScript = m_dir.filePath(QStringLiteral("session.sh"));
        QVERIFY(writeFile(sessionScript, QStringLiteral("#!/bin/sh\necho \"$WAYLAND_DISPLAY $DISPLAY $SWAYSOCK\" > "
                                                        "%1.part && mv %1.part %1\n")
                                             .arg(session)
                                             .toUtf8()));
        QVERIFY(QFile::setPermissions(sessionScript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment compositorEnv = env;
        QString compositor;
        QStringList arguments;
        if (m_kind == Kind::Sway) {
            QVERIFY(writeFile(m_dir.filePath(QStringLiteral("sway.config")),
                              QStringLiteral("xwayland force\n"
                                             "output HEADLESS-1 resolution 1280x800\n"
                                             "focus_follows_mouse no\n"
                                             "exec %1\n")
                                  .arg(sessionScript)
                                  .toUtf8()));
            compositorEnv.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
            compositorEnv.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
            compositorEnv.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
            compositor = QStringLiteral("sway");
            arguments = QStringList{QStringLiteral("-c"), m_dir.filePath(QStringLiteral("sway.config"))};
        } else {
            // Debian's kwin_wayland carries a file capability (to raise its own limits) that a
            // process may not take here: the kernel then refuses to run it at all. A copy carries
            // none, and KWin does without.
            compositor = m_dir.filePath(QStringLiteral("kwin_wayland"));
            QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), compositor));
            // KWin hands its fake input only to a program whose desktop entry asks for it: the
            // test's keyboard.
            QVERIFY(writeFile(m_dir.filePath(QStringLiteral("xdg/data/applications/snipdock-test-keyboard.desktop")),
                              QStringLiteral("[Desktop Entry]\nType=Application\nName=Test keyboard\nNoDisplay=true\n"
                                             "Exec=%1\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                                  .arg(QFileInfo(program(TYPE_KEYS)).absoluteFilePath())
                                  .toUtf8()));
            QVERIFY(writeFile(m_dir.filePath(QStringLiteral("xdg/data/applications/snipdock-test-portal.desktop")),
                              QStringLiteral("[Desktop Entry]\nType=Application\nName=Test portal\nNoDisplay=true\n"
                                             "Exec=%1\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                                  .arg(QFileInfo(program(REMOTE_DESKTOP_PORTAL)).absoluteFilePath())
                                  .toUtf8()));
            // Its scripts' output, for the window list.
            compositorEnv.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kwin_scripting.debug=true"));
            arguments = QStringList{"--virtual", "--no-lockscreen", "--width",    "1280", "--height",
                                    "800",       "--xwayland",      sessionScript};
        }
        m_compositor.setProcessEnvironment(compositorEnv);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.setStandardOutputFile(m_dir.filePath(QStringLiteral("compositor.log")));
        m_compositor.start(compositor, arguments);
        QVERIFY(m_compositor.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(session), 30000);
        const QStringList names = QString::fromUtf8(readFile(session)).simplified().split(QLatin1Char(' '));
        QVERIFY2(names.size() == (m_kind == Kind::Sway ? 3 : 2), readFile(session).constData());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), names.at(0));
        env.insert(QStringLiteral("DISPLAY"), names.at(1));
        if (m_kind == Kind::Sway)
            env.insert(QStringLiteral("SWAYSOCK"), names.at(2));

        env.insert(QStringLiteral("SNIPDOCK_APPDIR"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("SNIPDOCK_CONFIG_DIR"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("SNIPDOCK_INSTANCE_DIR"), m_dir.filePath(QStringLiteral("instance")));
        env.insert(QStringLiteral("SNIPDOCK_STATE_DIR"), m_dir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        m_env = env;

        m_mako.setProcessEnvironment(m_env);
        m_mako.start(QStringLiteral("mako"), {QStringLiteral("--default-timeout"), QStringLiteral("0")});
        QVERIFY(m_mako.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(run(m_env, QStringLiteral("makoctl"), {"list"}).exitCode, 0, 10000);
        const QList<pid_t> started = RunProcesses::carrying(m_mark);
        m_session = QSet<pid_t>(started.begin(), started.end());
    }

    void init() {
        QVERIFY(writeFile(data(QStringLiteral("copy.ini")),
                          "[ShortcutItems]\r\nAlpha=First text~~\r\nLatte=Latte~~\r\n"
                          "Linked=See https://example.org/a?b=1&c=2~~\r\n" +
                              (QStringLiteral("Thanks=") + kThanksBeforeCaret + QStringLiteral("{{cursor}}") +
                               kThanksAfterCaret + QStringLiteral("~~\r\n"))
                                  .toUtf8()));
        writeSettings("");
    }

    void cleanup() {
        if (QTest::currentTestFailed()) {
            // What Snipdock said, and where the compositor had the focus, for the failure's log.
            m_log += m_instance.readAll();
            qInfo("focused: \"%s\"; Snipdock's log:\n%s", qPrintable(focused()), m_log.constData());
        }
        stop(m_instance);
        stopReceivers();
        if (m_portal.state() != QProcess::NotRunning) {
            stop(m_portal);
            QTRY_VERIFY_WITH_TIMEOUT(!bus().interface()->isServiceRegistered(StandInPortal::Service), 10000);
        }
        run(m_env, QStringLiteral("makoctl"), {"dismiss", "--all"});
        endStrays();
    }

    void cleanupTestCase() {
        for (QProcess* process : {&m_mako, &m_compositor, &m_bus})
            stop(*process);
        RunProcesses::end(m_mark);
    }

    // The window comes up, and --copy reaches the Wayland clipboard as another program reads it.
    void copyReachesTheWaylandClipboard_data() {
        QTest::addColumn<bool>("native");
        QTest::newRow("XWayland") << false;
        QTest::newRow("native") << true;
    }
    void copyReachesTheWaylandClipboard() {
        QFETCH(bool, native);
        startInstance(native);
        QTRY_VERIFY_WITH_TIMEOUT(shown(WindowTitle), 20000);
        for (const char* name : {"Alpha", "Linked"}) {
            setClipboard("before");
            const Run copy = snipdock({QStringLiteral("--copy"), QLatin1String(name)});
            QVERIFY2(copy.exitCode == 0, copy.err.constData());
        }
        QTRY_COMPARE_WITH_TIMEOUT(paste(), QByteArray("See https://example.org/a?b=1&c=2"), 5000);
        QVERIFY2(paste(QStringLiteral("text/html"))
                     .contains("<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>"),
                 paste(QStringLiteral("text/html")).constData());
        // Also once the window is hidden (a copy from the command line while it sits in the tray).
        QCOMPARE(snipdock({QStringLiteral("--toggle")}).exitCode, 0);
        setClipboard("before");
        QCOMPARE(snipdock({QStringLiteral("--copy"), QStringLiteral("Alpha")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(paste(), QByteArray("First text"), 5000);
    }

    // A native Snipdock on a compositor without data-control (as GNOME): --copy from outside cannot
    // set the clipboard, and says so with exit 1 instead of claiming it did.
    void copyWithoutDataControlIsRefusedHonestly() {
        startInstance(true, {QStringLiteral("--hidden")}, {{"SNIPDOCK_WAYLAND_IGNORE", "data-control"}});
        // The user works in another program: Snipdock's window, shown or not, has no focus.
        startReceiver(QStringLiteral("Bystander"));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Bystander"), 20000);
        setClipboard("before");
        const Run copy = snipdock({QStringLiteral("--copy"), QStringLiteral("Alpha")});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY2(copy.err.contains("Nothing was copied") && copy.err.contains("snipdock --pick"), copy.err.constData());
        QCOMPARE(paste(), QByteArray("before"));
    }

    // Started hidden where no tray is (as on plain sway), Snipdock asks to be minimized as the
    // window is made and then leaves the compositor alone: it never reports a window minimized, and answering each
    // of its reports with another request flooded the connection until the compositor cut it.
    void aHiddenNativeStartAsksOnce() {
        startInstance(true, {QStringLiteral("--hidden")}, {{"WAYLAND_DEBUG", "client"}});
        QTest::qWait(1500);
        m_log += m_instance.readAll();
        // Qt may say it twice as it makes the window; the fault said it thousands of times a second.
        QVERIFY2(m_log.count(".set_minimized(") <= 4,
                 qPrintable(QStringLiteral("%1 requests to minimize").arg(m_log.count(".set_minimized("))));
        QCOMPARE(m_instance.state(), QProcess::Running);
        QCOMPARE(snipdock({QStringLiteral("--list")}).exitCode, 0);
    }

    // Paste after picking: the user types in another program's window, opens the picker (the
    // command a key binding runs), picks; the pick lands in that window, whether Snipdock runs
    // natively or through XWayland and whatever way the window runs. Where the window has gone,
    // or the compositor offers no virtual keyboard (as GNOME), nothing is typed and a notification
    // says "Copied — press Ctrl+V".
    void aPickIsPastedIntoTheWindowTheUserWasIn_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<bool>("nativeTarget");
        QTest::addColumn<QString>("ignore");
        QTest::addColumn<bool>("closeTarget");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("told");
        const QByteArray pasted("Order: Latte");
        const QByteArray untouched("Order: ");
        const QByteArray cannotType("does not let Snipdock type");
        // XTest reaches only XWayland windows, and X cannot tell which native window has the focus.
        const QByteArray cannotTell("could not tell");
        if (m_kind == Kind::KWin) {
            // KWin offers no program a virtual keyboard: only XTest into XWayland windows types.
            QTest::newRow("native") << true << true << "" << false << untouched << cannotType;
            QTest::newRow("XWayland, into a native window") << false << true << "" << false << untouched << cannotTell;
            QTest::newRow("XWayland, into an XWayland window")
                << false << false << "" << false << pasted << QByteArray();
            QTest::newRow("native, window closed") << true << true << "" << true << QByteArray() << cannotType;
            return;
        }
        QTest::newRow("native") << true << true << "" << false << pasted << QByteArray();
        QTest::newRow("XWayland, into a native window") << false << true << "" << false << pasted << QByteArray();
        QTest::newRow("XWayland, into an XWayland window") << false << false << "" << false << pasted << QByteArray();
        QTest::newRow("native, window closed")
            << true << true << "" << true << QByteArray() << QByteArray("has closed");
        QTest::newRow("native, no virtual keyboard")
            << true << true << "virtual-keyboard" << false << untouched << cannotType;
        QTest::newRow("XWayland, no virtual keyboard")
            << false << true << "virtual-keyboard" << false << untouched << cannotTell;
    }
    void aPickIsPastedIntoTheWindowTheUserWasIn() {
        QFETCH(bool, native);
        QFETCH(bool, nativeTarget);
        QFETCH(QString, ignore);
        QFETCH(bool, closeTarget);
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, told);
        writeSettings("PasteAfterPicking=True\n");
        startInstance(native, {QStringLiteral("--hidden")}, {{"SNIPDOCK_WAYLAND_IGNORE", ignore}});
        startTargets(nativeTarget);
        const QString& receiverFile = m_targets.receiver;
        setClipboard("before");

        openPicker();
        if (closeTarget) {
            stop(*m_receivers.last());
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("Paste Receiver")), 10000);
        }
        choose(QStringLiteral("lat"), "Latte");
        if (!typed.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(readFile(receiverFile) == typed,
                                      (readFile(receiverFile) + " / " + (m_log += m_instance.readAll())).constData(),
                                      10000);
        if (!told.isEmpty())
            toldCopiedOnly(told);
        QTest::qWait(500); // nothing arrives late, and never in the other window
        if (!typed.isEmpty())
            QCOMPARE(readFile(receiverFile), typed);
        QCOMPARE(readFile(m_targets.bystander), QByteArray("Order: "));
    }

    // A pick with {{cursor}} leaves the caret of the native field where the mark was, counted as
    // the field counts it: an accented capital or an emoji with its skin tone is one Left.
    void aPickWithACursorMarkLeavesTheCaretThere_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<bool>("nativeTarget");
        QTest::addColumn<bool>("portal");
        if (m_kind == Kind::Sway) {
            QTest::newRow("native") << true << true << false;
            QTest::newRow("XWayland, into a native window") << false << true << false;
        }
        // Through sway's virtual keyboard, through XTest on KWin; the clipboard through data-control.
        QTest::newRow("XWayland, into an XWayland window") << false << false << false;
        QTest::newRow("native, through the portal") << true << true << true;
    }
    void aPickWithACursorMarkLeavesTheCaretThere() {
        QFETCH(bool, native);
        QFETCH(bool, nativeTarget);
        QFETCH(bool, portal);
        writeSettings("PasteAfterPicking=True\n");
        if (portal)
            startPortal();
        startInstance(native, {QStringLiteral("--hidden")},
                      portal ? withoutVirtualKeyboard() : QMap<QString, QString>());
        startTargets(nativeTarget);
        const QString caretFile = m_targets.receiver + QStringLiteral(".caret");
        setClipboard("before");

        openPicker();
        const QString filled = kThanksBeforeCaret + kThanksAfterCaret;
        choose(QStringLiteral("thanks"), filled.toUtf8());
        const QByteArray expected = "Order: " + filled.toUtf8();
        const QByteArray mark = QByteArray::number(QStringLiteral("Order: ").size() + kThanksBeforeCaret.size());
        QTRY_VERIFY2_WITH_TIMEOUT(
            readFile(m_targets.receiver) == expected && readFile(caretFile) == mark,
            (readFile(m_targets.receiver) + " / caret " + readFile(caretFile) + " / " + (m_log += m_instance.readAll()))
                .constData(),
            10000);
        QTest::qWait(500); // no key more arrives
        QCOMPARE(readFile(caretFile), mark);
        QCOMPARE(readFile(m_targets.receiver), expected);
        QCOMPARE(readFile(m_targets.bystander), QByteArray("Order: "));
        if (portal) // the Left presses went the way the paste went
            QVERIFY(portalCalls("Notify").contains(QStringLiteral("NotifyKeyboardKeysym keysym=65361 state=1")));
    }

    // Paste after picking through the desktop's RemoteDesktop portal, where the compositor offers
    // Snipdock no virtual keyboard (GNOME, KDE Plasma): the first pick asks the person once, and
    // the permission is kept (its token in Snipdock.ini, never in copy.ini); the next pick uses
    // the open session, a pick after a restart the kept token without asking; once the person
    // withdraws the permission, the next pick asks again.
    void aPickIsPastedThroughTheRemoteDesktopPortal() {
        writeSettings("PasteAfterPicking=True\n");
        startPortal();
        startInstance(true, {QStringLiteral("--hidden")}, withoutVirtualKeyboard());
        startTargets(true);
        setClipboard("before");

        openPicker();
        choose(QStringLiteral("lat"), "Latte");
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), QByteArray("Order: Latte"), 10000);
        QCOMPARE(portalCalls("SelectDevices"), QStringList{"SelectDevices types=1 persist_mode=2"});
        QCOMPARE(portalCalls("Start"), QStringList{"Start asked"});
        // The paste lands as Ctrl+V goes down; the releases follow.
        QTRY_COMPARE(
            portalCalls("Notify"),
            (QStringList{"NotifyKeyboardKeysym keysym=65507 state=1", "NotifyKeyboardKeysym keysym=118 state=1",
                         "NotifyKeyboardKeysym keysym=118 state=0", "NotifyKeyboardKeysym keysym=65507 state=0"}));
        const QString token = setting(QStringLiteral("RemoteDesktopToken"));
        QVERIFY(!token.isEmpty());
        QVERIFY(!readFile(data(QStringLiteral("copy.ini"))).contains("RemoteDesktop"));

        openPicker();
        choose(QStringLiteral("alp"), "First text");
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), QByteArray("Order: LatteFirst text"), 10000);
        QCOMPARE(portalCalls("SelectDevices").size(), 1);

        // Started again, Snipdock's window comes up where no tray is: the user goes back to work.
        startInstance(true, {QStringLiteral("--hidden")}, withoutVirtualKeyboard());
        stopReceivers();
        startTargets(true);
        openPicker();
        choose(QStringLiteral("lat"), "Latte");
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), QByteArray("Order: Latte"), 10000);
        QCOMPARE(portalCalls("SelectDevices").value(1), "SelectDevices types=1 persist_mode=2 restore_token=" + token);
        QCOMPARE(portalCalls("Start"), (QStringList{"Start asked", "Start restored"}));
        QVERIFY(!setting(QStringLiteral("RemoteDesktopToken")).isEmpty());
        QVERIFY(setting(QStringLiteral("RemoteDesktopToken")) != token);

        QVERIFY(StandInPortal::control(bus(), QStringLiteral("Revoke")));
        openPicker();
        choose(QStringLiteral("alp"), "First text");
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), QByteArray("Order: LatteFirst text"), 10000);
        QCOMPARE(portalCalls("Start"), (QStringList{"Start asked", "Start restored", "Start asked"}));
        QTest::qWait(500); // nothing arrives late, and never in the other window
        QCOMPARE(readFile(m_targets.bystander), QByteArray("Order: "));
    }

    // The portal tells no program which window has the focus: the keys go out only where none can
    // have taken it by chance. Typed through XWayland into a native window too; not typed, with
    // "Copied — press Ctrl+V", after a refusal (and not asked again), while the person still
    // considers the question (the later picks are typed), or when the picker was opened from
    // Snipdock's own window (the portal is not even asked).
    void thePortalTypesOnlyWhereItIsSafe_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<uint>("delayMs");
        QTest::addColumn<bool>("fromOwnWindow");
        QTest::addColumn<QByteArray>("told");
        QTest::addColumn<QByteArray>("afterSecondPick"); // empty: no second pick
        QTest::addColumn<QStringList>("starts");
        const QStringList asked{"Start asked"};
        QTest::newRow("XWayland, into a native window")
            << false << "approve" << 0u << false << QByteArray() << QByteArray() << asked;
        QTest::newRow("the person says no")
            << true << "deny" << 0u << false << QByteArray("you did not allow") << QByteArray("Order: ") << asked;
        QTest::newRow("the question ends otherwise")
            << true << "cancel" << 0u << false << QByteArray("the desktop did not let") << QByteArray() << asked;
        QTest::newRow("the person takes their time")
            << true << "approve" << 2500u << false << QByteArray("has not yet let") << QByteArray("Order: First text")
            << asked;
        QTest::newRow("from Snipdock's own window")
            << true << "approve" << 0u << true << QByteArray("Snipdock's own") << QByteArray() << QStringList();
    }
    void thePortalTypesOnlyWhereItIsSafe() {
        QFETCH(bool, native);
        QFETCH(QString, answer);
        QFETCH(uint, delayMs);
        QFETCH(bool, fromOwnWindow);
        QFETCH(QByteArray, told);
        QFETCH(QByteArray, afterSecondPick);
        QFETCH(QStringList, starts);
        writeSettings("PasteAfterPicking=True\n");
        startPortal();
        QVERIFY(StandInPortal::control(bus(), QStringLiteral("SetAnswer"), {answer, delayMs}));
        if (fromOwnWindow) {
            startTargets(true);
            startInstance(native, {}, withoutVirtualKeyboard());
            QTRY_COMPARE_WITH_TIMEOUT(focused(), WindowTitle, 20000);
        } else {
            startInstance(native, {QStringLiteral("--hidden")}, withoutVirtualKeyboard());
            startTargets(true);
        }
        setClipboard("before");

        openPicker();
        choose(QStringLiteral("lat"), "Latte");
        if (told.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), QByteArray("Order: Latte"), 10000);
        } else {
            toldCopiedOnly(told);
            QCOMPARE(readFile(m_targets.receiver), QByteArray("Order: "));
            QCOMPARE(portalCalls("Notify"), QStringList());
        }
        if (!afterSecondPick.isEmpty()) {
            // Once the person has answered.
            if (delayMs > 0)
                QTRY_VERIFY_WITH_TIMEOUT(!setting(QStringLiteral("RemoteDesktopToken")).isEmpty(), int(delayMs) + 5000);
            QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Paste Receiver"), 10000);
            run(m_env, QStringLiteral("makoctl"), {"dismiss", "--all"});
            m_log.clear();
            openPicker();
            choose(QStringLiteral("alp"), "First text");
            if (afterSecondPick == "Order: ")
                toldCopiedOnly(told);
            QTRY_COMPARE_WITH_TIMEOUT(readFile(m_targets.receiver), afterSecondPick, 10000);
        }
        QTest::qWait(500); // nothing arrives late, and never in the other window
        QCOMPARE(portalCalls("Start"), starts);
        if (fromOwnWindow)
            QCOMPARE(StandInPortal::calls(portalRecord()), QStringList());
        QCOMPARE(readFile(m_targets.bystander), QByteArray("Order: "));
    }

    // A due reminder on a native session comes as a notification of the real daemon; Snooze and
    // Done chosen there act on copy.ini as the window's commands do.
    void aDueReminderIsActedOnFromItsNotification() {
        QVERIFY(writeFile(data(QStringLiteral("copy.ini")),
                          "[Reminder]\r\nDentist=Call the dentist~2 Jan 2020 09:00:00~\r\n"
                          "Standup=Daily standup~6 Jan 2020 09:00:00~Daily~Monday~\r\n"));
        startInstance(true, {QStringLiteral("--hidden")});
        QTRY_VERIFY_WITH_TIMEOUT(
            notificationOf(QStringLiteral("Dentist")) != 0 && notificationOf(QStringLiteral("Standup")) != 0, 60000);
        QCOMPARE(run(m_env, QStringLiteral("makoctl"),
                     {"invoke", "-n", QString::number(notificationOf(QStringLiteral("Dentist"))), "snooze-15m"})
                     .exitCode,
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(!readFile(data(QStringLiteral("copy.ini"))).contains("2 Jan 2020"), 10000);
        QVERIFY(readFile(data(QStringLiteral("copy.ini"))).contains("Dentist=Call the dentist~"));
        QCOMPARE(run(m_env, QStringLiteral("makoctl"),
                     {"invoke", "-n", QString::number(notificationOf(QStringLiteral("Standup"))), "done"})
                     .exitCode,
                 0);
        // Done moves a weekly reminder on to its next Monday.
        QTRY_VERIFY_WITH_TIMEOUT(!readFile(data(QStringLiteral("copy.ini"))).contains("6 Jan 2020"), 10000);
        const QByteArray file = readFile(data(QStringLiteral("copy.ini")));
        QVERIFY2(file.contains("Standup=Daily standup~") && file.contains("~Daily~Monday~"), file.constData());
        QTRY_COMPARE_WITH_TIMEOUT(notificationOf(QStringLiteral("Standup")), 0, 10000);
    }
};

namespace {

// As root: an ordinary user of the test's own, a folder it owns, and this test run again as it.
int runAsTestUser(int argc, char** argv) {
    const QByteArray mark = RunProcesses::markOf(::getpid());
    if (::getpwnam(TestUser) == nullptr) {
        const int made = std::system(qPrintable(
            QStringLiteral("useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin %1")
                .arg(QLatin1String(TestUser))));
        if (made != 0 || ::getpwnam(TestUser) == nullptr) {
            std::fprintf(stderr, "could not make the test user %s\n", TestUser);
            return 1;
        }
    }
    const passwd* user = ::getpwnam(TestUser);
    // What a run stopped at its time limit left behind, never what another run still uses.
    RunProcesses::endLeftovers(user->pw_uid);
    char folderTemplate[] = "/tmp/snipdock-wayland-XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (folder == nullptr || ::chown(folder, user->pw_uid, user->pw_gid) != 0)
        return 1;
    // The user may not reach the build folder: then it runs copies of the programs.
    QStringList programs{QString::fromLocal8Bit(argv[0]), QStringLiteral(SNIPDOCK_EXECUTABLE),
                         QStringLiteral(PASTE_RECEIVER), QStringLiteral(TYPE_KEYS),
                         QStringLiteral(REMOTE_DESKTOP_PORTAL)};
    const QString self = QFileInfo(programs.at(0)).absoluteFilePath();
    QStringList arguments{QStringLiteral("-u"),
                          QLatin1String(TestUser),
                          QStringLiteral("--"),
                          QStringLiteral("env"),
                          QStringLiteral("TMPDIR=%1").arg(QLatin1String(folder)),
                          QStringLiteral("%1=%2").arg(QLatin1String(RunProcesses::Variable), QLatin1String(mark)),
                          QStringLiteral("SNIPDOCK_WAYLAND_TEST_AS_USER=1")};
    if (::access(qPrintable(self), X_OK) == 0 &&
        QProcess::execute(QStringLiteral("runuser"), {"-u", TestUser, "--", "test", "-x", self, "-a", "-x",
                                                      QStringLiteral(SNIPDOCK_EXECUTABLE)}) == 0) {
        arguments << self;
    } else {
        for (const QString& program : programs)
            QFile::copy(program, QLatin1String(folder) + QLatin1Char('/') + QFileInfo(program).fileName());
        QProcess::execute(QStringLiteral("chown"), {"-R", TestUser, QLatin1String(folder)});
        arguments << QStringLiteral("SNIPDOCK_WAYLAND_TEST_PROGRAMS=%1").arg(QLatin1String(folder))
                  << QLatin1String(folder) + QLatin1Char('/') + QFileInfo(self).fileName();
    }
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("runuser"), arguments);
    child.waitForFinished(-1);
    RunProcesses::end(mark);
    QProcess::execute(QStringLiteral("rm"), {"-rf", QLatin1String(folder)});
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("SNIPDOCK_WAYLAND_TEST_AS_USER"))
        return runAsTestUser(argc, argv);
    CompositorTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_compositors.moc"
