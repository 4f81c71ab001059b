/*
 * Builds the Debian package with cpack, then checks it from the outside: its control fields and
 * file list, whether apt can resolve its dependencies, and how the unpacked program behaves on a
 * virtual X display. The first step leaves the package's path in a member that the later tests
 * read, so they depend on it having succeeded. The helpers above the class turn the text of dpkg,
 * xprop and similar tools into values to compare, or give back an empty result that the caller
 * reports. The start test gathers its evidence while the program is alive, ends the program's
 * process group, and then looks at the files and connections it left.
 */
#include "PackagingSupport.h"
#include "TestSkip.h"

#include <QtTest>

#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace packaging;

namespace {

// Serves as user id and group id alike, for the chown of the working folders and for setpriv. Both
// must use the same number, or the program could not write to its own home.
constexpr uid_t nobodyId = 65534;
// One budget for the whole start: the wait for copy.ini and the wait for the window share a single
// deadline, so a slow first step leaves less time for the second.
constexpr int startTimeoutMs = 30000;

// Splits at the first colon of a line, so a value with colons of its own stays whole: "Depends:
// a:any, b" gives the key "Depends" and the value "a:any, b".
QMap<QString, QString> controlFields(const QByteArray& text) {
    QMap<QString, QString> fields;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // A line that starts with a space continues the field above it, as the body of a
        // description does, and may hold a colon without being a field. Asking for colon > 0 also
        // drops blank lines.
        if (colon > 0 && !line.startsWith(' '))
            fields.insert(QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(colon + 1)).trimmed());
    }
    return fields;
}

// Package names in a Depends field, alternatives included, versions dropped.
QSet<QString> dependencyNames(const QString& depends) {
    // For "libc6:amd64 (>= 2.34) | other", the first alternative is cut at the space to
    // "libc6:amd64" and then at the colon to "libc6". The trim has to come first: after a comma
    // the text begins with a space, and the part before that space would be empty.
    QSet<QString> names;
    for (const QString& clause : depends.split(QLatin1Char(','), Qt::SkipEmptyParts))
        for (const QString& alternative : clause.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            names.insert(alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0));
    return names;
}

// The Debian package that ships a library file, trying both sides of the merged /usr.
QString owningPackage(const QString& libraryPath) {
    // dpkg finds a file under the path its package recorded, which may differ from the one the
    // loader reports. "/usr/lib/x.so" is also tried as "/lib/x.so" (mid(4) drops "/usr"), and
    // "/lib/x.so" as "/usr/lib/x.so".
    QStringList candidates{libraryPath};
    if (libraryPath.startsWith(QLatin1String("/usr/")))
        candidates << libraryPath.mid(4);
    else
        candidates << QStringLiteral("/usr") + libraryPath;
    for (const QString& path : candidates) {
        // The answer looks like "libc6:amd64: /lib/x.so". Cutting at the first colon leaves the
        // bare name, the same form dependencyNames() produces, so the two can be compared.
        const ProcessResult r = runProcess(QStringLiteral("dpkg"), {QStringLiteral("-S"), path});
        if (succeeded(r))
            return QString::fromUtf8(r.output).section(QLatin1Char(':'), 0, 0).trimmed();
    }
    // Neither spelling belongs to a package; the callers turn the empty name into a test failure.
    return {};
}

// The square images in a _NET_WM_ICON value printed by `xprop -f _NET_WM_ICON 32c`: width, height, then
// width * height ARGB pixels, repeated.
QMap<int, QImage> windowIcons(const QByteArray& xpropOutput) {
    QMap<int, QImage> icons;
    // The value is one flat list of decimal numbers after the equals sign, so the image borders
    // have to be found by walking it. Without an equals sign indexOf gives -1 and the whole text
    // is split, whose first part then fails to parse as a width.
    const QList<QByteArray> numbers = xpropOutput.mid(xpropOutput.indexOf('=') + 1).split(',');
    qsizetype at = 0;
    while (at + 2 <= numbers.size()) {
        const int width = numbers.at(at).trimmed().toInt();
        const int height = numbers.at(at + 1).trimmed().toInt();
        at += 2;
        // Stops at a size that is not positive or promises more pixels than remain, and keeps the
        // images read so far. For a 2 by 2 image at the start, at is 2 here and at least 6 numbers
        // must exist. The cast makes the product 64 bits wide on 64-bit systems, so a huge size
        // cannot wrap around and pass.
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > numbers.size())
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        // Reading the pixels moves at to the next image's width. They need toUInt: opaque black is
        // 4278190080, beyond the range of int, and toInt would give 0 for it.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, numbers.at(at++).trimmed().toUInt());
        // An image that is not square has still been read to its end, as the next one starts
        // behind it; it is just not kept. If a size comes twice, the later image replaces the
        // earlier.
        if (width == height)
            icons.insert(width, image);
    }
    return icons;
}

// Empty when the window's icon, as xprop printed it, is the icon installed in the theme under unpackedRoot.
QString windowIconProblem(const ProcessResult& xprop, const QString& unpackedRoot) {
    // The exit status is not enough, since xprop also succeeds when the window lacks the property
    // and then prints a different text. The prefix proves that a list of numbers follows.
    if (!succeeded(xprop) || !xprop.output.startsWith("_NET_WM_ICON(CARDINAL) = "))
        return QStringLiteral("the main window has no icon: ") + QString::fromUtf8(xprop.output.left(200));
    const QMap<int, QImage> shown = windowIcons(xprop.output);
    // Counts the sizes that could really be compared. Without it, an icon whose sizes all lack a
    // file in the theme would pass without one pixel having been looked at.
    int compared = 0;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // The size fills both halves of the folder name: 48 leads to "hicolor/48x48/apps". A size
        // without a readable file there is skipped rather than reported.
        const QImage themed(unpackedRoot +
                            QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(it.key()).arg(appId));
        if (themed.isNull())
            continue;
        ++compared;
        // Leaves room for small rounding differences: a largest difference of 8 passes, 9 does
        // not.
        if (largestDifference(it.value(), themed) > 8)
            return QStringLiteral("the %1 px window icon is not the program's icon").arg(it.key());
    }
    if (compared == 0)
        return QStringLiteral("none of the window icon's %1 sizes is installed in the theme").arg(shown.size());
    return {};
}

// Changes the named folder itself and nothing below it, which is enough for the freshly made,
// empty folders it is given. The uid is used as the group id too.
bool chownTree(const QString& path, uid_t uid) {
    return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// Ends a process group this test started, on every path out of the test.
struct GroupGuard {
    // A reference, so the QProcess must be declared before the guard: locals are destroyed in
    // reverse order, and the guard then still finds a living process.
    QProcess& process;
    ~GroupGuard() {
        // After a normal end there is nothing left to signal, and the process id no longer names
        // the group.
        if (process.state() == QProcess::NotRunning)
            return;
        // The negative id below addresses the whole group. That works because the child calls
        // setsid() before it runs, which makes its process id the group's id as well.
        const auto group = static_cast<pid_t>(process.processId());
        ::kill(-group, SIGTERM);
        // The group gets five seconds to end by itself before it is killed; the second wait
        // collects the killed process before the QProcess is destroyed.
        if (!process.waitForFinished(5000)) {
            ::kill(-group, SIGKILL);
            process.waitForFinished(5000);
        }
    }
};

// A loopback stand-in for every proxy: any connection means the program tried the network.
class ProxyTrap : public QObject {
public:
    ProxyTrap() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            // Counting happens when the event loop runs, as it does during the QTest::qWait()
            // calls of the start test.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    // No port is given, so the system picks a free one; url() is meaningful only after this has
    // succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

} // namespace

// Qt Test runs the slots in the order they are declared, with initTestCase() first; if that fails,
// the tests are not run.
class PackagingDebTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void packageDeclaresWhatTheProgramNeeds();
    void dependenciesResolveOnAFreshMachine();
    void installedProgramKeepsItsDataInHome();

private:
    // Holds the built package, its unpacked contents and the empty status file. It lives as long
    // as the test object, so m_deb stays valid across the tests.
    QTemporaryDir m_work;
    QString m_deb;
};

void PackagingDebTest::initTestCase() {
    QVERIFY(m_work.isValid());
    const QString out = m_work.filePath(QStringLiteral("cpack"));
    // The package goes to a fresh folder of its own, so one left in the build folder by an earlier
    // run can neither be picked up nor upset the count of exactly one below.
    const ProcessResult r =
        runProcess(QStringLiteral("cpack"),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                    QStringLiteral(SNIPDOCK_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out},
                   240000);
    QVERIFY2(succeeded(r), describe(QStringLiteral("cpack"), r).constData());
    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    // The README tells people to run `apt install ./snipdock_*.deb`.
    QVERIFY2(QRegularExpression(QStringLiteral("^snipdock_[0-9][^_]*_[a-z0-9]+\\.deb$")).match(debs.first()).hasMatch(),
             qPrintable(debs.first()));
    m_deb = QDir(out).filePath(debs.first());
}

void PackagingDebTest::packageDeclaresWhatTheProgramNeeds() {
    const ProcessResult info = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb});
    QVERIFY2(succeeded(info), describe(QStringLiteral("dpkg-deb -f"), info).constData());
    const auto fields = controlFields(info.output);
    QCOMPARE(fields.value(QStringLiteral("Package")), QStringLiteral("snipdock"));
    const QSet<QString> depends = dependencyNames(fields.value(QStringLiteral("Depends")));

    // Loaded at run time, so no library scan finds it: without it Qt cannot open a window.
    QVERIFY2(depends.contains(QStringLiteral("qt6-qpa-plugins")), qPrintable(fields.value(QStringLiteral("Depends"))));

    // Every library the packaged executable links must come from a declared package.
    const QString root = m_work.filePath(QStringLiteral("contents"));
    const ProcessResult unpack = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, root});
    QVERIFY2(succeeded(unpack), describe(QStringLiteral("dpkg-deb -x"), unpack).constData());
    const QString exe = root + QStringLiteral("/usr/bin/snipdock");
    // The two tools complement each other: ldd gives the paths but also lists libraries that other
    // libraries pull in, while readelf names just those the executable itself asks for. The names
    // to check come from readelf, their paths from ldd.
    const ProcessResult ldd = runProcess(QStringLiteral("ldd"), {exe});
    QVERIFY2(succeeded(ldd), describe(QStringLiteral("ldd"), ldd).constData());
    const ProcessResult dynamic = runProcess(QStringLiteral("readelf"), {QStringLiteral("-d"), exe});
    QVERIFY2(succeeded(dynamic), describe(QStringLiteral("readelf -d"), dynamic).constData());

    QMap<QString, QString> resolved; // soname -> path
    // A path must follow the arrow, so a line such as "libx.so.1 => not found" does not match. The
    // library is then missing from the map and is reported as one that does not resolve.
    static const QRegularExpression lddLine(QStringLiteral("^\\s*(\\S+) => (/\\S+)"));
    for (const QString& line : QString::fromUtf8(ldd.output).split(QLatin1Char('\n'))) {
        const auto m = lddLine.match(line);
        if (m.hasMatch())
            resolved.insert(m.captured(1), m.captured(2));
    }
    static const QRegularExpression neededLine(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[(\\S+)\\]"));
    // Guards the loop against checking nothing: if readelf's text ever stopped matching the
    // pattern, the test would otherwise pass with no library examined.
    int needed = 0;
    for (auto it = neededLine.globalMatch(QString::fromUtf8(dynamic.output)); it.hasNext();) {
        const QString soname = it.next().captured(1);
        ++needed;
        // The dynamic loader is listed by path alone; it is part of the C library's package.
        if (soname.startsWith(QStringLiteral("ld-linux"))) {
            QVERIFY2(depends.contains(QStringLiteral("libc6")), qPrintable(fields.value(QStringLiteral("Depends"))));
            continue;
        }
        QVERIFY2(resolved.contains(soname), qPrintable(soname + QStringLiteral(" does not resolve")));
        const QString package = owningPackage(resolved.value(soname));
        QVERIFY2(!package.isEmpty(), qPrintable(QStringLiteral("no package ships ") + resolved.value(soname)));
        QVERIFY2(depends.contains(package),
                 qPrintable(QStringLiteral("%1 (for %2) is not in Depends: %3")
                                .arg(package, soname, fields.value(QStringLiteral("Depends")))));
    }
    QVERIFY2(needed > 0, dynamic.output.constData());

    // Opened on first use rather than linked: an update check and the first alert sound.
    for (const char* soname : {"libcurl.so.4", "libcanberra.so.0"}) {
        // The space after the name in the pattern keeps "libcurl.so.4" from matching a longer name
        // such as "libcurl.so.4.1". If the library is not in the loader's cache, the output is
        // empty and the check of path fails.
        const ProcessResult where =
            runProcess(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("/sbin/ldconfig -p | grep -m1 '%1 '").arg(QString::fromLatin1(soname))});
        const QString path = QString::fromUtf8(where.output).section(QStringLiteral(" => "), 1).trimmed();
        QVERIFY2(!path.isEmpty(), soname);
        // The cache usually names a symbolic link. Following it to the real file gives dpkg a path
        // that the package itself ships.
        const QString package = owningPackage(QFileInfo(path).canonicalFilePath());
        QVERIFY2(depends.contains(package),
                 qPrintable(QStringLiteral("%1 (for %2) is not in Depends: %3")
                                .arg(package, QString::fromLatin1(soname), fields.value(QStringLiteral("Depends")))));
    }

    const ProcessResult list = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QVERIFY(succeeded(list));
    // The space before and the line end after the path make it match as a whole; a longer path
    // with the same beginning does not count.
    for (const QString& path : expectedInstallPaths())
        QVERIFY2(list.output.contains(" ./usr/" + path.toUtf8() + '\n'), qPrintable(path));
}

void PackagingDebTest::dependenciesResolveOnAFreshMachine() {
    // Simulation only: no lock taken, no cache files written. With an empty status file apt resolves
    // as on a machine with nothing installed, from the package lists alone.
    QStringList args{QStringLiteral("install"),
                     QStringLiteral("--simulate"),
                     QStringLiteral("--no-install-recommends"),
                     QStringLiteral("-q"),
                     QStringLiteral("-o"),
                     QStringLiteral("Debug::NoLocking=true"),
                     QStringLiteral("-o"),
                     QStringLiteral("Dir::Cache::pkgcache="),
                     QStringLiteral("-o"),
                     QStringLiteral("Dir::Cache::srcpkgcache=")};
    // The star at the end also accepts lists that apt keeps compressed, with a further suffix.
    const QStringList lists = QDir(QStringLiteral("/var/lib/apt/lists")).entryList({QStringLiteral("*_Packages*")});
    if (lists.isEmpty()) {
        qWarning("no apt package lists (apt-get update has not run): resolving against this machine instead");
    } else {
        // The file has to exist, though empty: it takes the place of the machine's own record of
        // installed packages, which could otherwise hide a dependency that no list offers.
        const QString status = m_work.filePath(QStringLiteral("empty-status"));
        QFile empty(status);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        args << QStringLiteral("-o") << QStringLiteral("Dir::State::status=") + status;
    }
    // An absolute path, which apt takes as a local package file rather than a name to look up.
    args << m_deb;
    const ProcessResult r = runProcess(QStringLiteral("apt-get"), args);
    QVERIFY2(succeeded(r), describe(QStringLiteral("apt-get install --simulate"), r).constData());
    // Success alone does not show that the package was chosen, so its own install line must be
    // there. The space after the name rules out packages whose names merely begin with it.
    QVERIFY2(r.output.contains("Inst snipdock "), r.output.constData());
}

void PackagingDebTest::installedProgramKeepsItsDataInHome() {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        SNIPDOCK_SKIP(QStringLiteral(
            "xvfb-run is not installed (Debian package xvfb): the installed program's start is not checked"));
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        SNIPDOCK_SKIP(QStringLiteral("running as root without setpriv: cannot start the program as an ordinary user"));

    // Lay the package out as an install does: a root-owned tree that the user cannot write to.
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // QTemporaryDir makes its folder for the owner alone. When the program runs under another user
    // id, it must be able to pass through here to reach the executable and its home.
    QVERIFY(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther));
    const QString unpacked = base.filePath(QStringLiteral("root"));
    const ProcessResult unpack = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, unpacked});
    QVERIFY2(succeeded(unpack), describe(QStringLiteral("dpkg-deb -x"), unpack).constData());
    const QString binDir = unpacked + QStringLiteral("/usr/bin");
    const QString exe = binDir + QStringLiteral("/snipdock");
    // Not root: the unpacked tree is ours, so take the write bit away as a system install would.
    QVERIFY(QFile::setPermissions(binDir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther));
    // Declared after base, so it is destroyed first, also when a check returns early. The write
    // bit has to be back by then, or an ordinary user could not delete the executable and the
    // temporary folder would remain.
    struct RestoreWrite {
        QString dir;
        ~RestoreWrite() { QFile::setPermissions(dir, QFile::permissions(dir) | QFile::WriteOwner); }
    } restoreWrite{binDir};

    const QString home = base.filePath(QStringLiteral("home"));
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    const QString runtime = base.filePath(QStringLiteral("run"));
    // The folders are private to the user who will run the program. As root, ownership is handed
    // over last, once the mode is set.
    for (const QString& dir : {home, tmp, runtime}) {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (root)
            QVERIFY2(chownTree(dir, nobodyId), qPrintable(dir));
    }
    if (root && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix"))) {
        // What the system creates at boot; an unprivileged X server cannot make it root-owned.
        QVERIFY(QDir().mkpath(QStringLiteral("/tmp/.X11-unix")));
        ::chmod("/tmp/.X11-unix", 01777);
    }

    ProxyTrap proxy;
    QVERIFY(proxy.listen());

    // Starts empty instead of copying the test's own environment. A variable such as XDG_DATA_HOME
    // from the developer's session would otherwise move the data file away from the place checked
    // below.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Programs and libraries differ in whether they read the lower or the upper case spelling, so
    // both point to the trap.
    for (const char* name :
         {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"})
        env.insert(QString::fromLatin1(name), proxy.url());

    const QString displayFile = tmp + QStringLiteral("/display");
    QStringList command;
    if (root)
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(nobodyId)
                << QStringLiteral("--regid=%1").arg(nobodyId) << QStringLiteral("--clear-groups")
                << QStringLiteral("--");
    // The "sh" after the script becomes its $0, which makes displayFile $1 and exe $2. The &&
    // holds the program back until the display's name and key file are written, and exec puts it
    // in the shell's place.
    command << QStringLiteral("xvfb-run") << QStringLiteral("-a") << QStringLiteral("-s")
            << QStringLiteral("-screen 0 1280x1024x24") << QStringLiteral("sh") << QStringLiteral("-c")
            << QStringLiteral("printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > \"$1\" && exec \"$2\"")
            << QStringLiteral("sh") << displayFile << exe;

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setWorkingDirectory(home);
    program.setChildProcessModifier([] { ::setsid(); }); // one group: xvfb-run, Xvfb and the program
    // start() takes the argument list by reference, so it sees the list with its first entry
    // already removed, whichever argument is evaluated first.
    program.start(command.takeFirst(), command);
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    GroupGuard guard{program};

    const QString dataFile = home + QStringLiteral("/.local/share/Snipdock/copy.ini");
    QDeadlineTimer deadline(startTimeoutMs);
    // Ends early when the program has died, so that a crash at the start is reported at once with
    // its output rather than after the full wait.
    while (!QFileInfo::exists(dataFile) && program.state() == QProcess::Running && !deadline.hasExpired())
        QTest::qWait(100);
    QVERIFY2(QFileInfo::exists(dataFile),
             qPrintable(QStringLiteral("no %1 within %2 s; program %3; output:\n%4")
                            .arg(dataFile)
                            .arg(startTimeoutMs / 1000)
                            .arg(program.state() == QProcess::Running ? QStringLiteral("still running")
                                                                      : QStringLiteral("ended"))
                            .arg(QString::fromLocal8Bit(program.readAll()))));

    // The task bar finds the launcher through the window's class and shows the window's icon.
    QFile display(displayFile);
    QVERIFY(display.open(QIODevice::ReadOnly));
    const QStringList x = QString::fromLocal8Bit(display.readAll()).split(QLatin1Char('\n'));
    // The shell wrote this file before it started the program, so it is complete once copy.ini
    // exists. Its two lines split into three parts, the last of them empty.
    QVERIFY(x.size() >= 2);
    QProcessEnvironment xEnv = env;
    xEnv.insert(QStringLiteral("DISPLAY"), x.at(0));
    xEnv.insert(QStringLiteral("XAUTHORITY"), x.at(1));
    static const QRegularExpression mainWindow(
        // Qt appends " — <display name>" to the title when the program sets one.
        QStringLiteral("^\\s*(0x[0-9a-f]+) \"Copy To Clipboard Shortcuts[^\"]*\": \\(\"([^\"]*)\" \"([^\"]*)\"\\)"),
        QRegularExpression::MultilineOption);
    // Capture 1 is the window's id, used for xprop below; 2 and 3 are the two halves of its class,
    // of which the second is compared with the desktop file.
    QRegularExpressionMatch window;
    // The data file can appear before the window does, so the window tree is asked for again until
    // the title shows up or the shared deadline ends.
    while (!deadline.hasExpired()) {
        const ProcessResult tree =
            runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, 10000, xEnv);
        QVERIFY2(succeeded(tree), describe(QStringLiteral("xwininfo"), tree).constData());
        window = mainWindow.match(QString::fromUtf8(tree.output));
        if (window.hasMatch())
            break;
        QTest::qWait(200);
    }
    QVERIFY2(window.hasMatch(), "no window \"Copy To Clipboard Shortcuts\" on the X display");
    QFile desktopFile(unpacked + QStringLiteral("/usr/share/applications/%1.desktop").arg(appId));
    QVERIFY(desktopFile.open(QIODevice::ReadOnly));
    static const QRegularExpression wmClassKey(QStringLiteral("^StartupWMClass=(.*)$"),
                                               QRegularExpression::MultilineOption);
    QCOMPARE(window.captured(3), wmClassKey.match(QString::fromUtf8(desktopFile.readAll())).captured(1));
    // The window's icon is the launcher's icon, so docks and task bars show one picture. Judged last, so
    // one run also reports on what the program leaves behind.
    const ProcessResult icon =
        runProcess(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), window.captured(1), QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
                    QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")},
                   10000, xEnv);
    // The icon has to be read while the window exists, but the verdict is kept as text and checked
    // at the very end.
    const QString iconProblem = windowIconProblem(icon, unpacked);

    // Close it (as the session would at log-out), then look at what it left behind.
    const auto group = static_cast<pid_t>(program.processId());
    ::kill(-group, SIGTERM);
    // The files are examined after the process has ended, so nothing it writes while closing is
    // missed. The guard then finds it stopped and does nothing.
    QVERIFY(program.waitForFinished(10000));

    QFile data(dataFile);
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY2(data.readAll().contains("[User]"), "copy.ini was created without its [User] section");
    QCOMPARE(QDir(binDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("snipdock")});
    // The updater stays off: no request through any proxy, no stamp or version file in the temp dir.
    QCOMPARE(proxy.connections(), 0);
    for (const QString& name : {QStringLiteral("snipdock_update.txt"), QStringLiteral("SnipdockUpdate.txt")})
        QVERIFY2(!QFileInfo::exists(tmp + QLatin1Char('/') + name), qPrintable(name));
    QVERIFY2(iconProblem.isEmpty(), qPrintable(iconProblem));
}

QTEST_MAIN(PackagingDebTest)
#include "tst_deb.moc"
