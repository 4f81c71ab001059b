// Prints the cost of one due-check tick with N reminders none of which is due, against the floor
// of parsing the same copy.ini once with IniFile. "tick_<N>" is a tick as the timer runs it: the
// file unchanged since the last tick, which the check tells by its state on disk without reading
// it, so the tick should stay far below the floor and not grow with N; "tick_<N>_first" the first
// tick of a run, which converts every due text; "tick_<N>_changed" a tick after the file changed
// (one reminder's text, as an edit or a snooze leaves it), which reads it and looks every reminder
// up again. The files are left alone for a moment first: one just written is read at every tick,
// as another write could leave it with the same times on disk.
#include "platform/Scripted.h"
#include "reminders/DueCheck.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"

#include "../BenchFigures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

class CountingTarget : public DueAlertTarget {
public:
    void setAlertHeader(const QString&) override { ++headers; }
    void clearAlertMessage() override { ++clears; }
    void setAlertMessage(const QString&) override { ++messages; }
    int headers = 0;
    int clears = 0;
    int messages = 0;
};

// A copy.ini with n reminders due in 2027 and later (the clock says 12/15/2026), in the layout the
// program writes: picker-form due texts, some recurring, texts of a realistic length.
QStringList writeCopyIni(const QString& path, int n) {
    QStringList names;
    QByteArray bytes = "[User]\nUsername=bench\nDate=12/15/2026\n[Placement]\nTop=127\nLeft=494\n"
                       "[Shortcut]\nCount=0\nDeleted=0\n[Reminder]\n";
    const QDateTime start(QDate(2027, 1, 1), QTime(8, 0));
    const char* tags[] = {"", "Daily~Monday~Friday~", "Monthly~~", "Yearly~~"};
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("Reminder %1").arg(i, 6, 10, QLatin1Char('0'));
        const QDateTime due = start.addSecs(qint64(i) * 3607);
        const QString due_text = DateTimeText::pickerForm(due.date(), due.time());
        bytes += name.toUtf8() + "=Call back about order " + QByteArray::number(i) +
                 " and check the invoice^second line~" + due_text.toUtf8() + "~" + tags[i % 4] + "\n";
        names.append(name);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return names;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ScopedPlatform platform;
    platform.clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.ini"));
    double perReminder1k = 0;
    for (const int n : {1000, 10000, 40000}) {
        const QStringList names = writeCopyIni(path, n);
        const QString changedPath = dir.filePath(QStringLiteral("changed.ini"));
        {
            QFile original(path);
            QFile changed(changedPath);
            if (!original.open(QIODevice::ReadOnly) || !changed.open(QIODevice::WriteOnly | QIODevice::Truncate))
                qFatal("cannot copy %s", qPrintable(path));
            const QByteArray bytes = original.readAll().replace("order 0 and", "order 0 or");
            if (changed.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(changedPath));
        }
        QThread::msleep(2100);
        const int runs = n >= 40000 ? 5 : 9;
        int keys = 0;
        { const IniFile warmUp(path); }
        const double floor = medianMs(runs, [&] {
            const IniFile ini(path);
            // One read: the file is parsed and the Reminder section looked through once.
            keys += ini.readString(QStringLiteral("Reminder"), names.last()).isEmpty() ? 0 : 1;
        });
        // A fuller floor: every entry of the section listed once, as any walk over all reminders needs.
        const double listing = medianMs(runs, [&] {
            const IniFile ini(path);
            keys += ini.sectionLines(QStringLiteral("Reminder")).size() == n ? 0 : 1000;
        });
        CountingTarget target;
        // The first tick of a run converts every due text; later ticks reuse the conversions.
        const double first = medianMs(runs, [&] {
            DueCheck fresh(target);
            fresh.tick(names, path);
        });
        DueCheck check(target);
        check.tick(names, path);
        const double tick = medianMs(runs, [&] { check.tick(names, path); });
        // Every tick of this one meets a file that differs from the last tick's.
        bool flip = false;
        const double changedTick = medianMs(runs, [&] {
            flip = !flip;
            check.tick(names, flip ? changedPath : path);
        });
        if (target.messages != 0 || platform.dialogs.records.size() != 0 || keys != runs)
            qFatal("the bench file is wrong: %d alerts, %d errors", target.messages,
                   int(platform.dialogs.records.size()));
        const QByteArray name = "tick_" + QByteArray::number(n / 1000) + "k";
        figure(name.constData(), tick, "ms", floor);
        figure((name + "_first").constData(), first, "ms", floor);
        figure((name + "_changed").constData(), changedTick, "ms", floor);
        figure((name + "_vs_listing").constData(), tick, "ms", listing);
        const double perReminder = tick * 1000.0 / n;
        if (n == 1000)
            perReminder1k = perReminder;
        else
            figure(("tick_us_per_reminder_" + QByteArray::number(n / 1000) + "k_vs_1k").constData(), perReminder, "us",
                   perReminder1k);
    }
    return 0;
}
