// A soak of the alerts and their buttons: many reminders of every kind, 30 simulated days of due
// checks on the scripted clock, and a scripted user who answers every alert at once with Snooze
// or Done on its pop-up. A plain model of the reminders says what must be due at every tick:
// each occurrence alerts exactly once, nothing is lost or doubled, and at the end copy.ini holds
// exactly the model's reminders. Memory is measured and reported.
//
// SNIPDOCK_SOAK_REMINDERS (default 120), SNIPDOCK_SOAK_DAYS (30), SNIPDOCK_SOAK_TICK_MINUTES (15)
// and SNIPDOCK_SOAK_SEED size a run; CI keeps the defaults, 1000 reminders is the full soak.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "alerts/AlertActionBar.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "app/ReminderAlertActions.h"
#include "platform/Guard.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <cstdio>

namespace {

const std::array<QString, 7> kWeekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

int envInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// One reminder as the model keeps it.
struct Model {
    enum class Kind { OneOff, Weekly, Monthly, Yearly };
    Kind kind = Kind::OneOff;
    QString text;
    QDateTime due;
    QStringList days; // weekly: the weekday list, the next one first

    QString tag() const {
        switch (kind) {
        case Kind::OneOff:
            return {};
        case Kind::Weekly:
            return "Daily~" + days.join('~') + '~';
        case Kind::Monthly:
            return QStringLiteral("Monthly~~");
        case Kind::Yearly:
            return QStringLiteral("Yearly~~");
        }
        return {};
    }
    QString line(const QString& name) const {
        return name + '=' + text + '~' + DateTimeText::defaultForm(due) + '~' + tag();
    }

    // Done: false when the reminder is gone. A recurring one moves on past every occurrence the
    // clock has reached, so one missed while the alert stood open is not alerted again at once.
    bool done(const QDateTime& now) {
        switch (kind) {
        case Kind::OneOff:
            return false;
        case Kind::Weekly: {
            // The next of the chosen weekdays; the list turns to start with it.
            const auto weekday = [](const QDate& date) { return kWeekdays.at(size_t(date.dayOfWeek() - 1)); };
            do {
                int i = 1;
                while (i < 7 && !days.contains(weekday(due.date().addDays(i))))
                    ++i;
                due = due.addDays(i);
            } while (due <= now);
            while (days.first() != weekday(due.date()))
                days.append(days.takeFirst());
            return true;
        }
        case Kind::Monthly:
        case Kind::Yearly: {
            // Counted from the old due, so the 31st stays the 31st where a month has one.
            const int unit = kind == Kind::Monthly ? 1 : 12;
            const QDateTime old = due;
            int k = 1;
            while ((due = old.addMonths(k * unit)) <= now)
                ++k;
            return true;
        }
        }
        return true;
    }
};

} // namespace

class AlertSoakTests : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        startFixture();
    }
    void cleanup() { endFixture(); }

    void everyOccurrenceAlertsExactlyOnce() {
        const int count = envInt("SNIPDOCK_SOAK_REMINDERS", 120);
        const int days = envInt("SNIPDOCK_SOAK_DAYS", 30);
        const int step = envInt("SNIPDOCK_SOAK_TICK_MINUTES", 15);
        const quint32 seed = quint32(envInt("SNIPDOCK_SOAK_SEED", 20260302));
        QRandomGenerator random(seed);
        const QDateTime start(QDate(2026, 3, 2), QTime(8, 0));
        m_platform->clock.set(start);

        // Reminders of every kind, some overdue at the start, the rest due within the run.
        QMap<QString, Model> model;
        QString text = QStringLiteral("[ShortcutItems]\r\n[Reminder]\r\n");
        for (int i = 0; i < count; ++i) {
            Model r;
            r.kind = Model::Kind(i % 4);
            r.text = QStringLiteral("Text %1").arg(i);
            r.due = start.addSecs(qint64(random.bounded(-2 * 24 * 60, days * 24 * 60)) * 60);
            if (r.kind == Model::Kind::Weekly) {
                for (const QString& day : kWeekdays)
                    if (random.bounded(3) == 0)
                        r.days << day;
                if (r.days.isEmpty())
                    r.days << kWeekdays.at(size_t(random.bounded(7)));
            }
            const QString name = QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
            text += r.line(name) + "\r\n";
            model.insert(name, r);
        }
        writeBytes(copyIni(), text.toUtf8());

        auto w = openWindow();
        w->Timer1->stop();
        const ReminderAlerts wired(*w, m_dir->path());
        AlertPresenter& presenter = wired.presenter();

        qint64 alerts = 0;
        qint64 snoozes = 0;
        qint64 dones = 0;
        long rssAfterFirstDay = -1;
        qsizetype windowsAfterFirstDay = -1;
        QElapsedTimer elapsed;
        elapsed.start();
        const int ticks = days * 24 * 60 / step;
        for (int t = 1; t <= ticks; ++t) {
            m_platform->clock.set(start.addSecs(qint64(t) * step * 60));
            const QDateTime now = m_platform->clock.now();
            guarded([&] { w->checkDue(); });

            QStringList expected;
            for (auto it = model.cbegin(); it != model.cend(); ++it)
                if (it->due <= now)
                    expected << it.key();
            QStringList announced;
            const QList<DesktopAlertPopup*> open = presenter.openAlerts();
            for (DesktopAlertPopup* popup : open)
                announced << popup->headerText();
            announced.sort();
            QCOMPARE(announced, expected);
            alerts += announced.size();

            // The user answers each alert on its pop-up.
            for (DesktopAlertPopup* popup : open) {
                const QString name = popup->headerText();
                auto* bar = qobject_cast<AlertActionBar*>(popup->actionRow());
                QVERIFY(bar != nullptr);
                Model& r = model[name];
                const int choice = int(random.bounded(10));
                if (choice < 3) {
                    const char* entries[] = {"snooze15Minutes", "snooze1Hour", "snooze1Day"};
                    bar->snoozeMenu()->findChild<QAction*>(QLatin1String(entries[choice]))->trigger();
                    r.due = choice == 0 ? now.addSecs(15 * 60LL) : choice == 1 ? now.addSecs(3600) : now.addDays(1);
                    ++snoozes;
                } else {
                    QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
                    if (bar->confirming())
                        QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
                    if (!r.done(now))
                        model.remove(name);
                    ++dones;
                }
                if (!m_platform->dialogs.records.isEmpty())
                    QFAIL(qPrintable(m_platform->dialogs.records.first().text));
            }
            // The fade-out is time's business: the pop-ups go now. Then the events a running
            // program would have handled by the next tick (paints, shows, deletions); left
            // queued they would pile up and read as growth.
            for (DesktopAlertPopup* popup : presenter.openAlerts())
                popup->closeNow();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (t == 24 * 60 / step) {
                rssAfterFirstDay = residentKiB();
                windowsAfterFirstDay = QApplication::topLevelWidgets().size();
            }
        }
        const long rssAtEnd = residentKiB();
        const qsizetype windowsAtEnd = QApplication::topLevelWidgets().size();

        QStringList lines;
        for (auto it = model.cbegin(); it != model.cend(); ++it)
            lines << it->line(it.key());
        QStringList stored = IniFile(copyIni()).sectionLines(QStringLiteral("Reminder"));
        stored.sort();
        QCOMPARE(stored, lines);
        QStringList listed = rows(w->Reminder);
        listed.sort();
        QCOMPARE(listed, model.keys());

        // Printed, not logged: the pop-ups' platform warnings may have used up the test's log.
        std::printf("soak: %d reminders, %d days, %d ticks, %lld alerts, %lld snoozes, %lld done; %lld ms; "
                    "RSS after day 1 %ld KiB, at the end %ld KiB (growth %ld KiB); windows %lld, then %lld\n",
                    count, days, ticks, alerts, snoozes, dones, elapsed.elapsed(), rssAfterFirstDay, rssAtEnd,
                    rssAtEnd - rssAfterFirstDay, qlonglong(windowsAfterFirstDay), qlonglong(windowsAtEnd));
        std::fflush(stdout);
        // Every pop-up and its buttons are gone once closed.
        QCOMPARE(windowsAtEnd, windowsAfterFirstDay);
        QVERIFY(alerts >= count);
        // No pop-up, menu or row stays behind: the memory after the first day carries the run.
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer keeps freed memory in quarantine, so the resident size says nothing there.)
        // A pop-up with its buttons and menu is tens of KiB: keeping even a tenth of each would
        // pass 2 MiB over a run's hundreds of alerts.
        QVERIFY2(rssAtEnd - rssAfterFirstDay < 2L * 1024, "memory grew by more than 2 MiB");
#endif
    }
};

QTEST_MAIN(AlertSoakTests)
#include "tst_alertsoak.moc"
