// Writes on a full disk: each refused write says "Unable to write to <path>", leaves the old file
// byte for byte and no half-written file beside it, and the program goes on. Each case runs on a
// full tmpfs (when this process may mount one) and under a file size limit in a child process.

#include "HardeningSupport.h"
#include "TestSkip.h"

#include "../app/MainWindowTestAccess.h"
#include "alerts/AlertPresenter.h"
#include "app/ListBox.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "store/AppDir.h"
#include "store/IniFile.h"

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace hardening;
using Kind = FullDisk::Kind;

Q_DECLARE_METATYPE(FullDisk::Kind)

namespace {

// A copy.ini as the program writes it, big enough that no write of it fits under the limit.
QByteArray sampleCopyIni() {
    QByteArray bytes = "[User]\r\nUsername=someone\r\nDate=3/1/2026\r\n"
                       "[Placement]\r\nTop=100\r\nLeft=50\r\nWidth=1000\r\nHeight=700\r\nMemo_Visible=True\r\n"
                       "[Shortcut]\r\nCount=40\r\n[ShortcutItems]\r\n";
    for (int i = 0; i < 40; ++i)
        bytes += QStringLiteral("Answer %1=Stock answer number %1^with a second line~~\r\n").arg(i).toUtf8();
    bytes += "[Reminder]\r\nDentist=Teeth~3/1/2026 9:00:00 AM~\r\n";
    return bytes;
}

// The files in dir, leaving out the one that fills the disk.
QStringList filesIn(const QString& dir) {
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(QStringLiteral(".filler"));
    return files;
}

void addRows(const QString& what) {
    QTest::newRow(qPrintable(QStringLiteral("tmpfs: ") + what)) << Kind::Tmpfs << what;
    QTest::newRow(qPrintable(QStringLiteral("file size limit: ") + what)) << Kind::FileSizeLimit << what;
}

} // namespace

class DiskFullTests : public QObject {
    Q_OBJECT

    // The disk for this row, or null when the row is done (run in a child) or skipped.
    std::unique_ptr<FullDisk> diskFor(Kind kind) {
        if (kind == Kind::FileSizeLimit && !FullDisk::inLimitedChild()) {
            const QString failure = FullDisk::runInChild(QString::fromLatin1(QTest::currentTestFunction()),
                                                         QString::fromLatin1(QTest::currentDataTag()));
            [&] { QVERIFY2(failure.isEmpty(), qPrintable(failure)); }();
            return nullptr;
        }
        QString reason;
        std::unique_ptr<FullDisk> disk = FullDisk::make(kind, &reason);
        if (!disk)
            qInfo("no full disk of this kind here: %s", qPrintable(reason));
        return disk;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void iniFileWrites_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("operation");
        addRows(QStringLiteral("replace a value"));
        addRows(QStringLiteral("add a section"));
        addRows(QStringLiteral("delete a key"));
        addRows(QStringLiteral("whole file"));
    }

    void iniFileWrites() {
        QFETCH(Kind, kind);
        QFETCH(QString, operation);
        std::unique_ptr<FullDisk> disk = diskFor(kind);
        if (!disk) {
            if (kind == Kind::Tmpfs)
                SNIPDOCK_SKIP(QStringLiteral("no tmpfs here; the file size limit row covers the case"));
            return;
        }
        const QString path = disk->filePath(QStringLiteral("copy.ini"));
        const QByteArray before = sampleCopyIni();
        QVERIFY(writeBytes(path, before));

        IniFile ini(path);
        const QStringList linesBefore = ini.lines();
        const std::function<void()> change = [&] {
            if (operation == QLatin1String("replace a value"))
                ini.writeString(QStringLiteral("ShortcutItems"), QStringLiteral("Answer 7"), QStringLiteral("new~~"));
            else if (operation == QLatin1String("add a section"))
                ini.writeString(QStringLiteral("Extra"), QStringLiteral("Key"), QStringLiteral("value"));
            else if (operation == QLatin1String("delete a key"))
                ini.deleteKey(QStringLiteral("ShortcutItems"), QStringLiteral("Answer 7"));
            else
                IniFile::writeLines(path, linesBefore + QStringList{QStringLiteral("Added=by hand~~")});
        };

        QVERIFY(disk->fill());
        QString message;
        try {
            change();
        } catch (const WriteError& error) {
            message = error.message();
        }
        QCOMPARE(message, QStringLiteral("Unable to write to ") + path);
        QCOMPARE(readBytes(path), before);
        QCOMPARE(filesIn(disk->path()), QStringList{QStringLiteral("copy.ini")});
        QCOMPARE(ini.lines(), linesBefore);

        // With room again the same write goes through and changes only its own line.
        disk->release();
        change();
        const QByteArray after = readBytes(path);
        QVERIFY(after != before);
        const QStringList missing = missingLines(before, after, [](const QString&, const QString& line) {
            return line.startsWith(QLatin1String("Answer 7="));
        });
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
        QCOMPARE(filesIn(disk->path()), QStringList{QStringLiteral("copy.ini")});
    }

    // Closing writes the placement: on a full disk the error box says so, the window stays
    // open with the old file untouched, and a close once there is room again goes through.
    void closeOnFullDisk_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("operation");
        addRows(QStringLiteral("close the window"));
    }

    void closeOnFullDisk() {
        QFETCH(Kind, kind);
        std::unique_ptr<FullDisk> disk = diskFor(kind);
        if (!disk) {
            if (kind == Kind::Tmpfs)
                SNIPDOCK_SKIP(QStringLiteral("no tmpfs here; the file size limit row covers the case"));
            return;
        }
        const QString path = disk->filePath(QStringLiteral("copy.ini"));
        const QByteArray before = sampleCopyIni();
        QVERIFY(writeBytes(path, before));
        AppDir::setOverride(disk->path());
        ScopedPlatform platform;
        platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        {
            MainWindowTestAccess window;
            QSignalSpy loaded(&window, &MainWindow::loaded);
            window.show();
            QVERIFY(loaded.wait(20000) || loaded.size() == 1);
            QCOMPARE(window.Shortcut->model()->rowCount(), 40);

            QVERIFY(disk->fill());
            QSignalSpy closed(&window, &MainWindow::closed);
            QVERIFY(!window.close());
            QCOMPARE(platform.dialogs.errors(), QStringList{QStringLiteral("Unable to write to ") + path});
            QCOMPARE(closed.size(), 0);
            QVERIFY(window.isVisible());
            QCOMPARE(readBytes(path), before);
            QCOMPARE(filesIn(disk->path()), QStringList{QStringLiteral("copy.ini")});

            disk->release();
            QVERIFY(window.close());
            QCOMPARE(closed.size(), 1);
            QCOMPARE(platform.dialogs.errors().size(), 1);
        }
        AppDir::setOverride({});
        const QByteArray after = readBytes(path);
        QVERIFY(after != before);
        const QStringList missing = missingLines(
            before, after, [](const QString& section, const QString& line) { return placementLine(section, line); });
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
    }

    // Save of an item and Save of the admin view on a full disk: the error box says so, the old
    // file stays whole, the edit stays on screen, and the same Save works once there is room.
    void saveOnFullDisk_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("operation");
        addRows(QStringLiteral("item"));
        addRows(QStringLiteral("admin view"));
    }

    void saveOnFullDisk() {
        QFETCH(Kind, kind);
        QFETCH(QString, operation);
        std::unique_ptr<FullDisk> disk = diskFor(kind);
        if (!disk) {
            if (kind == Kind::Tmpfs)
                SNIPDOCK_SKIP(QStringLiteral("no tmpfs here; the file size limit row covers the case"));
            return;
        }
        const QString path = disk->filePath(QStringLiteral("copy.ini"));
        const QByteArray before = sampleCopyIni();
        QVERIFY(writeBytes(path, before));
        AppDir::setOverride(disk->path());
        ScopedPlatform platform;
        platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        const bool admin = operation == QLatin1String("admin view");
        {
            MainWindowTestAccess window;
            QSignalSpy loaded(&window, &MainWindow::loaded);
            window.show();
            QVERIFY(loaded.wait(20000) || loaded.size() == 1);
            if (admin) {
                QVERIFY(guarded([&] { window.showAdminView(); }));
                QString text = window.Memo1->toPlainText();
                text.replace(QStringLiteral("[ShortcutItems]\n"), QStringLiteral("[ShortcutItems]\nAdded=by hand~~\n"));
                window.Memo1->setPlainText(text);
            } else {
                QVERIFY(guarded([&] { window.addTextShortcut(); }));
                window.ShortcutName->setText(QStringLiteral("Greeting"));
                window.CopyText->setPlainText(QStringLiteral("Hello"));
            }

            QVERIFY(disk->fill());
            QVERIFY(!guarded([&] { window.save(); }));
            QCOMPARE(platform.dialogs.errors(), QStringList{QStringLiteral("Unable to write to ") + path});
            QCOMPARE(readBytes(path), before);
            QCOMPARE(filesIn(disk->path()), QStringList{QStringLiteral("copy.ini")});
            QVERIFY(window.editMode);

            disk->release();
            QVERIFY2(guarded([&] { window.save(); }), qPrintable(platform.dialogs.errors().join(u'|')));
            QVERIFY(!window.editMode);
            QCOMPARE(platform.dialogs.errors().size(), 1);
            window.hide();
        }
        AppDir::setOverride({});
        const QByteArray after = readBytes(path);
        QVERIFY(after.contains(admin ? QByteArray("Added=by hand~~") : QByteArray("Greeting=Hello~~")));
        const QStringList missing = missingLines(before, after, [](const QString&, const QString&) { return false; });
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
    }

    // The alert presenter writes Settings.ini as the program ends, when no window is left to
    // show an error in: a full disk must leave the old file as it was.
    void alertSettingsOnFullDisk_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("operation");
        addRows(QStringLiteral("end of the program"));
    }

    void alertSettingsOnFullDisk() {
        QFETCH(Kind, kind);
        std::unique_ptr<FullDisk> disk = diskFor(kind);
        if (!disk) {
            if (kind == Kind::Tmpfs)
                SNIPDOCK_SKIP(QStringLiteral("no tmpfs here; the file size limit row covers the case"));
            return;
        }
        const QString path = disk->filePath(QStringLiteral("Settings.ini"));
        const QByteArray before = "[JvDesktopAlertDemoFrm]\nudWait_Position=4000\nedHeader_Text=Kept header\n"
                                  "FormVersion=3\nudButtons_Position=2\nchkMovable_Checked=TRUE\n";
        QVERIFY(writeBytes(path, before));
        ScopedPlatform platform;
        {
            AlertPresenter presenter(disk->path());
            presenter.show(); // reads the settings, so the end writes them
            QVERIFY(disk->fill());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("alert settings were not saved")));
        }
        QCOMPARE(readBytes(path), before);
        QCOMPARE(filesIn(disk->path()), QStringList{QStringLiteral("Settings.ini")});
    }
};

int runDiskFullTests(int argc, char** argv) {
    DiskFullTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_diskfull.moc"
