// Snipdock under a real Wayland compositor: sway, headless (pixman renderer, no input devices),
// with XWayland, a private session bus, mako as the notification daemon, wl-clipboard to read the
// clipboard as another program and wtype as the user's keyboard. Both ways Snipdock runs there:
// through XWayland (the default) and natively (QT_QPA_PLATFORM=wayland).
//
// sway refuses to run as root: run as root (as CI does), the test makes an ordinary user of its own
// and runs itself again as that user; everything it starts, it stops.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives a running Snipdock from the outside and judges it by what other programs see: wl-paste
// for the clipboard, swaymsg for windows and focus, makoctl for notifications, and the files that
// the receiver windows and Snipdock write. The session is built once, in an order that matters:
// the bus, then sway, then mako, with each address found on the way added to the environment that
// later programs get. Around each test row, fresh data files are written, and the instance, the
// receivers and the notifications are cleared away. Results arrive asynchronously, so the checks
// mostly poll with a time limit. Started as root, the program only prepares a user and a folder,
// then runs itself again as that user.
const char* const TestUser = "snipdock-wayland-test";
const QString WindowTitle = QStringLiteral("Copy To Clipboard Shortcuts");
const QString PickerTitle = QStringLiteral("Snipdock Quick Picker");

// A missing file reads the same as an empty one, which suits callers that poll for content another
// process has yet to write.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file and leaves line ends as given, since no text mode is set: the CRLFs of
// copy.ini reach the disk unchanged.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs a program to its end (bounded); its stdout, or nothing when it failed.
struct Run {
    // Stays -1 when the program could not start, ran out of time or crashed, so a comparison with
    // 0 or with an expected 1 fails in all three cases.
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
    // Null and empty input differ: null, the default, writes nothing at all, while a given text
    // goes to the program's stdin.
    if (!input.isNull())
        process.write(input);
    // Gives the program its end of input. wl-copy reads stdin to the end when it has no text
    // argument, and would otherwise wait until the timeout.
    process.closeWriteChannel();
    // On a timeout the program is killed and reaped, and its partial output is dropped: the caller
    // gets -1 and empty byte arrays.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash has no meaningful exit code, so it becomes -1; the output is still collected, which
    // lets a failed check print stderr.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A window's title as set by the program: Qt adds " — Snipdock" to its own windows.
QString titleOf(const QJsonObject& node) {
    // Removing the suffix lets one constant match a window with or without it: "Snipdock Quick
    // Picker — Snipdock" becomes "Snipdock Quick Picker". A node without a name gives an empty
    // string.
    QString name = node.value(QStringLiteral("name")).toString();
    name.remove(QStringLiteral(" \u2014 Snipdock"));
    return name;
}

// The title of the focused window in sway's tree, empty when none.
QString focusedIn(const QJsonObject& node) {
    // The node itself is looked at before its children. A focused node with an empty title counts
    // as not found, and the caller's loop goes on to the next child.
    if (node.value(QStringLiteral("focused")).toBool())
        return titleOf(node);
    // sway lists floating windows apart from tiled ones, so both arrays are searched; with "nodes"
    // alone a floating window would never be found.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            if (const QString name = focusedIn(child.toObject()); !name.isEmpty())
                return name;
    return {};
}

// Searches depth first for a node with this title that sway also reports as visible. A window that
// exists but is not on screen, as on a hidden workspace, does not count.
bool holdsWindow(const QJsonObject& node, const QString& title) {
    if (titleOf(node) == title && node.value(QStringLiteral("visible")).toBool())
        return true;
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            if (holdsWindow(child.toObject(), title))
                return true;
    return false;
}

// The programs under test: where the build put them, or their copies for a test user who cannot
// reach the build folder.
QString program(const char* built) {
    // Set by runAsTestUser when it made copies. Only the file name of the built path is kept then:
    // with copies in /tmp/x, /build/bin/tool becomes /tmp/x/tool.
    const QString copies = qEnvironmentVariable("SNIPDOCK_WAYLAND_TEST_PROGRAMS");
    const QString path = QString::fromLocal8Bit(built);
    return copies.isEmpty() ? path : copies + QLatin1Char('/') + QFileInfo(path).fileName();
}

// Asks politely first, then kills after five seconds. A process that is not running is left alone,
// so this may be called twice or before any start.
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

// Qt Test calls the private slots: initTestCase once, init and cleanup around each test function
// and each of its data rows, cleanupTestCase at the end. m_dir is declared before the processes,
// so it is destroyed after them and its folder outlives every program that uses it.
class SwayTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_runtime;         // XDG_RUNTIME_DIR of the session
    QProcessEnvironment m_env; // what every program of the session gets
    QProcess m_bus;
    QProcess m_sway;
    QProcess m_mako;
    // The one Snipdock under test; startInstance replaces it and cleanup stops it.
    QProcess m_instance;
    // Receiver windows in the order they were started; a test relies on last() being the newest.
    // cleanup stops, deletes and forgets them.
    QList<QProcess*> m_receivers;
    // Collects the instance's output, because readAll() hands out each byte once and a polled
    // check would otherwise lose what an earlier attempt had read.
    QByteArray m_log;

    QString data(const QString& name) const { return m_dir.filePath(QStringLiteral("data/") + name); }

    // A separate, short-lived call of the same executable in the session's environment. The
    // platform chosen in startInstance is not passed on to it.
    Run snipdock(const QStringList& arguments) { return run(m_env, program(SNIPDOCK_EXECUTABLE), arguments, 30000); }

    // Asks sway anew on each call. If swaymsg fails the object is empty, so focused() gives an
    // empty title and a polling caller simply tries again.
    QJsonObject tree() {
        return QJsonDocument::fromJson(run(m_env, QStringLiteral("swaymsg"), {"-r", "-t", "get_tree"}).out).object();
    }
    QString focused() { return focusedIn(tree()); }
    bool shown(const QString& title) { return holdsWindow(tree(), title); }

    // -n keeps wl-paste from adding a newline, so the bytes can be compared exactly.
    QByteArray paste(const QString& type = QStringLiteral("text/plain")) {
        return run(m_env, QStringLiteral("wl-paste"), {"-n", "-t", type}).out;
    }
    // Puts a known text on the clipboard and waits until it can be read back. Tests set "before"
    // this way, so that finding another text later proves a new copy and finding "before" proves
    // there was none.
    void setClipboard(const QByteArray& text) {
        QCOMPARE(run(m_env, QStringLiteral("wl-copy"), {}, 10000, text).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(paste(), text, 5000);
    }
    void type(const QStringList& arguments) { QCOMPARE(run(m_env, QStringLiteral("wtype"), arguments).exitCode, 0); }

    // The notifications mako shows: (summary, id).
    QList<QPair<QString, int>> notifications() {
        // makoctl's JSON holds an array of groups under "data", each group an array of
        // notifications. Each field is again an object with its value under "data", hence the
        // double lookup for summary and id.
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
    // Returns 0 when no notification has this summary, which works as "none" because notification
    // ids start above zero. With equal summaries the first one listed wins.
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
        // The platform is named in both cases rather than left to Qt's own choice. The extra
        // variables go in afterwards and so win over anything set before them.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), native ? QStringLiteral("wayland") : QStringLiteral("xcb"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        m_instance.setProcessEnvironment(env);
        // Stdout and stderr share one channel, so the tests can look for Snipdock's messages with
        // a single readAll().
        m_instance.setProcessChannelMode(QProcess::MergedChannels);
        m_instance.start(program(SNIPDOCK_EXECUTABLE), arguments);
        QVERIFY(m_instance.waitForStarted(10000));
        // A started process is not yet a serving one, so --list is repeated until it succeeds; the
        // tests send their commands straight after this.
        QTRY_COMPARE_WITH_TIMEOUT(snipdock({QStringLiteral("--list")}).exitCode, 0, 30000);
        m_log.clear();
    }

    // Opens a native window with this title and returns the path of the file it writes to. It does
    // not wait for the window: callers poll focused() until the title shows up.
    QString startReceiver(const QString& title) {
        auto* receiver = new QProcess(this);
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        receiver->setProcessEnvironment(env);
        const QString file = m_dir.filePath(title + QStringLiteral(".txt"));
        // The folder is shared by all test rows, so a file of the same name from an earlier row
        // must not pass for this window's content.
        QFile::remove(file);
        receiver->start(program(PASTE_RECEIVER), {title, file});
        m_receivers.append(receiver);
        return file;
    }

    // Replaces all settings, so nothing carries over from an earlier call. Tests call this before
    // startInstance, so that the instance finds the settings when it starts.
    void writeSettings(const QByteArray& lines) {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("config/Snipdock.ini")), "[Snipdock]\n" + lines));
    }

private Q_SLOTS:
    void initTestCase() {
        // Checked first so that a missing tool is reported by name, not as a timeout somewhere
        // later.
        for (const char* tool :
             {"sway", "Xwayland", "mako", "makoctl", "wl-paste", "wl-copy", "wtype", "swaymsg", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/deps.sh installs it)").arg(tool)));
        QVERIFY(m_dir.isValid());
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        for (const char* folder : {"runtime", "data", "config", "instance", "state", "home"})
            QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
        // The runtime folder must belong to the user alone (0700), as the XDG rules ask of
        // XDG_RUNTIME_DIR; the instance folder gets the same mode.
        for (const char* folder : {"runtime", "instance"})
            QVERIFY(QFile::setPermissions(m_dir.filePath(QLatin1String(folder)),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // Starts from an empty environment, not the caller's. A DISPLAY, WAYLAND_DISPLAY or bus
        // address of the desktop the test is run from would otherwise lead programs out of the
        // private session.
        QProcessEnvironment env;
        for (const char* kept : {"PATH", "LANG"})
            if (qEnvironmentVariableIsSet(kept))
                env.insert(QLatin1String(kept), qEnvironmentVariable(kept));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));

        m_bus.setProcessEnvironment(env);
        // --nofork keeps the daemon as this process's own child, so that stop() can reach it;
        // --print-address=1 writes the address to stdout, where it is read below.
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1",
                                                    QStringLiteral("--address=unix:path=%1/bus").arg(m_runtime)});
        QVERIFY(m_bus.waitForStarted(5000));
        // waitForReadyRead() takes in the output, and canReadLine() holds once the line is
        // complete, so half an address is never read.
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || m_bus.waitForReadyRead(100), 10000);
        const QString busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!busAddress.isEmpty());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);

        const QString session = m_dir.filePath(QStringLiteral("session"));
        // "xwayland force" starts XWayland at once instead of at the first X11 client. The shell
        // command reports the names sway chose; it writes a .part file and renames it, so the file
        // waited for below is complete as soon as it exists.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("sway.config")),
                          QStringLiteral("xwayland force\n"
                                         "output HEADLESS-1 resolution 1280x800\n"
                                         "focus_follows_mouse no\n"
                                         "exec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY $SWAYSOCK\" > %1.part && "
                                         "mv %1.part %1'\n")
                              .arg(session)
                              .toUtf8()));
        // A copy, so that the WLR_ variables reach the compositor but not the programs running in
        // the session.
        QProcessEnvironment swayEnv = env;
        swayEnv.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        swayEnv.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        swayEnv.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        m_sway.setProcessEnvironment(swayEnv);
        m_sway.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sway.setStandardOutputFile(m_dir.filePath(QStringLiteral("sway.log")));
        m_sway.start(QStringLiteral("sway"), {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("sway.config"))});
        QVERIFY(m_sway.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(session), 20000);
        // The file reads like "wayland-1 :0 /path/socket" plus a newline, which stays on the third
        // part and is trimmed below. If either display name were empty there would be fewer parts,
        // and the size check stops the run.
        const QStringList names = QString::fromUtf8(readFile(session)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(names.size(), 3);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), names.at(0));
        env.insert(QStringLiteral("DISPLAY"), names.at(1));
        env.insert(QStringLiteral("SWAYSOCK"), names.at(2).trimmed());

        // Data, settings, instance and state folders all lie in the temporary folder, which keeps
        // the user's own Snipdock out of the test.
        env.insert(QStringLiteral("SNIPDOCK_APPDIR"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("SNIPDOCK_CONFIG_DIR"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("SNIPDOCK_INSTANCE_DIR"), m_dir.filePath(QStringLiteral("instance")));
        env.insert(QStringLiteral("SNIPDOCK_STATE_DIR"), m_dir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        m_env = env;

        m_mako.setProcessEnvironment(m_env);
        // A timeout of 0 means that notifications do not expire, so they are still there when a
        // test looks them up or invokes an action.
        m_mako.start(QStringLiteral("mako"), {QStringLiteral("--default-timeout"), QStringLiteral("0")});
        QVERIFY(m_mako.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(run(m_env, QStringLiteral("makoctl"), {"list"}).exitCode, 0, 10000);
    }

    // Gives every row the same three items, whatever an earlier row did to copy.ini. A test that
    // needs other data overwrites the file before it starts the instance.
    void init() {
        QVERIFY(writeFile(data(QStringLiteral("copy.ini")), "[ShortcutItems]\r\nAlpha=First text~~\r\nLatte=Latte~~\r\n"
                                                            "Linked=See https://example.org/a?b=1&c=2~~\r\n"));
        writeSettings("");
    }

    // Runs after failed tests too. Dismissing the notifications matters because the next row may
    // wait for the same summary and would be satisfied by an old one.
    void cleanup() {
        stop(m_instance);
        for (QProcess* receiver : std::as_const(m_receivers)) {
            stop(*receiver);
            delete receiver;
        }
        m_receivers.clear();
        run(m_env, QStringLiteral("makoctl"), {"dismiss", "--all"});
    }

    void cleanupTestCase() {
        // The reverse of the starting order: mako is a client of both others, so it goes first and
        // the bus last.
        for (QProcess* process : {&m_mako, &m_sway, &m_bus})
            stop(*process);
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
        // Besides being a check, this wait makes the --toggle further down hide the window:
        // toggling before it is up could do the opposite.
        QTRY_VERIFY_WITH_TIMEOUT(shown(WindowTitle), 20000);
        for (const char* name : {"Alpha", "Linked"}) {
            setClipboard("before");
            const Run copy = snipdock({QStringLiteral("--copy"), QLatin1String(name)});
            QVERIFY2(copy.exitCode == 0, copy.err.constData());
        }
        // The loop ended with Linked, so this is Linked's text, without the closing "~~" of
        // copy.ini. Alpha's text is compared after the window is hidden.
        QTRY_COMPARE_WITH_TIMEOUT(paste(), QByteArray("See https://example.org/a?b=1&c=2"), 5000);
        // In the HTML form the address becomes a link, and its & must appear as &amp; in both the
        // href and the visible text.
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
        // Waits for the focus to have really moved, since the refusal is tested for a Snipdock
        // that does not have it.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Bystander"), 20000);
        setClipboard("before");
        const Run copy = snipdock({QStringLiteral("--copy"), QStringLiteral("Alpha")});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY2(copy.err.contains("Nothing was copied") && copy.err.contains("snipdock --pick"), copy.err.constData());
        // The exit code and message alone would not show that the clipboard was left as it was;
        // this does.
        QCOMPARE(paste(), QByteArray("before"));
    }

    // Paste after picking: the user types in a native window, opens the picker (the command a key
    // binding runs), picks; the pick lands in that window. Where the window has gone, or the
    // compositor offers no virtual keyboard (as GNOME), nothing is typed and a notification says
    // "Copied — press Ctrl+V".
    void aPickIsPastedIntoTheNativeWindow_data() {
        // Each row is one outcome. An empty "typed" skips the check of the target's file, and an
        // empty "told" skips the wait for a notification and a log message.
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("ignore");
        QTest::addColumn<bool>("closeTarget");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("told");
        QTest::newRow("native") << true << "" << false << QByteArray("Order: Latte") << QByteArray();
        QTest::newRow("native, window closed") << true << "" << true << QByteArray() << QByteArray("has closed");
        QTest::newRow("native, no virtual keyboard")
            << true << "virtual-keyboard" << false << QByteArray("Order: ") << QByteArray("does not let Snipdock type");
    }
    void aPickIsPastedIntoTheNativeWindow() {
        QFETCH(bool, native);
        QFETCH(QString, ignore);
        QFETCH(bool, closeTarget);
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, told);
        writeSettings("PasteAfterPicking=True\n");
        startInstance(native, {QStringLiteral("--hidden")}, {{"SNIPDOCK_WAYLAND_IGNORE", ignore}});
        const QString bystanderFile = startReceiver(QStringLiteral("Bystander"));
        // Waiting between the two starts fixes the order: Bystander has the focus first and Paste
        // Receiver last, so the receiver is the window in use when the picker opens.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Bystander"), 20000);
        const QString receiverFile = startReceiver(QStringLiteral("Paste Receiver"));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("Paste Receiver"), 20000);
        // The receiver's file starts with "Order: ", so a paste at its end gives "Order: Latte"
        // and a lost or misplaced one can be told apart.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(receiverFile), QByteArray("Order: "), 10000);
        setClipboard("before");

        QCOMPARE(snipdock({QStringLiteral("--pick")}).exitCode, 0);
        // wtype's keys go to whichever window has the focus, so nothing may be typed before the
        // picker has it.
        QTRY_COMPARE_WITH_TIMEOUT(focused(), PickerTitle, 20000);
        if (closeTarget) {
            // The last receiver is Paste Receiver, started second. Closing it while the picker is
            // open leaves the pick without its target, but with Bystander still there to receive
            // it wrongly.
            stop(*m_receivers.last());
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("Paste Receiver")), 10000);
        }
        // One keyboard for all the keys, and a moment for the compositor to take it on first.
        type({QStringLiteral("-s"), QStringLiteral("400"), QStringLiteral("lat"), QStringLiteral("-k"),
              QStringLiteral("Return")});
        // Holds for every row: the pick reaches the clipboard whether or not it is then typed.
        // "lat" occurs in Latte and in no other name or text that init() writes.
        QTRY_COMPARE_WITH_TIMEOUT(paste(), QByteArray("Latte"), 10000);
        if (!typed.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(readFile(receiverFile) == typed,
                                      (readFile(receiverFile) + " / " + (m_log += m_instance.readAll())).constData(),
                                      10000);
        if (!told.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(notificationOf(QStringLiteral("Copied \u2014 press Ctrl+V")) != 0, 10000);
            QTRY_VERIFY_WITH_TIMEOUT((m_log += m_instance.readAll()).contains(told), 5000);
        }
        QTest::qWait(500); // nothing arrives late, and never in the other window
        // Compared again after the pause, as the earlier check passed at the first match: a second
        // paste would by now read "Order: LatteLatte".
        if (!typed.isEmpty())
            QCOMPARE(readFile(receiverFile), typed);
        QCOMPARE(readFile(bystanderFile), QByteArray("Order: "));
    }

    // A due reminder on a native session comes as a notification of the real daemon; Snooze and
    // Done chosen there act on copy.ini as the window's commands do.
    void aDueReminderIsActedOnFromItsNotification() {
        // Both dates are long past, so the reminders are due as soon as the instance starts. One
        // happens once, the other repeats on Mondays (6 Jan 2020 was one), so that Snooze and Done
        // are each tried on a fitting reminder.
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
        // The old date must go while the entry stays, which the next line checks: a snoozed
        // reminder is moved, not deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!readFile(data(QStringLiteral("copy.ini"))).contains("2 Jan 2020"), 10000);
        QVERIFY(readFile(data(QStringLiteral("copy.ini"))).contains("Dentist=Call the dentist~"));
        QCOMPARE(run(m_env, QStringLiteral("makoctl"),
                     {"invoke", "-n", QString::number(notificationOf(QStringLiteral("Standup"))), "done"})
                     .exitCode,
                 0);
        // Done moves a weekly reminder on to its next Monday.
        QTRY_VERIFY_WITH_TIMEOUT(!readFile(data(QStringLiteral("copy.ini"))).contains("6 Jan 2020"), 10000);
        // Read once, so that both conditions and the failure message speak of the same content.
        const QByteArray file = readFile(data(QStringLiteral("copy.ini")));
        QVERIFY2(file.contains("Standup=Daily standup~") && file.contains("~Daily~Monday~"), file.constData());
        QTRY_COMPARE_WITH_TIMEOUT(notificationOf(QStringLiteral("Standup")), 0, 10000);
    }
};

namespace {

// As root: an ordinary user of the test's own, a folder it owns, and this test run again as it.
int runAsTestUser(int argc, char** argv) {
    // The account is made only if it does not exist. It is not removed at the end, so a later run
    // on the same machine finds it here.
    if (::getpwnam(TestUser) == nullptr) {
        const int made = std::system(qPrintable(
            QStringLiteral("useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin %1")
                .arg(QLatin1String(TestUser))));
        if (made != 0 || ::getpwnam(TestUser) == nullptr) {
            std::fprintf(stderr, "could not make the test user %s\n", TestUser);
            return 1;
        }
    }
    // getpwnam() returns a pointer to static storage that a later lookup may overwrite, so the ids
    // are used right away in the chown below.
    const passwd* user = ::getpwnam(TestUser);
    // mkdtemp() fills in the X's in place, so this must be a writable array, and folder points
    // into it. The new folder is open to its owner only, root at first, hence the chown.
    char folderTemplate[] = "/tmp/snipdock-wayland-XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (folder == nullptr || ::chown(folder, user->pw_uid, user->pw_gid) != 0)
        return 1;
    // The user may not reach the build folder: then it runs copies of the programs.
    QStringList programs{QString::fromLocal8Bit(argv[0]), QStringLiteral(SNIPDOCK_EXECUTABLE),
                         QStringLiteral(PASTE_RECEIVER)};
    const QString self = QFileInfo(programs.at(0)).absoluteFilePath();
    // A command line for runuser: env sets the variables and then runs the program that follows
    // them. TMPDIR makes the child's QTemporaryDir land in the folder the user owns.
    QStringList arguments{QStringLiteral("-u"),
                          QLatin1String(TestUser),
                          QStringLiteral("--"),
                          QStringLiteral("env"),
                          QStringLiteral("TMPDIR=%1").arg(QLatin1String(folder)),
                          QStringLiteral("SNIPDOCK_WAYLAND_TEST_AS_USER=1")};
    // The question is put as the test user, by running test -x through runuser, because root's own
    // access says nothing about what that user can reach.
    if (::access(qPrintable(self), X_OK) == 0 &&
        QProcess::execute(QStringLiteral("runuser"), {"-u", TestUser, "--", "test", "-x", self, "-a", "-x",
                                                      QStringLiteral(SNIPDOCK_EXECUTABLE)}) == 0) {
        arguments << self;
    } else {
        // All copies go side by side under their plain file names, which is how program() looks
        // for them.
        for (const QString& program : programs)
            QFile::copy(program, QLatin1String(folder) + QLatin1Char('/') + QFileInfo(program).fileName());
        // Must follow the copying, since files copied by root belong to root.
        QProcess::execute(QStringLiteral("chown"), {"-R", TestUser, QLatin1String(folder)});
        // The variable has to stand before the program's path: env takes NAME=value words as
        // settings only up to the first other word.
        arguments << QStringLiteral("SNIPDOCK_WAYLAND_TEST_PROGRAMS=%1").arg(QLatin1String(folder))
                  << QLatin1String(folder) + QLatin1Char('/') + QFileInfo(self).fileName();
    }
    // Qt Test options and test names given to the root run are passed on, so choosing a single
    // test works there too.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("runuser"), arguments);
    // No limit here, as the child's waits have limits of their own. The folder is removed only
    // once the child has ended.
    child.waitForFinished(-1);
    QProcess::execute(QStringLiteral("rm"), {"-rf", QLatin1String(folder)});
    // A crashed child has no usable exit code and counts as a failure.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

} // namespace

// The variable marks the second run, so that it goes on to the tests and does not start a further
// one. Otherwise the exit code is Qt Test's, 0 when nothing failed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("SNIPDOCK_WAYLAND_TEST_AS_USER"))
        return runAsTestUser(argc, argv);
    SwayTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_sway.moc"
