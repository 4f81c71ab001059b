// "Start Snipdock when I log in": the user's autostart entry written and removed through the
// Settings menu (and valid for desktop-file-validate), and the one offer when a reminder is saved.

#include "MainWindowTestAccess.h"
#include "WindowTestSupport.h"
#include "app/MessageBar.h"
#include "app/StartAtLogin.h"
#include "platform/Autostart.h"
#include "platform/Errors.h"
#include "store/IniFile.h"
#include "store/UserSettings.h"
#include "texttools/EditorText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// desktop-file-validate's verdict on a file: empty when it is valid.
QString validate(const QString& path) {
    // Both output channels are merged, so a complaint is caught whichever one the tool writes it
    // to. A tool that cannot be started also ends in the "did not finish" text, because
    // waitForFinished() returns false then too.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("desktop-file-validate"), {path});
    if (!process.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    // A failure without any output is turned into "exit code N", since an empty result would read
    // as valid. Output that comes with exit code 0 and lacks the word "error", such as a hint, is
    // let through.
    if (process.exitCode() != 0 || output.contains(QLatin1String("error")))
        return output.isEmpty() ? QStringLiteral("exit code %1").arg(process.exitCode()) : output;
    return {};
}

// Returns what follows the first "Exec=" (5 characters), with the file's escaping left as written.
// A file that cannot be opened and one without such a line both give an empty string.
QString execLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return {};
}

} // namespace

class StartAtLoginTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    // Read once, before the first init() replaces the variable, and put back by each cleanup().
    QByteArray m_savedConfigHome;
    const QString m_program = QStringLiteral("/usr/bin/snipdock");

    // Adds and saves a reminder (or, with reminder false, a text shortcut) as the user does.
    static void saveNewItem(MainWindowTestAccess& w, const QString& name, bool reminder) {
        // Leaves the window out of edit mode, so it can be called again on the same window. A
        // QVERIFY that fails in here returns from this helper only, not from the calling test.
        if (reminder)
            w.Reminder1->trigger();
        else
            w.ext1->trigger();
        w.ShortcutName->setText(name);
        EditorText::setText(w.CopyText, QStringLiteral("text of ") + name);
        if (reminder)
            w.Expire->setDate(QDate(2026, 3, 3));
        w.SaveButton->click();
        QVERIFY(!w.editMode);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty(),
                 "desktop-file-validate (desktop-file-utils) is needed");
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    }

    void init() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        startFixture();
        m_config = std::make_unique<QTemporaryDir>();
        // Must be set before a test opens its window or asks for Autostart::entryPath(), which is
        // expected to lie below this folder.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        qputenv("SNIPDOCK_CONFIG_DIR", m_config->filePath(QStringLiteral("Snipdock")).toUtf8());
    }

    void cleanup() {
        // The fixture ends while the configuration folder still exists; resetting the pointer then
        // deletes the folder with all that was written into it.
        endFixture();
        m_config.reset();
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }

    void theEntryIsWrittenValidAndRemoved_data() {
        // The expected value is the raw line in the file, where two layers of escaping add up.
        // Inside the quotes a dollar, a double quote or a backslash gets a backslash in front, and
        // the file format then doubles every backslash. So $ ends up behind two backslashes and a
        // single backslash becomes four. A percent sign is doubled, an apostrophe stays as it is,
        // and --hidden stays outside the quotes.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::addRow("installed") << "/usr/bin/snipdock"
                                   << "/usr/bin/snipdock --hidden";
        QTest::addRow("blank in the path") << "/opt/My Tools/snipdock"
                                           << "\"/opt/My Tools/snipdock\" --hidden";
        QTest::addRow("quote, dollar, percent") << "/home/a/it's $HOME \"x\" 100%/snipdock"
                                                << "\"/home/a/it's \\\\$HOME \\\\\"x\\\\\" 100%%/snipdock\" --hidden";
        QTest::addRow("backslash") << "/srv/a\\b/snipdock"
                                   << "\"/srv/a\\\\\\\\b/snipdock\" --hidden";
    }

    void theEntryIsWrittenValidAndRemoved() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        auto w = openWindow();
        StartAtLogin start(*w, program);
        QCOMPARE(start.action()->text(), StartAtLogin::Caption);
        QVERIFY(w->settingsMenu()->actions().contains(start.action()));
        QVERIFY(!start.action()->isChecked());
        const QString entry = m_config->filePath(QStringLiteral("autostart/snipdock.desktop"));
        QCOMPARE(Autostart::entryPath(), entry);

        // trigger() acts like a click on the menu entry: it flips the check mark and with it the
        // file on disk.
        start.action()->trigger();
        QVERIFY(start.action()->isChecked());
        QVERIFY(QFileInfo::exists(entry));
        QCOMPARE(execLine(entry), exec);
        QCOMPARE(validate(entry), QString());
        QVERIFY(Autostart::isEnabled());
        // The folder is the user's own: not readable by others.
        QCOMPARE(QFileInfo(QFileInfo(entry).path()).permissions() & (QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        start.action()->trigger();
        QVERIFY(!start.action()->isChecked());
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(!Autostart::isEnabled());
        // Either choice was the user's: no offer any more.
        QCOMPARE(UserSettings::readBool(StartAtLogin::OfferKey, true), false);
    }

    // A line break or another control character in the program's path cannot be quoted in Exec
    // (it would start a line of its own): refused with a message, nothing written.
    void aPathWithAControlCharacterIsRefused() {
        auto w = openWindow();
        StartAtLogin start(*w, QStringLiteral("/opt/snip\nExec=/bin/sh -c evil\n/snipdock"));
        start.action()->trigger();
        QVERIFY(!QFileInfo::exists(Autostart::entryPath()));
        QVERIFY(!start.action()->isChecked());
        QCOMPARE(m_platform->dialogs.errors(),
                 QStringList{"Snipdock cannot start at login from /opt/snip?Exec=/bin/sh -c evil?/snipdock: the path "
                             "holds a control character. Move Snipdock to a folder whose name has none."});
        QVERIFY_THROWS_EXCEPTION(SnipdockError, Autostart::enable(QStringLiteral("/opt/a\tb/snipdock")));
        QVERIFY(!QFileInfo::exists(Autostart::entryPath()));
    }

    void anEntrySwitchedOffCountsAsOff() {
        // Each case becomes the last line of an otherwise identical entry, so only that line can
        // decide the result.
        const struct {
            const char* line;
            bool enabled;
        } cases[] = {{"Hidden=true", false},
                     {"Hidden=false", true},
                     {"X-GNOME-Autostart-enabled=false", false},
                     {"X-GNOME-Autostart-enabled=true", true}};
        // Nothing has been enabled yet in this fresh folder, so the directory has to be made
        // before a file can be written into it.
        QDir().mkpath(Autostart::directory());
        for (const auto& c : cases) {
            writeBytes(Autostart::entryPath(),
                       QByteArray("[Desktop Entry]\nType=Application\nName=Snipdock\nExec=snipdock\n") + c.line + "\n");
            QVERIFY2(Autostart::isEnabled() == c.enabled, c.line);
        }
        auto w = openWindow();
        StartAtLogin start(*w, m_program);
        // The menu shows what is on disk when it opens.
        QFile::remove(Autostart::entryPath());
        Autostart::enable(m_program);
        emit w->settingsMenu()->aboutToShow();
        QVERIFY(start.action()->isChecked());
    }

    // The offer is a bar in the window: it waits for an answer while the user goes on working.
    void theOfferIsMadeOnceWhenAReminderIsSaved_data() {
        QTest::addColumn<QString>("answer");       // the button pressed; empty: the bar's close button
        QTest::addColumn<bool>("entry");           // written after the answer
        QTest::addColumn<bool>("askedAgainInRun"); // on the next reminder saved in this run
        QTest::addColumn<bool>("askedNextRun");    // on a reminder saved in a later run
        QTest::addRow("Start at Login") << "StartAtLoginYes" << true << false << false;
        QTest::addRow("Not Now") << "StartAtLoginNo" << false << false << true;
        QTest::addRow("Don't Ask Again") << "StartAtLoginNever" << false << false << false;
        QTest::addRow("closed") << "" << false << false << true;
    }

    void theOfferIsMadeOnceWhenAReminderIsSaved() {
        QFETCH(QString, answer);
        QFETCH(bool, entry);
        QFETCH(bool, askedAgainInRun);
        QFETCH(bool, askedNextRun);
        auto w = openWindow();
        MessageArea* area = w->messageArea();
        {
            StartAtLogin start(*w, m_program);
            // A shortcut is no reason to ask.
            saveNewItem(*w, QStringLiteral("Note"), false);
            QCOMPARE(area->bars().size(), 0);

            saveNewItem(*w, QStringLiteral("First"), true);
            // No box: nothing waits for an answer, the focus stays where it was, the next click
            // goes where it is meant (the list).
            QVERIFY(m_platform->dialogs.records.isEmpty());
            MessageBar* bar = area->bar(StartAtLogin::OfferTopic);
            QVERIFY(bar != nullptr);
            QVERIFY(bar->isVisible());
            QCOMPARE(bar->text(), StartAtLogin::OfferText);
            QVERIFY(!bar->isAncestorOf(QApplication::focusWidget()));
            select(w->Shortcut, QStringLiteral("Note"));
            QCOMPARE(w->ShortcutName->text(), QStringLiteral("Note"));
            // Saving another reminder meanwhile makes no second bar.
            saveNewItem(*w, QStringLiteral("Meanwhile"), true);
            QCOMPARE(area->bars().size(), 1);
            QVERIFY(!Autostart::isEnabled());

            if (answer.isEmpty())
                QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
            else
                QTest::mouseClick(namedChild<QPushButton>(*bar, answer.toLatin1().constData()), Qt::LeftButton);
            QTRY_COMPARE(area->bars().size(), 0);
            QTRY_VERIFY(area->isHidden());
            QCOMPARE(Autostart::isEnabled(), entry);
            QCOMPARE(start.action()->isChecked(), entry);
            QVERIFY(!IniFile(copyIni()).readString(QStringLiteral("Reminder"), QStringLiteral("First")).isEmpty());

            saveNewItem(*w, QStringLiteral("Second"), true);
            QCOMPARE(area->bars().size(), askedAgainInRun ? 1 : 0);
        }
        // A later run: a new offer.
        StartAtLogin later(*w, m_program);
        saveNewItem(*w, QStringLiteral("Third"), true);
        QCOMPARE(area->bars().size(), askedNextRun ? 1 : 0);
        QVERIFY(m_platform->dialogs.records.isEmpty());
    }
};

QTEST_MAIN(StartAtLoginTests)
#include "tst_startatlogin.moc"
