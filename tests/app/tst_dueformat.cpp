// The window on a copy.ini that records its date format, under another regional setting: the
// pickers and the due line show the due in the user's format, and every due the window writes
// (Delete Occurrence, Snooze, Save, [User] Date at close) is in the file's.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/DateTimePicker.h"
#include "store/IniFile.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QTest>

namespace {

const QByteArray kHead = "[User]\r\nUsername=ann\r\nDate=12/15/2026\r\n"
                         "[Placement]\r\nTop=100\r\nLeft=50\r\nWidth=1000\r\nHeight=700\r\nMemo_Visible=True\r\n";
const QByteArray kUsFormat = "[Snipdock]\r\nDueFormat=M/d/yyyy h:mm:ss AP\r\nDueLocale=en_US\r\n";

} // namespace

class DueFormatWindowTests : public WindowTest {
    Q_OBJECT

    QString stored(const QString& section, const QString& key) const {
        return IniFile(copyIni()).readString(section, key);
    }

private Q_SLOTS:
    void init() {
        // Set before the window is made: its pickers take the setting's formats.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        startFixture();
        m_platform->clock.set(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    }
    void cleanup() {
        endFixture();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void aFileFromAUsMachineUnderGermanSettings() {
        writeBytes(copyIni(), kHead + kUsFormat +
                                  "[ShortcutItems]\r\n[Reminder]\r\n"
                                  "Gym=Lift~1/2/2027 9:00:00 AM~Daily~Saturday~Monday~\r\n"
                                  "Call=Ring~1/12/2027 3:45:00 PM~\r\n");
        auto w = openWindow();
        w->Timer1->stop();
        QVERIFY(m_platform->dialogs.records.isEmpty());

        // Saturday 2 January, not 1 February.
        select(w->Reminder, QStringLiteral("Gym"));
        QCOMPARE(w->Expire->date(), QDate(2027, 1, 2));
        QCOMPARE(w->ExpTime->time(), QTime(9, 0));
        QCOMPARE(qobject_cast<QDateEdit*>(w->Expire->editor())->text(), QStringLiteral("02.01.2027"));
        QCOMPARE(w->control<QLabel>("DueLine")->text(),
                 QStringLiteral("Due 02.01.2027 09:00:00, weekly on Saturday and Monday"));

        w->DeleteOccurrence1->trigger();
        QCOMPARE(stored("Reminder", "Gym"), QStringLiteral("Lift~1/4/2027 9:00:00 AM~Daily~Monday~Saturday~"));

        select(w->Reminder, QStringLiteral("Gym"));
        QCOMPARE(w->Expire->date(), QDate(2027, 1, 4));
        w->N15Minutes1->trigger();
        QCOMPARE(stored("Reminder", "Gym"), QStringLiteral("Lift~1/2/2027 8:15:00 AM~Daily~Monday~Saturday~"));

        select(w->Reminder, QStringLiteral("Call"));
        QCOMPARE(w->Expire->date(), QDate(2027, 1, 12));
        w->EditButton->click();
        w->Expire->setDate(QDate(2027, 1, 13));
        w->SaveButton->click();
        QCOMPARE(stored("Reminder", "Call"), QStringLiteral("Ring~1/13/2027 3:45:00 PM~"));

        QVERIFY(w->close());
        QCOMPARE(stored("User", "Date"), QStringLiteral("1/2/2027"));
        QCOMPARE(stored("Snipdock", "DueFormat"), QStringLiteral("M/d/yyyy h:mm:ss AP"));
        QVERIFY(m_platform->dialogs.errors().isEmpty());
    }

    // A file without the key is read in the user's setting and gets it at its first save.
    void aFileWithoutTheKeyGetsItAtItsFirstSave() {
        writeBytes(copyIni(), kHead + "[ShortcutItems]\r\n[Reminder]\r\nCall=Ring~02.01.2027 09:00:00~\r\n");
        auto w = openWindow();
        w->Timer1->stop();
        select(w->Reminder, QStringLiteral("Call"));
        QCOMPARE(w->Expire->date(), QDate(2027, 1, 2));
        QVERIFY(IniFile(copyIni()).readString("Snipdock", "DueFormat").isEmpty());
        w->N15Minutes1->trigger();
        QCOMPARE(stored("Reminder", "Call"), QStringLiteral("Ring~02.01.2027 08:15:00~"));
        QCOMPARE(stored("Snipdock", "DueFormat"), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(stored("Snipdock", "DueLocale"), QStringLiteral("de_DE"));
    }
};

QTEST_MAIN(DueFormatWindowTests)
#include "tst_dueformat.moc"
