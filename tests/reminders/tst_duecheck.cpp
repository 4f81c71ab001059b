// The due check run against the real alert presenter (offscreen), with a fixed clock.
#include "RecordingTarget.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "platform/Scripted.h"
#include "reminders/DueCheck.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

struct Alert {
    QString header;
    QString message;
    QString note;
};

// A presenter in a temporary data directory, with the seams scripted.
struct Fixture {
    Fixture()
        : presenter(dir.path())
        , check(presenter) {}

    QString iniPath() const { return dir.filePath(QStringLiteral("copy.ini")); }
    void writeIni(const QStringList& reminderLines, const QByteArray& head = "[User]\nUsername=tester\n") const {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes = head + "[Reminder]\n";
        for (const QString& line : reminderLines)
            bytes += line.toUtf8() + '\n';
        QVERIFY(file.write(bytes) == bytes.size());
    }
    QList<Alert> alerts() const {
        QList<Alert> result;
        for (DesktopAlertPopup* popup : presenter.openAlerts())
            result.append({popup->headerText(), popup->messageText(), popup->noteText()});
        return result;
    }
    QString messageBox() const { return presenter.findChild<QLineEdit*>(QStringLiteral("edMessage"))->text(); }

    // The order of these members matters. The scripted seams are in place before the presenter is
    // built, the presenter needs the directory's path, and the check needs the presenter.
    // Destruction runs the other way round.
    ScopedPlatform platform;
    QTemporaryDir dir;
    AlertPresenter presenter;
    DueCheck check;
};

// An error box that is still open when the next tick comes: showError runs a tick inside itself.
class ReentrantDialogs : public ScriptedDialogs {
public:
    std::function<void()> duringError;
    void showError(const QString& text) override {
        // Recorded before the nested call, so the outer error comes first in errors().
        ScriptedDialogs::showError(text);
        if (duringError) {
            // The callback is taken out of the member before it runs. An error reported by the
            // nested tick then finds none and cannot start another tick inside itself.
            auto nested = std::exchange(duringError, nullptr);
            nested();
        }
    }
};

} // namespace

class TestDueCheck : public QObject {
    Q_OBJECT

    // A tick of the kept check announces what a fresh check that reads the file announces.
    static bool tickedAsFresh(DueCheck& kept, RecordingTarget& keptTarget, const QStringList& list,
                              const QString& path) {
        keptTarget.alerts.clear();
        RecordingTarget freshTarget;
        DueCheck fresh(freshTarget);
        const QStringList expected = fresh.tick(list, path);
        [&] {
            QCOMPARE(kept.tick(list, path), expected);
            QCOMPARE(keptTarget.alerts, freshTarget.alerts);
        }();
        return !QTest::currentTestFailed();
    }

private slots:
    // The due texts below are written month/day/year. A test that switches the locale has to
    // switch it back to this one for those after it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dueTime_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("announced");
        // The fixed clock says 3/2/2026 9:00:00 AM.
        QTest::newRow("exactly now") << "3/2/2026 9:00:00 AM" << true;
        // Together with the row above this fixes the boundary: due at the very second of the clock
        // is announced, one second ahead is not.
        QTest::newRow("one second later") << "3/2/2026 9:00:01 AM" << false;
        QTest::newRow("a day ago") << "3/1/2026 9:00:00 AM" << true;
        // A 24-hour time without AM or PM has to be readable under the US setting too; 00:00 is
        // nine hours before the clock.
        QTest::newRow("date only, today") << "3/2/2026 00:00" << true;
        QTest::newRow("date only, tomorrow") << "3/3/2026 00:00" << false;
        QTest::newRow("short time, a minute ago") << "3/2/2026 8:59 AM" << true;
    }
    void dueTime() {
        QFETCH(QString, due);
        QFETCH(bool, announced);
        // A new fixture for each row, so the counts of alerts and sounds start at zero.
        Fixture f;
        f.writeIni({QStringLiteral("Call Bob=Ring him back~%1~").arg(due)});
        // tick returns the names it announced. For the first row the file holds "Call Bob=Ring him
        // back~3/2/2026 9:00:00 AM~", and the part before the first ~ becomes the message.
        const QStringList names = f.check.tick({QStringLiteral("Call Bob")}, f.iniPath());
        QCOMPARE(names.isEmpty(), !announced);
        QCOMPARE(f.alerts().size(), announced ? 1 : 0);
        if (announced) {
            QCOMPARE(f.alerts().at(0).header, QStringLiteral("Call Bob"));
            QCOMPARE(f.alerts().at(0).message, QStringLiteral("Ring him back"));
            QCOMPARE(f.platform.sound.played, QStringList{QStringLiteral("dialog-warning")});
        }
        QVERIFY(f.messageBox().isEmpty());
        QVERIFY(f.platform.dialogs.errors().isEmpty());
    }

    void severalDueRemindersInListOrder() {
        Fixture f;
        // The same text twice, a recurring one, one not yet due and one with an encoded line break.
        f.writeIni({QStringLiteral("alpha=Same text~3/1/2026 8:00:00 AM~"),
                    QStringLiteral("beta=Same text~3/2/2026 9:00:00 AM~Daily~Monday~"),
                    QStringLiteral("gamma=Later~3/2/2026 10:00:00 AM~"),
                    QStringLiteral("delta=Line one^Line two~3/2/2026 7:00:00 AM~Monthly~~")});
        // The list order decides, not the file order.
        const QStringList list{QStringLiteral("delta"), QStringLiteral("beta"), QStringLiteral("gamma"),
                               QStringLiteral("alpha")};
        // gamma is due at 10:00, an hour after the clock, and drops out without disturbing the
        // order of the others. beta and alpha share one text and still get an alert each.
        QCOMPARE(f.check.tick(list, f.iniPath()),
                 (QStringList{QStringLiteral("delta"), QStringLiteral("beta"), QStringLiteral("alpha")}));
        const QList<Alert> alerts = f.alerts();
        QCOMPARE(alerts.size(), 3);
        QCOMPARE(alerts.at(0).header, QStringLiteral("delta"));
        // The ^ in the stored text stands for a line break.
        QCOMPARE(alerts.at(0).message, QStringLiteral("Line one\nLine two"));
        QCOMPARE(alerts.at(1).header, QStringLiteral("beta"));
        QCOMPARE(alerts.at(1).message, QStringLiteral("Same text"));
        QCOMPARE(alerts.at(2).header, QStringLiteral("alpha"));
        QCOMPARE(alerts.at(2).message, QStringLiteral("Same text"));
        // One sound for each alert, even when one tick raises several.
        QCOMPARE(f.platform.sound.played.size(), 3);
        QVERIFY(f.messageBox().isEmpty());
    }

    void announcedAgainEveryTickUntilMovedOn() {
        Fixture f;
        f.writeIni({QStringLiteral("Stand up=Stretch~3/2/2026 9:00:00 AM~")});
        const QStringList list{QStringLiteral("Stand up")};
        // Announcing leaves no mark: the reminder stays due, and the next tick opens a second
        // popup beside the first.
        QCOMPARE(f.check.tick(list, f.iniPath()).size(), 1);
        f.platform.clock.advanceSecs(10);
        QCOMPARE(f.check.tick(list, f.iniPath()).size(), 1);
        QCOMPARE(f.alerts().size(), 2);
        // Snoozed: the stored due time is in the future now.
        f.writeIni({QStringLiteral("Stand up=Stretch~3/2/2026 9:15:10 AM~")});
        f.platform.clock.advanceSecs(10);
        // The clock now says 9:00:20, still short of the stored 9:15:10.
        QVERIFY(f.check.tick(list, f.iniPath()).isEmpty());
        QCOMPARE(f.alerts().size(), 2);
    }

    // Each tick reads the file as it is now: entries moved in the list, values changed, swapped
    // between names or back to an earlier one, and long texts rewritten many times over.
    void laterTicksFollowChangesToListAndFile() {
        Fixture f;
        const QString past = QStringLiteral("3/2/2026 8:00:00 AM");
        const QString future = QStringLiteral("3/3/2026 8:00:00 AM");
        auto line = [](const QString& name, const QString& text, const QString& due) {
            return name + u'=' + text + u'~' + due + u'~';
        };
        struct Step {
            QStringList lines;
            QStringList list;
            QStringList announced;
        };
        const QList<Step> steps{
            {{line("a", "A", past), line("b", "B", future)}, {"a", "b"}, {"a"}},
            // The same values at other list positions.
            {{line("a", "A", past), line("b", "B", future)}, {"b", "a"}, {"a"}},
            // The two values swapped between the names.
            {{line("a", "B", future), line("b", "A", past)}, {"b", "a"}, {"b"}},
            // A name put in front shifts every position.
            {{line("c", "C", past), line("a", "B", future), line("b", "A", past)}, {"c", "b", "a"}, {"c", "b"}},
            // Back to a value seen two ticks ago.
            {{line("a", "A", past), line("b", "B", future)}, {"a", "b"}, {"a"}},
            // Gone from the file, still in the list.
            {{line("b", "B", past)}, {"a", "b"}, {"b"}},
        };
        for (const Step& step : steps) {
            f.writeIni(step.lines);
            QCOMPARE(f.check.tick(step.list, f.iniPath()), step.announced);
        }
        // Nothing changed but the time: what has come due since is announced.
        const QStringList list{"a", "missing", "b"};
        f.writeIni({line("a", "A", future), line("b", "B", past)});
        QCOMPARE(f.check.tick(list, f.iniPath()), QStringList{"b"});
        QCOMPARE(f.check.tick(list, f.iniPath()), QStringList{"b"});
        f.platform.clock.advanceSecs(qint64{24} * 3600);
        QCOMPARE(f.check.tick(list, f.iniPath()), (QStringList{"a", "b"}));
        f.platform.clock.advanceSecs(qint64{-24} * 3600);
        // Long texts rewritten tick after tick: every tick sees the latest due time.
        const QString text(5000, u'x');
        for (int round = 0; round < 12; ++round) {
            const QString due = round % 3 == 0 ? past : future;
            f.writeIni({line("long", text + QString::number(round), due), line("short", "S", past)});
            const QStringList expected = round % 3 == 0 ? QStringList{"long", "short"} : QStringList{"short"};
            QCOMPARE(f.check.tick({"long", "short"}, f.iniPath()), expected);
        }
        QVERIFY(f.platform.dialogs.errors().isEmpty());
    }

    // The reminders in these rows are a day overdue, so the time is not what keeps them quiet: the
    // text is empty, the listed name has no entry, or the entry is not in the list.
    void nothingToAnnounce_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty text") << QStringList{QStringLiteral("quiet=~3/1/2026 9:00:00 AM~")}
                                    << QStringList{QStringLiteral("quiet")};
        QTest::newRow("key missing") << QStringList{QStringLiteral("other=Text~3/1/2026 9:00:00 AM~")}
                                     << QStringList{QStringLiteral("gone")};
        QTest::newRow("only in the file")
            << QStringList{QStringLiteral("hidden=Text~3/1/2026 9:00:00 AM~")} << QStringList{};
    }
    void nothingToAnnounce() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, list);
        Fixture f;
        f.writeIni(lines);
        f.check.tick(list, f.iniPath());
        QVERIFY(f.alerts().isEmpty());
        QVERIFY(f.platform.sound.played.isEmpty());
        QVERIFY(f.platform.dialogs.errors().isEmpty());
        QVERIFY(f.messageBox().isEmpty());
    }

    void tickOnlyClearsMessageWithoutFile() {
        Fixture f;
        f.presenter.setAlertMessage(QStringLiteral("typed by hand"));
        // Counted after the message was set by hand, so an alert opened by that call is not put
        // down to the tick.
        const int before = static_cast<int>(f.alerts().size());
        QVERIFY(f.check.tick({QStringLiteral("anything")}, f.iniPath()).isEmpty());
        QCOMPARE(static_cast<int>(f.alerts().size()), before);
        QVERIFY(f.messageBox().isEmpty());
        // A tick without a file must not create one.
        QVERIFY(!QFile::exists(f.iniPath()));
        QVERIFY(f.platform.dialogs.errors().isEmpty());
    }

    void unreadableDueTextIsReportedOnceAndTheTickGoesOn() {
        Fixture f;
        f.writeIni({QStringLiteral("broken=Text~next tuesday~"), QStringLiteral("fine=Due now~3/2/2026 9:00:00 AM~")});
        const QStringList list{QStringLiteral("broken"), QStringLiteral("fine")};
        const QString error = QStringLiteral("'next tuesday' is not a valid date and time");

        // The unreadable entry comes first in the list, which shows that it does not stop the ones
        // behind it.
        QCOMPARE(f.check.tick(list, f.iniPath()), QStringList{QStringLiteral("fine")});
        QCOMPARE(f.platform.dialogs.errors(), QStringList{error});
        QVERIFY(f.messageBox().isEmpty());

        // Same file: announced again, not reported again.
        QCOMPARE(f.check.tick(list, f.iniPath()), QStringList{QStringLiteral("fine")});
        QCOMPARE(f.platform.dialogs.errors().size(), 1);

        // A changed file is looked at afresh.
        f.writeIni(
            {QStringLiteral("broken=Text changed~next tuesday~"), QStringLiteral("fine=Due now~3/2/2026 9:00:00 AM~")});
        // The first tick after the change reports the error again and the second stays quiet,
        // which makes two reports in all.
        f.check.tick(list, f.iniPath());
        f.check.tick(list, f.iniPath());
        QCOMPARE(f.platform.dialogs.errors(), (QStringList{error, error}));
    }

    void errorBoxStillOpenAtTheNextTick() {
        // Declared before the fixture so that it outlives it, as the platform still points to
        // these dialogs while the fixture is in use.
        ReentrantDialogs dialogs;
        Fixture f;
        // Comes after the fixture is built, because its ScopedPlatform puts its own dialogs in
        // place.
        Platform::install(&dialogs, nullptr, nullptr, nullptr);
        f.writeIni({QStringLiteral("broken=Text~13/45/2026~"), QStringLiteral("fine=Due now~3/2/2026 9:00:00 AM~")});
        const QStringList list{QStringLiteral("broken"), QStringLiteral("fine")};
        QStringList nested;
        dialogs.duringError = [&] { nested = f.check.tick(list, f.iniPath()); };

        // The outer tick meets "broken" and opens the box, the nested tick runs inside it and
        // announces "fine", and then the outer tick goes on and announces "fine" as well. That
        // makes two alerts but one error.
        QCOMPARE(f.check.tick(list, f.iniPath()), QStringList{QStringLiteral("fine")});
        // The tick that came while the box was open still announced, but did not report again.
        QCOMPARE(nested, QStringList{QStringLiteral("fine")});
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("'13/45/2026' is not a valid date and time")});
        QCOMPARE(f.alerts().size(), 2);
        QVERIFY(f.messageBox().isEmpty());
    }

    void dueTextsFollowTheRegionalSetting() {
        Fixture f;
        // A day past 12/14, so the reminder is due whenever its text can be read.
        f.platform.clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        f.writeIni({QStringLiteral("Invoice=Pay it~12/14/2026 3:45:00 PM~")});
        const QStringList list{QStringLiteral("Invoice")};
        QCOMPARE(f.check.tick(list, f.iniPath()), list);
        // The same text under a day.month.year setting has no month 14.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The result is stored and checked after the locale is put back, so a failing check does
        // not leave the German setting to later tests.
        const QStringList announced = f.check.tick(list, f.iniPath());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(announced.isEmpty());
        QCOMPARE(f.platform.dialogs.errors(),
                 QStringList{QStringLiteral("'12/14/2026 3:45:00 PM' is not a valid date and time")});
        // The file did not change in between, so a reading made under one setting must not be kept
        // under another.
        QCOMPARE(f.check.tick(list, f.iniPath()), list);
    }

    // A file that records its format reads the same under every regional setting. A due text
    // written in the user's setting instead (by the original program on this machine) is read so,
    // and said so once for the run.
    void dueTextsInTheFilesFormat() {
        Fixture f; // 3/2/2026 9:00:00 AM
        const QByteArray head = "[Snipdock]\nDueFormat=M/d/yyyy h:mm:ss AP\nDueLocale=en_US\n";
        const QStringList lines{QStringLiteral("Invoice=Pay it~3/2/2026 9:00:00 AM~"),
                                QStringLiteral("Later=Not yet~3/2/2026 9:00:01 AM~"),
                                QStringLiteral("German=Hallo~02.03.2026 08:00:00~")};
        f.writeIni(lines, head);
        const QStringList list{QStringLiteral("German"), QStringLiteral("Invoice"), QStringLiteral("Later")};
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QStringList first = f.check.tick(list, f.iniPath());
        const QStringList second = f.check.tick(list, f.iniPath());
        f.writeIni(lines + QStringList{QStringLiteral("Other=Text~3/3/2026 9:00:00 AM~")}, head);
        const QStringList afterAChange = f.check.tick(list, f.iniPath());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        const QStringList expected{QStringLiteral("German"), QStringLiteral("Invoice")};
        QCOMPARE(first, expected);
        QCOMPARE(second, expected);
        QCOMPARE(afterAChange, expected);
        QVERIFY(f.platform.dialogs.errors().isEmpty());
        QCOMPARE(f.platform.dialogs.messages(),
                 QStringList{QStringLiteral(
                     "These due dates in copy.ini are not written in the file's date format (M/d/yyyy h:mm:ss AP) "
                     "and were read in your regional format (dd.MM.yyyy HH:mm:ss) instead:\nGerman: 02.03.2026 "
                     "08:00:00\nSaving such a reminder writes its due in the file's format.")});
    }

    // A reminder that fell due while the program was not running, or while the machine slept,
    // alerts once per tick like any other however many of its periods went by, and says since
    // when it is due; one that falls due while the check watches says nothing more.
    void missedWhileAwaySaysSinceWhen() {
        Fixture f; // watching from Monday 3/2/2026 9:00:00 AM
        f.writeIni({QStringLiteral("Standup=Stand up~2/9/2026 9:00:00 AM~Daily~Monday~Friday~"),
                    QStringLiteral("Soon=Tea~3/2/2026 9:00:05 AM~")});
        const QStringList list{QStringLiteral("Soon"), QStringLiteral("Standup")};
        f.platform.clock.advanceSecs(10);
        QCOMPARE(f.check.tick(list, f.iniPath()), list);
        QList<Alert> alerts = f.alerts();
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.at(0).note, QString());
        QCOMPARE(alerts.at(1).header, QStringLiteral("Standup"));
        QCOMPARE(alerts.at(1).message, QStringLiteral("Stand up"));
        QCOMPARE(alerts.at(1).note, QStringLiteral("due since Mon 9 Feb, 9:00 AM"));

        // Announced again, it still says so.
        f.platform.clock.advanceSecs(10);
        QCOMPARE(f.check.tick(list, f.iniPath()), list);
        QCOMPARE(f.alerts().constLast().note, QStringLiteral("due since Mon 9 Feb, 9:00 AM"));

        // Snoozed, it is no longer the reminder that was missed.
        f.writeIni({QStringLiteral("Standup=Stand up~3/2/2026 9:00:30 AM~Daily~Monday~Friday~"),
                    QStringLiteral("Lunch=Eat~3/2/2026 9:30:00 AM~")});
        f.platform.clock.advanceSecs(10);
        QCOMPARE(f.check.tick({QStringLiteral("Lunch"), QStringLiteral("Standup")}, f.iniPath()),
                 QStringList{QStringLiteral("Standup")});
        QCOMPARE(f.alerts().constLast().note, QString());

        // The machine sleeps through Lunch: the tick after it wakes says since when it is due.
        f.platform.clock.advanceSecs(3600);
        QCOMPARE(f.check.tick({QStringLiteral("Lunch"), QStringLiteral("Standup")}, f.iniPath()),
                 (QStringList{QStringLiteral("Lunch"), QStringLiteral("Standup")}));
        alerts = f.alerts();
        QCOMPARE(alerts.at(alerts.size() - 2).header, QStringLiteral("Lunch"));
        QCOMPARE(alerts.at(alerts.size() - 2).note, QStringLiteral("due since Mon 2 Mar, 9:30 AM"));
        QCOMPARE(alerts.constLast().note, QString());
    }

    // Ticks of one check, which keeps what it read, against ticks of a new check each time, over
    // random edits of the file, reorderings of the list, the passing of time and a change of the
    // regional setting. SNIPDOCK_DUECHECK_STEPS sets the number of steps.
    void keptReadingsMatchFreshOnes() {
        ScopedPlatform platform;
        platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        const int steps = qEnvironmentVariableIsSet("SNIPDOCK_DUECHECK_STEPS")
                              ? qEnvironmentVariableIntValue("SNIPDOCK_DUECHECK_STEPS")
                              : 300;
        QRandomGenerator random(20260302);
        const QStringList dues{
            QStringLiteral("3/2/2026 8:00:00 AM"), QStringLiteral("3/2/2026 9:30:00 AM"), QStringLiteral("3/2/2026"),
            QStringLiteral("3/3/2026 7:00 AM"),    QStringLiteral("2.3.2026 10:00"),      QStringLiteral("not a date")};
        QMap<QString, QString> values; // name -> stored value
        QStringList list;
        RecordingTarget keptTarget;
        DueCheck kept(keptTarget);
        for (int step = 0; step < steps; ++step) {
            const int action = random.bounded(10);
            const QString name = QStringLiteral("r%1").arg(random.bounded(12));
            if (action < 4) {
                values[name] =
                    QStringLiteral("Text %1~%2~").arg(random.bounded(5)).arg(dues.at(random.bounded(dues.size())));
                if (!list.contains(name))
                    list.insert(random.bounded(list.size() + 1), name);
            } else if (action < 5) {
                values.remove(name); // the list may still hold it
            } else if (action < 6 && !list.isEmpty()) {
                list.move(random.bounded(list.size()), random.bounded(list.size()));
            } else if (action < 7) {
                platform.clock.advanceSecs(random.bounded(2) ? 1800 : -1800);
            } else if (action < 8) {
                QLocale::setDefault(random.bounded(4) == 0 ? QLocale(QLocale::German, QLocale::Germany)
                                                           : QLocale(QLocale::English, QLocale::UnitedStates));
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray bytes = "[Reminder]\n";
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                bytes += (it.key() + u'=' + it.value() + u'\n').toUtf8();
            QVERIFY(file.write(bytes) == bytes.size());
            file.close();

            if (!tickedAsFresh(kept, keptTarget, list, path))
                return;
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A file left alone (so its state on disk tells it unchanged, and ticks do not read it): as the
    // clock moves on, the list changes and the regional setting too, a kept check announces
    // exactly what a fresh one that reads the file announces.
    void unreadTicksMatchFreshOnes() {
        ScopedPlatform platform;
        platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        QByteArray bytes = "[Reminder]\n";
        const QStringList dues{
            QStringLiteral("3/2/2026 8:00:00 AM"), QStringLiteral("3/2/2026 9:30:00 AM"), QStringLiteral("3/2/2026"),
            QStringLiteral("3/3/2026 7:00 AM"),    QStringLiteral("3/2/2026 9:30:00 AM"), QStringLiteral("not a date")};
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            names << QStringLiteral("r%1").arg(i);
            bytes += QStringLiteral("r%1=Text %2~%3~\n").arg(i).arg(i % 5).arg(dues.at(i % dues.size())).toUtf8();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // Older than the times on disk can tell apart.
        QTest::qWait(2200);
        QRandomGenerator random(20260303);
        QStringList list = names.first(8);
        list << QStringLiteral("missing");
        RecordingTarget keptTarget;
        DueCheck kept(keptTarget);
        for (int step = 0; step < 200; ++step) {
            const int action = random.bounded(10);
            if (action < 5)
                platform.clock.advanceSecs(qint64(60) * (random.bounded(40) - 15));
            else if (action < 7)
                list.move(random.bounded(list.size()), random.bounded(list.size()));
            else if (action < 8 && list.size() > 1)
                list.removeAt(random.bounded(list.size()));
            else if (action < 9)
                list.insert(random.bounded(list.size() + 1), names.at(random.bounded(names.size())));
            else
                QLocale::setDefault(random.bounded(3) == 0 ? QLocale(QLocale::German, QLocale::Germany)
                                                           : QLocale(QLocale::English, QLocale::UnitedStates));
            if (!tickedAsFresh(kept, keptTarget, list, path))
                return;
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void intervalGrowsOnceThePresenterWasActive() {
        Fixture f;
        QTimer timer;
        timer.setInterval(DueTimer::StartInterval);
        timer.start();
        // Connecting the two must not change the pace by itself: until the presenter has been
        // active, the timer stays at ten seconds.
        slowDueCheckOnceActive(f.presenter, timer);
        QCOMPARE(timer.interval(), 10000);

        f.presenter.show();
        f.presenter.activateWindow();
        // Activation arrives through the event loop, so the interval can be checked only after
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f.presenter));
        QCOMPARE(timer.interval(), 60000);
        // The longer interval is set on the running timer, which must not stop because of it.
        QVERIFY(timer.isActive());
        QVERIFY(f.presenter.hasBeenActive());

        // Nothing sets it back.
        f.presenter.hide();
        QCOMPARE(timer.interval(), 60000);
    }
};

QTEST_MAIN(TestDueCheck)
#include "tst_duecheck.moc"
