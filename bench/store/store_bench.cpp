// copy.ini at 1k, 10k and 40k shortcuts (and as many reminders): the store operations the
// program runs, against what merely reading (or atomically writing) the same bytes costs.
// Prints "figure <name> <value> <unit> floor <value> ratio <value>"; never fails on a time.
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile qsizetype g_sink = 0; // keeps results alive so the work is not optimised away

enum class Clock { Cpu, Wall };

qint64 nowNanos(Clock clock) {
    timespec ts{};
    clock_gettime(clock == Clock::Cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The fastest of several runs, in microseconds. The machine is shared, so reads are timed in
// this process's CPU time; writes in wall time, since waiting for the disk is part of them.
double bestMicros(Clock clock, int runs, const std::function<void()>& work) {
    std::vector<double> times;
    work(); // warm the page cache and the allocator
    for (int i = 0; i < runs; ++i) {
        const qint64 start = nowNanos(clock);
        work();
        times.push_back(static_cast<double>(nowNanos(clock) - start) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times.front();
}

void figure(const QString& name, double value, const char* unit, double floor) {
    std::printf("figure %s %.1f %s floor %.1f ratio %.2f\n", qPrintable(name), value, unit, floor, value / floor);
    std::fflush(stdout);
}

QByteArray buildFile(int count) {
    QStringList lines{
        "[User]",         "Username=bench", "Date=12/15/2026", "[Placement]", "Top=127",
        "Left=494",       "Width=905",      "Height=630",      "[Shortcut]",  QStringLiteral("Count=%1").arg(count),
        "[ShortcutItems]"};
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Shortcut number %1=").arg(i) +
                     ItemValue::composeShortcut(QStringLiteral("Stock answer %1\r\nwith a second line of text").arg(i));
    lines << QStringLiteral("[Reminder]");
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Reminder number %1=").arg(i) +
                     ItemValue::composeReminder(QStringLiteral("Call back customer %1").arg(i),
                                                QStringLiteral("%1/%2/2026 9:%3:00 AM")
                                                    .arg(i % 12 + 1)
                                                    .arg(i % 28 + 1)
                                                    .arg(i % 60, 2, 10, QLatin1Char('0')),
                                                i % 3 == 0 ? QStringLiteral("Daily~Monday~Friday") : QString());
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.ini"));
    double perItemAt1k = 0;

    {
        // Reading a due text, against building the same date-time from its known fields (which any
        // reading of the text ends with).
        QStringList texts;
        QList<QPair<QDate, QTime>> fields;
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        for (int i = 0; i < 1000; ++i) {
            const QDateTime due = start.addSecs(qint64(i) * 3607);
            texts << DateTimeText::pickerForm(due.date(), due.time());
            fields.append({due.date(), due.time()});
        }
        const double parse = bestMicros(Clock::Cpu, 11, [&] {
            qsizetype total = 0;
            for (const QString& text : std::as_const(texts))
                total += DateTimeText::parse(text).time().minute();
            g_sink = total;
        });
        const double build = bestMicros(Clock::Cpu, 11, [&] {
            qsizetype total = 0;
            for (const auto& [date, time] : std::as_const(fields))
                total += QDateTime(date, time).time().minute();
            g_sink = total;
        });
        figure("parse_due_text", parse / 1000, "us", build / 1000);
    }

    for (const int count : {1000, 10000, 40000}) {
        const QByteArray bytes = buildFile(count);
        writeFile(path, bytes);
        const int runs = count >= 40000 ? 7 : 11;
        const QString n = QString::number(count / 1000) + u'k';

        const double readFloor = bestMicros(Clock::Cpu, runs, [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            g_sink = file.readAll().split('\n').size();
        });

        const double open = bestMicros(Clock::Cpu, runs, [&] { g_sink = IniFile(path).lines().size(); });
        figure("open_parse_" + n, open, "us", readFloor);

        {
            // The same file as the Windows program wrote it: every text in its 8-bit code page, with
            // a euro sign and curly quotes in each line.
            const QByteArray legacy = QByteArray(bytes)
                                          .replace("Stock answer", "\x80 \x93"
                                                                   "answer\x94")
                                          .replace("Call back", "Call \x96 back");
            const QString legacyPath = dir.filePath(QStringLiteral("legacy.ini"));
            writeFile(legacyPath, legacy);
            const double legacyFloor = bestMicros(Clock::Cpu, runs, [&] {
                QFile file(legacyPath);
                if (!file.open(QIODevice::ReadOnly))
                    return;
                g_sink = file.readAll().split('\n').size();
            });
            const double legacyOpen =
                bestMicros(Clock::Cpu, runs, [&] { g_sink = IniFile(legacyPath).lines().size(); });
            figure("open_parse_codepage_" + n, legacyOpen, "us", legacyFloor);
        }

        const double list = bestMicros(Clock::Cpu, runs, [&] {
            const IniFile ini(path);
            g_sink = ini.sectionLines(QStringLiteral("ShortcutItems")).size() +
                     ini.sectionLines(QStringLiteral("Reminder")).size();
        });
        figure("list_sections_" + n, list, "us", readFloor);

        // What the due check does: open, list the reminders and read each one's value.
        const double readAll = bestMicros(Clock::Cpu, runs, [&] {
            const IniFile ini(path);
            qsizetype total = 0;
            for (const QString& key : ini.sectionKeys(QStringLiteral("Reminder")))
                total += ini.readString(QStringLiteral("Reminder"), key).size();
            g_sink = total;
        });
        figure("read_reminders_" + n, readAll, "us", readFloor);
        const double perItem = readAll * 1000.0 / count;
        if (count == 1000)
            perItemAt1k = perItem;
        figure("read_reminders_per_item_" + n, perItem, "ns", perItemAt1k);

        // The floor and the write take turns, so that both meet the same disk and the same load.
        const QString target = dir.filePath(QStringLiteral("floor.ini"));
        int round = 0;
        double writeFloor = 1e300;
        double write = 1e300;
        for (int i = 0; i < 9; ++i) {
            writeFloor =
                std::min(writeFloor, bestMicros(Clock::Wall, 1, [&] {
                             QSaveFile file(target);
                             file.setDirectWriteFallback(false);
                             if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
                                 g_sink = file.commit();
                         }));
            write = std::min(
                write, bestMicros(Clock::Wall, 1, [&] {
                    IniFile ini(path);
                    ini.writeString(
                        QStringLiteral("Reminder"), QStringLiteral("Reminder number %1").arg(count / 2),
                        QStringLiteral("Moved~1/5/2026 9:%1:00 AM~").arg(++round % 60, 2, 10, QLatin1Char('0')));
                }));
        }
        figure("write_one_key_" + n, write, "us", writeFloor);
    }
    return 0;
}
