// What a user of the real window feels at 1k, 10k and 40k shortcuts plus as many reminders: the
// main window offscreen, as the program composes it (the due check, the folder watch, quick access),
// over a copy.ini of realistic names and texts.
//
// Each figure is a time from an event the user makes (a key, a click, a Save) to the event loop
// being idle again, that is, to the first wait of the loop that lasts (kQuietMs) once the work the
// event started, its layout and its paint are done. Every size runs in a process of its own, the
// given number of rounds (5 by default); a figure is the median over the rounds of each round's
// median. The floor of a figure is the same figure at 1k in the same run; a figure with a goal
// prints a second line against it. The growth exponent of each figure, ln(f40k / f1k) / ln 40,
// prints against 1 (linear growth).
//
//   window_bench [rounds] [idle seconds]    (idle CPU is measured in the first round only;
//                                            0 seconds leaves it out; 60 by default)
//
// The clock is scripted (nothing is due); the machine may be shared: wall times, medians.

#include "BenchCopyIni.h"

#include "app/MainWindow.h"
#include "app/QuickAccess.h"
#include "platform/Scripted.h"
#include "reminders/DueCheck.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kQuietMs = 60;

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

const double g_mainEntered = monotonicMs();

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long residentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop until it has waited kQuietMs without anything to do; returns when that
// wait began (monotonic ms): the moment the loop went idle.
double untilIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    double lastBlock = monotonicMs();
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setTimerType(Qt::PreciseTimer);
    quiet.setInterval(kQuietMs);
    QObject::connect(&quiet, &QTimer::timeout, &loop, [&] {
        if (monotonicMs() - lastBlock >= kQuietMs - 1)
            loop.quit();
        else
            quiet.start();
    });
    const QMetaObject::Connection blocking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            lastBlock = monotonicMs();
            quiet.start();
        });
    quiet.start();
    loop.exec();
    QObject::disconnect(blocking);
    return lastBlock;
}

// How long the event loop is busy with what `act` starts (act's own run included).
template <typename Act> double timed(Act&& act) {
    untilIdle();
    const double start = monotonicMs();
    act();
    return untilIdle() - start;
}

class CountingTarget : public DueAlertTarget {
public:
    void setAlertHeader(const QString&) override {}
    void clearAlertMessage() override {}
    void setAlertMessage(const QString&) override { ++messages; }
    int messages = 0;
};

// Waits for the first paint of both lists after the window loaded copy.ini.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* shortcuts, QWidget* reminders)
        : m_shortcuts(shortcuts) {
        shortcuts->installEventFilter(this);
        reminders->installEventFilter(this);
    }
    bool loaded = false;
    bool painted() const { return m_shortcutsPainted && m_remindersPainted; }
    double paintedAt = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && loaded) {
            (watched == m_shortcuts ? m_shortcutsPainted : m_remindersPainted) = true;
            if (painted() && paintedAt == 0)
                paintedAt = monotonicMs();
        }
        return false;
    }

private:
    QWidget* m_shortcuts;
    bool m_shortcutsPainted = false;
    bool m_remindersPainted = false;
};

template <typename T> T* named(QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no %s in the window", name);
    return found;
}

void measure(const char* name, double value) {
    std::printf("measure %s %.3f\n", name, value);
    std::fflush(stdout);
}

int child(int argc, char* argv[], int idleSeconds) {
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0); // no blinking caret waking the loop
    ScopedPlatform platform;
    platform.clock.set(BenchCopyIni::clockNow());

    MainWindow window;
    CountingTarget target;
    window.setAlertPresenter(&target);
    window.enableFolderSync();
    QuickAccess quickAccess(window);
    auto* shortcuts = named<QAbstractItemView>(window, "Shortcut");
    auto* reminders = named<QAbstractItemView>(window, "Reminder");
    auto* search = named<QLineEdit>(window, "SearchField");
    PaintWatch watch(shortcuts->viewport(), reminders->viewport());
    QObject::connect(&window, &MainWindow::loaded, &window, [&watch] { watch.loaded = true; });
    window.show();
    window.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!watch.painted())
        qFatal("the lists were never painted");
    measure("start_to_painted", watch.paintedAt - g_mainEntered);
    untilIdle();
    if (shortcuts->model()->rowCount() == 0 || reminders->model()->rowCount() == 0)
        qFatal("the lists did not load (%d shortcuts, %d reminders)", shortcuts->model()->rowCount(),
               reminders->model()->rowCount());
    measure("rss_loaded", double(residentKib()));

    // Keys into the search field: words of the texts, a name's start, a miss; each query
    // cleared with Escape, which shows every row again.
    const QStringList queries = {QStringLiteral("invoice"), QStringLiteral("anna ber"), QStringLiteral("ship"),
                                 QStringLiteral("zqx"),     QStringLiteral("re"),       QStringLiteral("follow up"),
                                 QStringLiteral("tax"),     QStringLiteral("order"),    QStringLiteral("deliv"),
                                 QStringLiteral("peter"),   QStringLiteral("hours"),    QStringLiteral("welcome")};
    // The clear button fades in and out over 160 ms of animation frames at any size: without it
    // the time of a key is the work the key starts.
    search->setClearButtonEnabled(false);
    search->setFocus();
    const auto key = [&](QChar c) { return timed([&] { QTest::keyClick(search, c.toLatin1()); }); };
    const auto escape = [&] { return timed([&] { QTest::keyClick(search, Qt::Key_Escape); }); };
    measure("first_key", key(u'i'));
    escape();
    std::vector<double> keys;
    for (int round = 0; keys.size() < 90; ++round) {
        for (const QString& query : queries) {
            for (const QChar c : query)
                keys.push_back(key(c));
            keys.push_back(escape());
        }
    }
    measure("key", median(keys));

    // Choosing rows: a click on one of the first rows, then Down in the list.
    std::vector<double> clicks, downs;
    for (int i = 0; i < 9; ++i) {
        QAbstractItemView* list = i % 2 == 0 ? shortcuts : reminders;
        const QModelIndex row = list->model()->index(i, 0);
        const QPoint at = list->visualRect(row).center();
        clicks.push_back(timed([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); }));
        downs.push_back(timed([&] { QTest::keyClick(list, Qt::Key_Down); }));
    }
    measure("choose_row", median(clicks));
    measure("down", median(downs));

    // Closing with no Save since the start (the window is shown again for what follows).
    measure("close_unsaved", timed([&] { window.close(); }));
    window.show();
    window.activateWindow();
    untilIdle();

    // Ten Saves of one shortcut's text.
    auto* edit = named<QAbstractButton>(window, "EditButton");
    auto* save = named<QAbstractButton>(window, "SaveButton");
    auto* text = named<QTextEdit>(window, "CopyText");
    std::vector<double> saves;
    for (int i = 0; i < 10; ++i) {
        const QModelIndex row = shortcuts->model()->index(i % 5, 0);
        QTest::mouseClick(shortcuts->viewport(), Qt::LeftButton, {}, shortcuts->visualRect(row).center());
        untilIdle();
        edit->click();
        untilIdle();
        QTextCursor cursor = text->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" Saved %1.").arg(i));
        text->setTextCursor(cursor);
        const double took = timed([&] { save->click(); });
        if (i == 0)
            measure("first_save", took);
        else
            saves.push_back(took);
    }
    measure("save", median(saves));
    measure("rss_after_saves", double(residentKib()));
    search->setFocus();
    measure("first_key_after_save", key(u'o'));
    escape();

    // The command line's requests, served as the instance socket serves them, and the picker.
    const auto request = [&](const QJsonObject& body) {
        return timed([&] { quickAccess.serve(QJsonDocument(body).toJson(QJsonDocument::Compact)); });
    };
    const QString someName = shortcuts->model()->index(3, 0).data().toString();
    std::vector<double> lists, copies, picks;
    for (int i = 0; i < 5; ++i) {
        lists.push_back(request({{QStringLiteral("command"), QStringLiteral("list")}}));
        copies.push_back(
            request({{QStringLiteral("command"), QStringLiteral("copy")}, {QStringLiteral("name"), someName}}));
        picks.push_back(timed([&] { quickAccess.openPicker(); }));
        // The picker is a window of its own.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("QuickPicker"))
                top->hide();
        untilIdle();
    }
    measure("request_list", median(lists));
    measure("request_copy", median(copies));
    measure("open_picker", median(picks));

    if (idleSeconds > 0) {
        window.activateWindow();
        untilIdle();
        const double cpuBefore = processCpuMs();
        QEventLoop idle;
        QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
        measure("idle_cpu_per_minute", (processCpuMs() - cpuBefore) * 60.0 / idleSeconds);
    }
    measure("close_after_saves", timed([&] { window.close(); }));
    if (target.messages != 0)
        qFatal("a reminder was due: the bench file is wrong");
    return 0;
}

struct Metric {
    const char* name;
    const char* unit;
    double goal; // 0: none
};

const Metric kMetrics[] = {
    {"start_to_painted", "ms", 0},
    {"first_key", "ms", 16},
    {"key", "ms", 16},
    {"choose_row", "ms", 16},
    {"down", "ms", 16},
    {"close_unsaved", "ms", 50},
    {"first_save", "ms", 50},
    {"save", "ms", 50},
    {"first_key_after_save", "ms", 16},
    {"request_list", "ms", 0},
    {"request_copy", "ms", 0},
    {"open_picker", "ms", 16},
    {"idle_cpu_per_minute", "ms", 0},
    {"close_after_saves", "ms", 50},
    {"rss_loaded", "KiB", 0},
    {"rss_after_saves", "KiB", 0},
};

// One child run of n thousand items of each kind on a fresh copy of the file; its measures.
QMap<QString, double> runChild(const QString& self, const QString& original, int thousands, int idleSeconds) {
    QTemporaryDir folder;
    QTemporaryDir state;
    if (!folder.isValid() || !state.isValid() || !QFile::copy(original, folder.filePath(QStringLiteral("copy.ini"))))
        qFatal("cannot set up the data folder");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNIPDOCK_APPDIR"), folder.path());
    environment.insert(QStringLiteral("SNIPDOCK_STATE_DIR"), state.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), state.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(self, {QStringLiteral("--child"), QString::number(thousands), QString::number(idleSeconds)});
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0)
        qFatal("the %dk run failed", thousands);
    QMap<QString, double> measures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "measure")
            measures.insert(QString::fromLatin1(words.at(1)), words.at(2).toDouble());
    }
    return measures;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, std::atoi(argv[3]));
    // The bench file alone, to look at or to time the program with by hand.
    if (argc >= 4 && qstrcmp(argv[1], "--write") == 0) {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        QCoreApplication app(argc, argv);
        return BenchCopyIni::write(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2])) ? 0 : 1;
    }

    // The children read the file in the same regional setting as it was written in.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir files;
    const int sizes[] = {1, 10, 40};
    QMap<int, QMap<QString, double>> bySize; // medians over the rounds
    for (const int thousands : sizes) {
        const QString original = files.filePath(QStringLiteral("copy-%1k.ini").arg(thousands));
        if (!BenchCopyIni::write(original, thousands * 1000))
            qFatal("cannot write the bench file");
        QMap<QString, std::vector<double>> runs;
        for (int round = 0; round < rounds; ++round) {
            const QMap<QString, double> measures = runChild(self, original, thousands, round == 0 ? idleSeconds : 0);
            for (auto it = measures.cbegin(); it != measures.cend(); ++it)
                runs[it.key()].push_back(it.value());
        }
        for (auto it = runs.cbegin(); it != runs.cend(); ++it)
            bySize[thousands].insert(it.key(), median(it.value()));
    }
    for (const Metric& metric : kMetrics) {
        const QString name = QString::fromLatin1(metric.name);
        if (!bySize[1].contains(name))
            continue;
        const double base = bySize[1].value(name);
        for (const int thousands : sizes) {
            const double value = bySize[thousands].value(name);
            const QByteArray line = QByteArray("window_") + metric.name + '_' + QByteArray::number(thousands) + 'k';
            std::printf("figure %s %.3f %s floor %.3f ratio %.2f\n", line.constData(), value, metric.unit, base,
                        base > 0 ? value / base : 0.0);
            if (metric.goal > 0 && thousands == 40)
                std::printf("figure %s_vs_goal %.3f %s floor %.3f ratio %.2f\n", line.constData(), value, metric.unit,
                            metric.goal, value / metric.goal);
        }
        const double at40 = bySize[40].value(name);
        const double exponent = base > 0 && at40 > 0 ? std::log(at40 / base) / std::log(40.0) : 0.0;
        std::printf("figure window_%s_exponent %.3f power floor 1.000 ratio %.2f\n", metric.name, exponent, exponent);
    }
    std::fflush(stdout);
    return 0;
}
