// The command line against a real running Snipdock on its own X server (Xvfb): requests through the
// instance socket, the clipboard read back by a second process (xclip), malformed and oversized
// requests, fill-ins given with --set or asked for with --ask; and the global key, pressed through
// the XTest extension, with a pick pasted where the user was typing, the caret at {{cursor}}.

#include "app/GlobalShortcut.h"
#include "app/QuickAccess.h"
#include "instance/SingleInstance.h"
#include "store/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Xlib names a macro Status.
using ShortcutStatus = GlobalShortcut::Status;

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The X server every test here uses; started before the application object connects to it.
struct XServer {
    QProcess process;
    QString display;
};
XServer* xServer = nullptr;

bool startXServer() {
    xServer = new XServer;
    xServer->process.start(QStringLiteral("Xvfb"),
                           {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
    if (!xServer->process.waitForStarted(10000))
        return false;
    QByteArray number;
    while (!number.contains('\n') && xServer->process.waitForReadyRead(10000))
        number += xServer->process.readAllStandardOutput();
    if (!number.contains('\n'))
        return false;
    xServer->display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

const QString Title = QStringLiteral("Snipdock");

// A snippet that asks for a name and puts the caret between accented capitals (one composed, one
// a letter and its accent) and emoji with a skin tone, each one character to the user, one to two
// code points, two to four UTF-16 units; a line break after it.
const QString kThanks =
    QStringLiteral("Merci {{input:Customer name}} \u2014 \u00c9\u00c0 E\u0301 \U0001F44D\U0001F3FD {{cursor}}"
                   "\u00e0 bient\u00f4t \u00c9 O\u0301 \U0001F44B\U0001F3FE^Ann");
const QString kThanksBeforeCaret = QStringLiteral("Merci acme \u2014 \u00c9\u00c0 E\u0301 \U0001F44D\U0001F3FD ");
const QString kThanksFilled =
    kThanksBeforeCaret + QStringLiteral("\u00e0 bient\u00f4t \u00c9 O\u0301 \U0001F44B\U0001F3FE\nAnn");

// Types lower-case letters through XTest, one key each.
void typeLetters(const QString& letters);

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// One raw exchange on the instance socket: the bytes go out, the write side closes, and whatever
// comes back before the connection ends is returned.
QByteArray rawExchange(const QByteArray& bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SingleInstanceGuard::socketPath(Title));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "no connection";
    }
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break; // refused before the end: the instance closed on us
        sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    QByteArray reply;
    char buffer[4096];
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, 5000) == 1) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        reply.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return reply;
}

QByteArray lengthPrefix(quint32 length) {
    QByteArray prefix(4, '\0');
    qToBigEndian<quint32>(length, prefix.data());
    return prefix;
}

// Presses a key combination through XTest on a connection of its own, as another program would.
void pressKeys(const QList<KeySym>& keys) {
    Display* x = XOpenDisplay(qPrintable(xServer->display));
    QVERIFY(x != nullptr);
    for (const KeySym key : keys)
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, CurrentTime);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, *it), False, CurrentTime);
    XSync(x, False);
    XCloseDisplay(x);
}

void typeLetters(const QString& letters) {
    for (const QChar letter : letters)
        pressKeys({KeySym(XK_a + (letter.unicode() - u'a'))});
}

// The title of the top-level window that has the keyboard focus, empty if none has it. Keys sent
// through XTest go there, so a test waits for it rather than for a window merely being shown.
QString focusedTitle() {
    Display* x = XOpenDisplay(qPrintable(xServer->display));
    if (x == nullptr)
        return {};
    Window window = None;
    int revert = 0;
    XGetInputFocus(x, &window, &revert);
    QString title;
    while (window != None && window != PointerRoot && window != DefaultRootWindow(x)) {
        char* name = nullptr;
        if (XFetchName(x, window, &name) != 0 && name != nullptr) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
            break;
        }
        // A title beyond Latin-1 (curly quotes) is only in the desktop's UTF-8 name.
        Atom type = None;
        int format = 0;
        unsigned long length = 0;
        unsigned long after = 0;
        unsigned char* utf8 = nullptr;
        const bool named = XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                                              XInternAtom(x, "UTF8_STRING", False), &type, &format, &length, &after,
                                              &utf8) == Success &&
                           utf8 != nullptr && length > 0;
        if (named)
            title = QString::fromUtf8(reinterpret_cast<const char*>(utf8), qsizetype(length));
        if (utf8 != nullptr)
            XFree(utf8);
        if (named)
            break;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        window = parent;
    }
    XCloseDisplay(x);
    return title;
}

// Whether a window manager has taken over the screen (it owns the WM_S0 selection).
bool windowManagerRuns() {
    Display* x = XOpenDisplay(qPrintable(xServer->display));
    if (x == nullptr)
        return false;
    const bool owned = XGetSelectionOwner(x, XInternAtom(x, "WM_S0", False)) != None;
    XCloseDisplay(x);
    return owned;
}

// openbox on the test's X server while this lives.
class Openbox {
public:
    explicit Openbox(const QProcessEnvironment& env) { m_process.setProcessEnvironment(env); }
    ~Openbox() {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    // Once it has taken over the screen; otherwise false, with why in problem().
    bool start() {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return fail("openbox is missing (scripts/deps.sh installs it)");
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted(10000))
            return fail("openbox did not start");
        if (!QTest::qWaitFor(windowManagerRuns, 20000))
            return fail("openbox did not take over the screen");
        return true;
    }
    const QString& problem() const { return m_problem; }

private:
    bool fail(const char* problem) {
        m_problem = QString::fromLatin1(problem);
        return false;
    }

    QProcess m_process;
    QString m_problem;
};

} // namespace

class QuickAccessTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_instance; // the instance the tests after the first talk to
    QString m_picture;
    QByteArray m_log; // what the instance wrote since the test began

    Result snipdock(const QStringList& arguments, int timeoutMs = 30000) {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(QStringLiteral(SNIPDOCK_EXECUTABLE), arguments);
        Result result;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            result.err = QStringLiteral("timed out");
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The clipboard as another program reads it.
    QByteArray clipboard(const QString& target) {
        QProcess xclip;
        xclip.setProcessEnvironment(m_env);
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"), target});
        if (!xclip.waitForFinished(10000))
            return "xclip timed out";
        return xclip.readAllStandardOutput();
    }

    void setClipboard(const QByteArray& text) {
        QProcess xclip;
        xclip.setProcessEnvironment(m_env);
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(xclip.waitForStarted());
        xclip.write(text);
        xclip.closeWriteChannel();
        // xclip goes on serving the text in a child of its own until another owner takes over.
        QVERIFY(xclip.waitForFinished(10000));
    }

    // Whether a top-level window of that title is mapped and viewable on the X server.
    bool viewable(const QString& title) {
        QProcess info;
        info.setProcessEnvironment(m_env);
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title});
        info.waitForFinished(10000);
        return info.readAllStandardOutput().contains("IsViewable");
    }

    // The main window's state as the window manager sets it ("Normal", "Iconic"), empty if none.
    QByteArray windowManagerState() {
        QProcess xprop;
        xprop.setProcessEnvironment(m_env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-name"), QStringLiteral("Copy To Clipboard Shortcuts"),
                                              QStringLiteral("WM_STATE")});
        xprop.waitForFinished(10000);
        const QByteArray out = xprop.readAllStandardOutput();
        const qsizetype at = out.indexOf("window state: ");
        return at < 0 ? QByteArray() : out.mid(at + 14).split('\n').first().trimmed();
    }

    // Waits for the main window to reach that state and keep it a moment: at start the window
    // manager may report the normal state for an instant before the program minimizes it again.
    bool settlesIn(const QByteArray& state, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (windowManagerState() == state) {
                QTest::qWait(500);
                if (windowManagerState() == state)
                    return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    // Starts the instance again, hidden, with one setting changed, and waits until it serves and
    // its window has gone to the task bar: a window manager may show it for an instant first.
    void restartHiddenWith(const QString& key, const char* value, bool windowManager) {
        m_instance.terminate();
        QVERIFY(m_instance.waitForFinished(10000));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("config"))));
        IniFile(m_dir.filePath(QStringLiteral("config/Snipdock.ini")))
            .writeString(QStringLiteral("Snipdock"), key, QString::fromLatin1(value));
        m_instance.start(QStringLiteral(SNIPDOCK_EXECUTABLE), {QStringLiteral("--hidden")});
        QVERIFY(m_instance.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(SingleInstanceGuard::sendRequest(Title, R"({"command":"list"})", 2000).reply, 30000);
        if (windowManager)
            QVERIFY2(settlesIn("Iconic", 30000), windowManagerState().constData());
    }

    qint64 instancePid() {
        QLockFile lock(SingleInstanceGuard::lockPath(Title));
        qint64 pid = 0;
        QString host;
        QString app;
        return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
    }

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QFAIL("xclip is missing (scripts/deps.sh installs it)");
        QVERIFY(m_dir.isValid());
        const QString data = m_dir.filePath(QStringLiteral("data"));
        const QString instance = m_dir.filePath(QStringLiteral("instance"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(instance));
        QVERIFY(QFile::setPermissions(instance, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_picture = m_dir.filePath(QStringLiteral("logo.png"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(m_picture));
        QFile copyIni(data + QStringLiteral("/copy.ini"));
        QVERIFY(copyIni.open(QIODevice::WriteOnly));
        copyIni.write(QStringLiteral("[ShortcutItems]\r\n"
                                     "Address=12 Main Street^Springfield~~\r\n"
                                     "Café order=Latte~~\r\n"
                                     "Cafe Order=Espresso~~\r\n"
                                     "Logo=%1~~\r\n"
                                     "Thanks=%2~~\r\n"
                                     "[Reminder]\r\n"
                                     "Dentist=Call the dentist~3/2/2030 9:00:00 AM~\r\n")
                          .arg(m_picture, kThanks)
                          .toUtf8());
        copyIni.close();

        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), xServer->display);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.insert(QStringLiteral("SNIPDOCK_APPDIR"), data);
        m_env.insert(QStringLiteral("SNIPDOCK_INSTANCE_DIR"), instance);
        m_env.insert(QStringLiteral("SNIPDOCK_CONFIG_DIR"), m_dir.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // The instance's warnings go to its stderr, where the tests read them, not to the journal.
        m_env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        // This process asks the same guard, as the command line does.
        qputenv("SNIPDOCK_INSTANCE_DIR", QFile::encodeName(instance));
    }

    void cleanupTestCase() {
        // An instance a failed first test left behind.
        if (const qint64 pid = instancePid(); pid > 0 && pid != m_instance.processId())
            ::kill(pid_t(pid), SIGTERM);
        if (m_instance.state() != QProcess::NotRunning) {
            m_instance.terminate();
            if (!m_instance.waitForFinished(10000))
                m_instance.kill();
            m_instance.waitForFinished();
        }
    }

    // With none running, a request starts Snipdock hidden, which serves it and keeps running.
    void aRequestStartsAnInstanceWhenNoneRuns() {
        QCOMPARE(instancePid(), qint64(0));
        const Result list = snipdock({QStringLiteral("--list")}, 60000);
        // The instance's own output never reaches the command's: a shell reading it would wait for
        // the instance to end.
        QCOMPARE(list.err, QString());
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(list.out, QStringLiteral("Address\nCafe Order\nCafé order\nLogo\nThanks\nDentist\n"));
        const qint64 pid = instancePid();
        QVERIFY(pid > 0);
        QVERIFY(::kill(pid_t(pid), 0) == 0);
        // It is still there to own the clipboard: a copy works and the same one answers.
        QCOMPARE(snipdock({QStringLiteral("--copy"), QStringLiteral("Address")}).exitCode, 0);
        QCOMPARE(clipboard(QStringLiteral("UTF8_STRING")), QByteArray("12 Main Street\nSpringfield"));
        QCOMPARE(instancePid(), pid);
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) != 0, 10000);

        // The rest talk to an instance whose log the tests read.
        m_instance.setProcessEnvironment(m_env);
        m_instance.setProcessChannelMode(QProcess::MergedChannels);
        m_instance.start(QStringLiteral(SNIPDOCK_EXECUTABLE), {QStringLiteral("--hidden")});
        QVERIFY(m_instance.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(SingleInstanceGuard::sendRequest(Title, R"({"command":"list"})", 2000).reply, 30000);
    }

    void copyByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("text"); // what the clipboard holds afterwards
        QTest::addColumn<QString>("error");
        QTest::newRow("exact") << "Address" << 0 << QByteArray("12 Main Street\nSpringfield") << "";
        QTest::newRow("the one name regardless of case")
            << "ADDRESS" << 0 << QByteArray("12 Main Street\nSpringfield") << "";
        QTest::newRow("exact among look-alikes") << "Cafe Order" << 0 << QByteArray("Espresso") << "";
        QTest::newRow("exact accented") << QStringLiteral("Café order") << 0 << QByteArray("Latte") << "";
        QTest::newRow("several alike") << "CAFE ORDER" << 2 << QByteArray("marker")
                                       << QStringLiteral("could be any of: Cafe Order, Café order");
        QTest::newRow("unknown") << "Phone" << 2 << QByteArray("marker") << QStringLiteral("no shortcut is named");
        QTest::newRow("a reminder is no shortcut")
            << "Dentist" << 2 << QByteArray("marker") << QStringLiteral("no shortcut is named");
    }

    void copyByName() {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        setClipboard("marker");
        const Result copy = snipdock({QStringLiteral("--copy"), name});
        QCOMPARE(copy.exitCode, exitCode);
        QVERIFY2(error.isEmpty() ? copy.err.isEmpty() : copy.err.contains(error), qPrintable(copy.err));
        QCOMPARE(clipboard(QStringLiteral("UTF8_STRING")), text);
        if (exitCode == 0)
            QVERIFY(clipboard(QStringLiteral("text/html")).contains(text.split('\n').first()));
    }

    // --set gives the fill-ins; without them the command ends with 2 and names them; --ask shows
    // the fill-in window, Enter copies, Escape copies nothing and ends with 1.
    void copyFillsIn() {
        setClipboard("marker");
        const Result missing = snipdock({QStringLiteral("--copy"), QStringLiteral("thanks")});
        QCOMPARE(missing.exitCode, 2);
        QVERIFY2(missing.err.endsWith(QStringLiteral(":\nCustomer name\n")), qPrintable(missing.err));
        QCOMPARE(clipboard(QStringLiteral("UTF8_STRING")), QByteArray("marker"));

        const Result set = snipdock({QStringLiteral("--copy"), QStringLiteral("thanks"), QStringLiteral("--set"),
                                     QStringLiteral("Customer name=acme")});
        QCOMPARE(set.exitCode, 0);
        QCOMPARE(set.err, QString());
        QCOMPARE(clipboard(QStringLiteral("UTF8_STRING")), kThanksFilled.toUtf8());

        const Result wrong = snipdock({QStringLiteral("--copy"), QStringLiteral("thanks"), QStringLiteral("--set"),
                                       QStringLiteral("Customer name")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.contains(QStringLiteral("LABEL=VALUE")), qPrintable(wrong.err));

        for (const bool enter : {true, false}) {
            setClipboard("marker");
            QProcess asking;
            asking.setProcessEnvironment(m_env);
            asking.start(QStringLiteral(SNIPDOCK_EXECUTABLE),
                         {QStringLiteral("--copy"), QStringLiteral("Thanks"), QStringLiteral("--ask")});
            QTRY_VERIFY_WITH_TIMEOUT(focusedTitle().startsWith(QStringLiteral("Fill In")), 20000);
            // The command waits for the answer.
            QVERIFY(!asking.waitForFinished(300));
            if (enter) {
                typeLetters(QStringLiteral("acme"));
                pressKeys({XK_Return});
            } else {
                pressKeys({XK_Escape});
            }
            QVERIFY(asking.waitForFinished(20000));
            QCOMPARE(asking.exitCode(), enter ? 0 : 1);
            QCOMPARE(clipboard(QStringLiteral("UTF8_STRING")), enter ? kThanksFilled.toUtf8() : QByteArray("marker"));
            if (!enter)
                QVERIFY(asking.readAllStandardError().contains("cancelled"));
        }
    }

    void copyAPicture() {
        setClipboard("marker");
        QCOMPARE(snipdock({QStringLiteral("--copy"), QStringLiteral("logo")}).exitCode, 0);
        const QImage copied = QImage::fromData(clipboard(QStringLiteral("image/png")));
        QCOMPARE(copied.size(), QSize(8, 6));
        QCOMPARE(copied.pixelColor(4, 3), QColor(Qt::darkGreen));
    }

    void listAsJson() {
        const Result list = snipdock({QStringLiteral("--list"), QStringLiteral("--json")});
        QCOMPARE(list.exitCode, 0);
        const QJsonObject object = QJsonDocument::fromJson(list.out.toUtf8()).object();
        QCOMPARE(object.value(QStringLiteral("shortcuts")).toArray().toVariantList(),
                 (QVariantList{"Address", "Cafe Order", QStringLiteral("Café order"), "Logo", "Thanks"}));
        QCOMPARE(object.value(QStringLiteral("reminders")).toArray().toVariantList(), QVariantList{"Dentist"});
    }

    void wrongArgumentsAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "Unknown option";
        QTest::newRow("copy without a name") << QStringList{"--copy"} << "Missing value";
        QTest::newRow("two requests") << QStringList{"--list", "--pick"} << "one of";
        QTest::newRow("json alone") << QStringList{"--json"} << "--json goes with --list";
        QTest::newRow("stray word") << QStringList{"list"} << "Unexpected argument";
    }

    void wrongArgumentsAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Result result = snipdock(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(error), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    void helpAndVersion() {
        const Result help = snipdock({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char* option : {"--show", "--toggle", "--pick", "--copy <NAME>", "--list", "--json", "--hidden"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
        const Result version = snipdock({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith(QStringLiteral("Snipdock ")));
    }

    void malformedRequestsAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("reply"); // a part of the reply; empty: none at all
        QTest::addColumn<QByteArray>("logged");
        const QByteArray tooLong(SingleInstanceGuard::MaxRequestBytes + 1, 'x');
        QTest::newRow("length over the limit")
            << lengthPrefix(0x7fffffff) << QByteArray() << QByteArray("refused a request of");
        QTest::newRow("body over the limit")
            << lengthPrefix(quint32(tooLong.size())) + tooLong << QByteArray() << QByteArray("refused a request of");
        QTest::newRow("empty") << lengthPrefix(0) << QByteArray() << QByteArray("refused a request of 0");
        QTest::newRow("cut short") << lengthPrefix(40) + "{\"comm" << QByteArray() << QByteArray("cut short");
        QTest::newRow("trailing bytes") << SingleInstanceGuard::frame(R"({"command":"list"})") + "more" << QByteArray()
                                        << QByteArray("trailing bytes");
        QTest::newRow("not JSON") << SingleInstanceGuard::frame("list please") << QByteArray("malformed request")
                                  << QByteArray("malformed request");
        QTest::newRow("no command") << SingleInstanceGuard::frame(R"({"name":"Address"})")
                                    << QByteArray("malformed request") << QByteArray("malformed request");
        QTest::newRow("unknown command") << SingleInstanceGuard::frame(R"({"command":"erase"})")
                                         << QByteArray("unknown request") << QByteArray("unknown request");
    }

    void malformedRequestsAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, logged);
        m_log.clear();
        const QByteArray answer = rawExchange(bytes);
        if (reply.isEmpty())
            QCOMPARE(answer, QByteArray());
        else
            QVERIFY2(answer.contains(reply), answer.constData());
        QTRY_VERIFY_WITH_TIMEOUT((m_log += m_instance.readAll()).contains(logged), 5000);
        // The instance goes on serving.
        QCOMPARE(snipdock({QStringLiteral("--list")}).exitCode, 0);
        QCOMPARE(m_instance.state(), QProcess::Running);
    }

    void pickAndShowReachTheWindows() {
        QVERIFY(!viewable(QStringLiteral("Snipdock Quick Picker")));
        QCOMPARE(snipdock({QStringLiteral("--pick")}).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(viewable(QStringLiteral("Snipdock Quick Picker")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Snipdock Quick Picker"), 10000);
        pressKeys({XK_Escape});
        QTRY_VERIFY_WITH_TIMEOUT(!viewable(QStringLiteral("Snipdock Quick Picker")), 10000);
        QCOMPARE(snipdock({QStringLiteral("--show")}).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(viewable(QStringLiteral("Copy To Clipboard Shortcuts")), 10000);
    }

    // The global key of the running instance (Ctrl+Alt+V by default), pressed by another program,
    // opens the picker, also with Caps Lock on; typing and Enter copy.
    void theGlobalKeyOpensThePicker() {
        setClipboard("marker");
        pressKeys({XK_Caps_Lock});
        pressKeys({XK_Control_L, XK_Alt_L, XK_v});
        QTRY_VERIFY_WITH_TIMEOUT(viewable(QStringLiteral("Snipdock Quick Picker")), 10000);
        pressKeys({XK_Caps_Lock});
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Snipdock Quick Picker"), 10000);
        for (const KeySym key : {XK_e, XK_s, XK_p, XK_Return})
            pressKeys({key});
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(QStringLiteral("UTF8_STRING")), QByteArray("Espresso"), 10000);
        QVERIFY(!viewable(QStringLiteral("Snipdock Quick Picker")));
    }

    // In this process: a key another program holds is reported, and taken once it is free.
    void aKeyHeldElsewhereIsReported() {
        Display* other = XOpenDisplay(qPrintable(xServer->display));
        QVERIFY(other != nullptr);
        const KeyCode k = XKeysymToKeycode(other, XK_k);
        XGrabKey(other, k, ControlMask | Mod1Mask, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
        XSync(other, False);

        GlobalShortcut shortcut;
        QSignalSpy activated(&shortcut, &GlobalShortcut::activated);
        const QKeySequence key(QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(shortcut.setKey(key), ShortcutStatus::Taken);
        QVERIFY(GlobalShortcut::describe(shortcut.status(), key).contains(QStringLiteral("another program")));
        XUngrabKey(other, k, ControlMask | Mod1Mask, DefaultRootWindow(other));
        XSync(other, False);
        XCloseDisplay(other);

        QCOMPARE(shortcut.setKey(key), ShortcutStatus::Active);
        pressKeys({XK_Control_L, XK_Alt_L, XK_k});
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
        // Other modifiers are another key.
        pressKeys({XK_Control_L, XK_Shift_L, XK_Alt_L, XK_k});
        QTest::qWait(300);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(shortcut.setKey(QKeySequence(QStringLiteral("Ctrl+Alt+V,X"))), ShortcutStatus::Invalid);
        QCOMPARE(shortcut.setKey(QKeySequence()), ShortcutStatus::Off);
    }

    // With "Paste after picking" on: the user types in another program's window, presses the
    // global key, picks, and the snippet lands where they were typing. Off, a pick only copies.
    // With no window manager nobody else gives the focus back, so the picker's own hand-over
    // is what the paste relies on there.
    void aPickIsPastedWhereTheUserWasTyping_data() {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("under a window manager") << true;
        QTest::newRow("with no window manager") << false;
    }
    void aPickIsPastedWhereTheUserWasTyping() {
        QFETCH(bool, windowManager);
        Openbox openbox(m_env);
        if (windowManager)
            QVERIFY2(openbox.start(), qPrintable(openbox.problem()));

        // The other program: a line edit of this process's own.
        QLineEdit receiver;
        receiver.setWindowTitle(QStringLiteral("Paste Receiver"));
        receiver.resize(320, 40);
        receiver.show();

        const struct {
            bool paste;
            QList<KeySym> keys;
            QByteArray copied;
            QString typed;
        } rows[] = {
            {true, {XK_l, XK_a, XK_t, XK_Return}, "Latte", QStringLiteral("Order: Latte")},
            {false, {XK_a, XK_d, XK_d, XK_Return}, "12 Main Street\nSpringfield", QStringLiteral("Order: ")},
        };
        for (const auto& row : rows) {
            restartHiddenWith(QuickAccess::PasteAfterPickingKey, row.paste ? "True" : "False", windowManager);
            receiver.setText(QStringLiteral("Order: "));
            receiver.activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Paste Receiver"), 10000);
            receiver.end(false);

            pressKeys({XK_Control_L, XK_Alt_L, XK_v});
            QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Snipdock Quick Picker"), 10000);
            for (const KeySym key : row.keys)
                pressKeys({key});
            QTRY_COMPARE_WITH_TIMEOUT(clipboard(QStringLiteral("UTF8_STRING")), row.copied, 10000);
            // A window manager gives the focus back in any case; without one only a paste does.
            if (row.paste || windowManager)
                QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Paste Receiver"), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(receiver.text(), row.typed, 10000);
            QTest::qWait(300); // nothing more arrives
            QCOMPARE(receiver.text(), row.typed);
            QVERIFY(!viewable(QStringLiteral("Snipdock Quick Picker")));
        }
    }

    // A pick with fill-ins: the fill-in window asks, Enter pastes the finished text where the user
    // was typing, and the caret goes back to where {{cursor}} was, counting what the field shows.
    void aPickWithFillInsLeavesTheCaretAtItsMark() {
        Openbox openbox(m_env);
        QVERIFY2(openbox.start(), qPrintable(openbox.problem()));
        restartHiddenWith(QuickAccess::PasteAfterPickingKey, "True", true);

        // The other program's field of several lines, the caret after what is typed there.
        QPlainTextEdit receiver;
        receiver.setWindowTitle(QStringLiteral("Paste Receiver"));
        receiver.resize(480, 120);
        receiver.setPlainText(QStringLiteral("Order: "));
        receiver.moveCursor(QTextCursor::End);
        receiver.show();
        receiver.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Paste Receiver"), 20000);

        setClipboard("marker");
        pressKeys({XK_Control_L, XK_Alt_L, XK_v});
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Snipdock Quick Picker"), 10000);
        typeLetters(QStringLiteral("thanks"));
        pressKeys({XK_Return});
        QTRY_VERIFY_WITH_TIMEOUT(focusedTitle().startsWith(QStringLiteral("Fill In")), 10000);
        typeLetters(QStringLiteral("acme"));
        pressKeys({XK_Return});

        const QString expected = QStringLiteral("Order: ") + kThanksFilled;
        QTRY_COMPARE_WITH_TIMEOUT(receiver.toPlainText(), expected, 10000);
        QCOMPARE(clipboard(QStringLiteral("UTF8_STRING")), kThanksFilled.toUtf8());
        const int mark = int(QStringLiteral("Order: ").size() + kThanksBeforeCaret.size());
        QTRY_COMPARE_WITH_TIMEOUT(receiver.textCursor().position(), mark, 10000);
        QTest::qWait(300); // no key more arrives
        QCOMPARE(receiver.textCursor().position(), mark);
        QCOMPARE(receiver.toPlainText(), expected);
        // Typing goes on there.
        pressKeys({XK_x});
        QTRY_COMPARE_WITH_TIMEOUT(receiver.toPlainText(),
                                  QStringLiteral("Order: ") + kThanksBeforeCaret + u'x' +
                                      kThanksFilled.mid(kThanksBeforeCaret.size()),
                                  10000);
    }

    // The window the user was in closes while the picker is up: the pick is only copied, and the
    // window that gets the focus instead is never typed into; the user is told to press Ctrl+V.
    void aPickIsNotTypedIntoAnotherWindow() {
        Openbox openbox(m_env);
        QVERIFY2(openbox.start(), qPrintable(openbox.problem()));
        restartHiddenWith(QuickAccess::PasteAfterPickingKey, "True", true);

        QLineEdit bystander;
        bystander.setWindowTitle(QStringLiteral("Bystander"));
        bystander.resize(320, 40);
        bystander.show();
        bystander.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Bystander"), 20000);
        auto receiver = std::make_unique<QLineEdit>();
        receiver->setWindowTitle(QStringLiteral("Paste Receiver"));
        receiver->resize(320, 40);
        receiver->show();
        receiver->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Paste Receiver"), 20000);

        m_log.clear();
        pressKeys({XK_Control_L, XK_Alt_L, XK_v});
        QTRY_COMPARE_WITH_TIMEOUT(focusedTitle(), QStringLiteral("Snipdock Quick Picker"), 10000);
        receiver.reset();
        for (const KeySym key : {XK_l, XK_a, XK_t, XK_Return})
            pressKeys({key});
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(QStringLiteral("UTF8_STRING")), QByteArray("Latte"), 10000);
        QTest::qWait(800); // the paste would have come by now
        QCOMPARE(bystander.text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT((m_log += m_instance.readAll()).contains("Copied \u2014 press Ctrl+V"), 10000);
        QVERIFY2(m_log.contains("the window you were in has closed"), m_log.constData());
    }

    // Under a window manager (openbox, started here) and with no tray, --hidden starts minimized;
    // --show and --toggle bring it up and send it away. Last: it replaces the instance.
    void hiddenToggleAndShowUnderAWindowManager() {
        m_instance.terminate();
        QVERIFY(m_instance.waitForFinished(10000));
        Openbox openbox(m_env);
        QVERIFY2(openbox.start(), qPrintable(openbox.problem()));
        m_instance.start(QStringLiteral(SNIPDOCK_EXECUTABLE), {QStringLiteral("--hidden")});
        QVERIFY(m_instance.waitForStarted(10000));
        QVERIFY2(settlesIn("Iconic", 30000), windowManagerState().constData());
        // Another hidden start (a second autostart) leaves the running one where it is.
        QCOMPARE(snipdock({QStringLiteral("--hidden")}).exitCode, 0);
        QVERIFY2(settlesIn("Iconic", 3000), windowManagerState().constData());
        QCOMPARE(snipdock({QStringLiteral("--show")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowManagerState(), QByteArray("Normal"), 10000);
        QCOMPARE(snipdock({QStringLiteral("--toggle")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowManagerState(), QByteArray("Iconic"), 10000);
        QCOMPARE(snipdock({QStringLiteral("--toggle")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowManagerState(), QByteArray("Normal"), 10000);
        // A plain second start brings it forward.
        QCOMPARE(snipdock({QStringLiteral("--toggle")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowManagerState(), QByteArray("Iconic"), 10000);
        QCOMPARE(snipdock({}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowManagerState(), QByteArray("Normal"), 10000);
    }
};

int main(int argc, char** argv) {
    // The X server comes first: this process and the instances it starts all use it.
    if (!startXServer()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("DISPLAY", xServer->display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        QuickAccessTests tests;
        result = QTest::qExec(&tests, argc, argv);
    }
    xServer->process.terminate();
    xServer->process.waitForFinished(10000);
    delete xServer;
    return result;
}

#include "tst_quickaccess.moc"
