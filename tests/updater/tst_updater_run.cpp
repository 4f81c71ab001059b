// The update run inside one process: the schedule, the progress window, install, restore and
// refusal, with the file source, a fixed clock and scripted boxes.
#include "TestSkip.h"
#include "UpdaterTestSupport.h"
#include "platform/Scripted.h"
#include "store/DateTimeText.h"
#include "updater/AutoUpdater.h"
#include "updater/ProgressAnimation.h"
#include "updater/UpdateProgressWindow.h"
#include "updater/VersionStamp.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString OldVersion = QStringLiteral("1.0.0.1");
const QString NewVersion = QStringLiteral("1.0.0.2");

} // namespace

// Each test sets up a program on disk and an offered build, lets the updater run either through
// form.DoCreate or by calling RunUpdate, and then judges the outcome by the files left behind and
// by what ScopedPlatform recorded: dialogs shown and programs started. Only the key pair is shared
// between tests; folders and builds are made afresh each time.
class UpdaterRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase once, but init and cleanup around every test function and, where
    // there is a _data function, around every row of it. Rows therefore cannot see each other's
    // files.
    void initTestCase();
    void init();
    void cleanup();
    void scheduleDecidesWhetherToCheck_data();
    void scheduleDecidesWhetherToCheck();
    void acceptedUpdateInstallsAndRestarts();
    void failedFetchLeavesTheProgramInPlace_data();
    void failedFetchLeavesTheProgramInPlace();
    void backupNameIsNeverFollowed_data();
    void backupNameIsNeverFollowed();
    void answeringNoLeavesEverythingAsItWas();
    void noHoldsForTheInterval();
    void slowDownloadEndsByTimeoutOrCancel_data();
    void slowDownloadEndsByTimeoutOrCancel();
    void unwritableDirectoryNeverReplacesItself();
    void filesBesideTheExecutable_data();
    void filesBesideTheExecutable();
    void progressWindowShowsBothPhases();

private:
    // An updater on the file source: X is a build of OldVersion in m_dir, the offered build
    // (signed) and its version file in m_dir/offer.
    void configure(AutoUpdater& updater, const QString& offeredVersion);
    // The name has no extension, which is why the tests expect snipdock.BAK beside it and
    // snipdock_update.txt in the cache.
    QString exePath() const { return m_dir->filePath(QStringLiteral("snipdock")); }
    QString offerPath() const { return m_dir->filePath(QStringLiteral("offer/snipdock")); }

    // Generated once for the whole run. init signs the offered build with it and configure gives
    // the updater its public half, so both sides agree unless a test damages something.
    MinisignKey m_key;
    // Held by pointer so that init can put a new folder in place for each row and cleanup can
    // delete the old one at a known moment.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_cache;
    // The bytes of both builds as init left them on disk. Comparing the program with these tells
    // "untouched" from "installed".
    QByteArray m_oldBuild;
    QByteArray m_newBuild;
};

// Pins the default locale, so that text formatted through it does not vary with the machine
// running the tests.
void UpdaterRunTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QString error;
    // Without a key no offered build can be signed, and nearly every test depends on that, so the
    // reason is reported here once.
    if (!m_key.generate(&error))
        SNIPDOCK_SKIP(error);
}

void UpdaterRunTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    // T lives under the cache directory; each test gets its own.
    qputenv("XDG_CACHE_HOME", m_cache->path().toLocal8Bit());
    // A QVERIFY that fails in init keeps the test function from running, so no test starts on a
    // half-made folder.
    QVERIFY(makeStampedExecutable(exePath(), OldVersion));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("offer"))));
    QVERIFY(makeStampedExecutable(offerPath(), NewVersion));
    // Signing comes after the build is written because the signature covers its content. It ends
    // up beside the build with .minisig added to the name, and it is tied to the version passed
    // here, which a later check compares with the offered one.
    m_key.signBuild(offerPath(), QStringLiteral("snipdock"), NewVersion);
    m_oldBuild = readFile(exePath());
    m_newBuild = readFile(offerPath());
    // If the two builds had equal bytes, no test could tell an installed update from a refused
    // one.
    QVERIFY(!m_oldBuild.isEmpty() && m_oldBuild != m_newBuild);
}

// Destroying a QTemporaryDir removes the folder with all it contains, so the stamp, the backup and
// any leftovers go with it.
void UpdaterRunTest::cleanup() {
    m_dir.reset();
    m_cache.reset();
}

// Gives the settings most tests start from: an offer on disk, a matching key and no question to
// the user. Tests that need a question or the web source change those settings after this call,
// since calling it later would overwrite them.
void UpdaterRunTest::configure(AutoUpdater& updater, const QString& offeredVersion) {
    updater.ExecutablePath = exePath();
    updater.UpdateType = UpdateSourceType::UseFile;
    FileSourceSettings file;
    file.CheckFile = m_dir->filePath(QStringLiteral("offer/version.txt"));
    file.UpdatedFile = offerPath();
    updater.setFileProperties(file);
    // Only the version file is written, so offeredVersion may differ from what the build at
    // offerPath really is. The schedule test uses this to offer OldVersion, which leaves nothing
    // to install.
    QVERIFY(writeFile(file.CheckFile, offeredVersion.toLatin1() + "\n"));
    updater.SignaturePublicKey = m_key.publicKey();
    // Counted in hours; the ages in the schedule rows and the clock steps in noHoldsForTheInterval
    // are chosen around this 5.
    updater.CheckIntervals = 5;
    updater.DontAskToUpdate = true;
}

// The interval must be exceeded, not just reached: with 5 hours set, a stamp 5 hours old still
// holds and one of 6 does not. A stamp in the future also holds. A stamp that cannot be read as a
// date is reported and no check is made.
void UpdaterRunTest::scheduleDecidesWhetherToCheck_data() {
    QTest::addColumn<QByteArray>("stamp"); // "-": no stamp file; "@h": a stamp h hours old
    QTest::addColumn<bool>("checks");
    QTest::addColumn<QString>("error");
    QTest::newRow("no stamp file") << QByteArray("-") << true << QString();
    QTest::newRow("2 hours ago") << QByteArray("@2") << false << QString();
    QTest::newRow("5 hours ago, not later") << QByteArray("@5") << false << QString();
    QTest::newRow("6 hours ago") << QByteArray("@6") << true << QString();
    // The minus sign turns the age round: @-3 gives -3600 * -3 = +10800 seconds, so with the clock
    // at 14:30 the stamp says 17:30.
    QTest::newRow("stamp in the future") << QByteArray("@-3") << false << QString();
    QTest::newRow("empty file") << QByteArray("") << false
                                << QStringLiteral("The following error occured: '' is not a valid date and time");
    // The blanks and the line end around the word are absent from the expected message, so the
    // stamp has to be trimmed before it is parsed and quoted.
    QTest::newRow("no date-time") << QByteArray("  yesterday\r\n") << false
                                  << QStringLiteral(
                                         "The following error occured: 'yesterday' is not a valid date and time");
}

// Runs one start of the program per row. Whether a check took place is read from the ProgressShown
// signal, and the stamp file afterwards shows whether the check was recorded.
void UpdaterRunTest::scheduleDecidesWhetherToCheck() {
    QFETCH(QByteArray, stamp);
    QFETCH(bool, checks);
    QFETCH(QString, error);
    ScopedPlatform platform;
    platform.clock.set(QDateTime(QDate(2026, 12, 15), QTime(14, 30, 0)));
    TestForm form;
    AutoUpdater updater(form);
    // An offer no newer than the running build: a check that runs asks nothing.
    configure(updater, OldVersion);
    // Turns the row's age into the text of a real stamp: @6 at 14:30 becomes 08:30 the same day.
    // The result replaces stamp itself, because the end of the test compares the file with exactly
    // these bytes. The fixture ends in \r\n while the updater writes \n, so even a rewrite with
    // the same time would show.
    if (stamp.startsWith('@')) {
        const int hours = stamp.mid(1).toInt();
        stamp = DateTimeText::defaultForm(platform.clock.now().addSecs(-3600LL * hours)).toUtf8() + "\r\n";
    }
    if (stamp != "-")
        QVERIFY(writeFile(updater.UpdateStampPath(), stamp));
    bool afterRun = false;
    // The flag becomes true only if the form is still hidden when the callback comes, so it checks
    // the order as well: OnAfterRun first, then the form is shown.
    updater.OnAfterRun = [&](QObject*) { afterRun = form.isHidden(); };
    QSignalSpy progress(&updater, &AutoUpdater::ProgressShown);

    // The updater is not called directly; creating the form it was built with sets off the
    // scheduled run.
    form.DoCreate(&form);

    QCOMPARE(progress.count() == 1, checks);
    QVERIFY(afterRun);
    QVERIFY(form.isVisible());
    QVERIFY(!form.TerminateRequested);
    QCOMPARE(platform.dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QVERIFY(platform.dialogs.questions().isEmpty());
    QVERIFY(platform.shell.started.isEmpty());
    // A check that found nothing newer is not made again before the interval has passed; a
    // start that made no check leaves the stamp as it was.
    if (checks)
        QCOMPARE(readFile(updater.UpdateStampPath()), QByteArray("12/15/2026 2:30:00 PM\n"));
    else if (stamp == "-")
        QVERIFY(!QFileInfo::exists(updater.UpdateStampPath()));
    else
        QCOMPARE(readFile(updater.UpdateStampPath()), stamp);
    // topLevelWidgets also lists hidden windows, so a progress window that was merely hidden would
    // still be found.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(widget->objectName() != QLatin1String("FrmAnimate"), "the progress window is released");
}

// The full successful path: the new build takes the program's name, the old one becomes the
// backup, the stamp is written and the program is started again. RunUpdate returns true for this
// outcome, and the form of the old process stays hidden.
void UpdaterRunTest::acceptedUpdateInstallsAndRestarts() {
    ScopedPlatform platform;
    platform.clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
    TestForm form;
    AutoUpdater updater(form);
    configure(updater, NewVersion);
    // A backup left by the update before is replaced by this one's.
    QVERIFY(writeFile(updater.BackupPath(), "the build before last"));
    QSignalSpy install(&updater, &AutoUpdater::InstallStarted);

    QVERIFY(updater.RunUpdate());

    QCOMPARE(install.count(), 1);
    QCOMPARE(readFile(exePath()), m_newBuild);
    QCOMPARE(GetFileVersionText(exePath()), NewVersion);
    QVERIFY(QFileInfo(exePath()).isExecutable());
    // Two things are shown at once: the earlier backup is gone, and what replaced it is the build
    // that was running, not the new one.
    QCOMPARE(readFile(updater.BackupPath()), m_oldBuild);
    // Exactly one start is expected, with the program's own path and no arguments.
    QCOMPARE(platform.shell.started, QList<QStringList>({QStringList{exePath()}}));
    QCOMPARE(readFile(updater.UpdateStampPath()), QByteArray("12/15/2026 9:05:07 AM\n"));
    QVERIFY(platform.dialogs.records.isEmpty());
    QVERIFY(!form.isVisible());
}

void UpdaterRunTest::failedFetchLeavesTheProgramInPlace_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");
    const QString prefix = QStringLiteral("The following error occured: ");
    QTest::newRow("tampered build") << QStringLiteral("tamper")
                                    << prefix + "The signature of the new version does not match its content; it was "
                                                "not installed.";
    QTest::newRow("signature missing") << QStringLiteral("unsign")
                                       << prefix + "The new version has no signature; it was not installed.";
    // The empty error marks a row whose full message is not fixed here; the test then checks only
    // that it begins with "Cannot " after the usual prefix.
    QTest::newRow("build gone after the check") << QStringLiteral("remove") << QString();
    QTest::newRow("signed older build offered as newer")
        << QStringLiteral("older")
        << prefix + "The signature is for version 1.0.0.0, not for the offered version 1.0.0.2; it was not installed.";
}

void UpdaterRunTest::failedFetchLeavesTheProgramInPlace() {
    QFETCH(QString, damage);
    QFETCH(QString, error);
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    configure(updater, NewVersion);
    if (damage == QLatin1String("tamper")) {
        QByteArray bytes = m_newBuild;
        // Flipping one bit always changes the byte but keeps the file's length, so only a check of
        // the content can notice it.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        QVERIFY(writeFile(offerPath(), bytes));
    } else if (damage == QLatin1String("unsign")) {
        QVERIFY(QFile::remove(offerPath() + QStringLiteral(".minisig")));
    } else if (damage == QLatin1String("remove")) {
        QVERIFY(QFile::remove(offerPath()));
    } else {
        // A genuine build of an earlier version with its genuine signature.
        QVERIFY(makeStampedExecutable(offerPath(), QStringLiteral("1.0.0.0")));
        m_key.signBuild(offerPath(), QStringLiteral("snipdock"), QStringLiteral("1.0.0.0"));
    }
    // Content alone would not reveal a program that was moved away and copied back; the
    // modification time would.
    const QDateTime modified = QFileInfo(exePath()).lastModified();
    bool afterRun = false;
    updater.OnAfterRun = [&](QObject*) { afterRun = true; };

    form.DoCreate(&form);

    // The program was never touched, so nothing needs starting again: this one carries on.
    QVERIFY(afterRun);
    QVERIFY(form.isVisible());
    QVERIFY(!form.TerminateRequested);
    QCOMPARE(readFile(exePath()), m_oldBuild);
    QCOMPARE(QFileInfo(exePath()).lastModified(), modified);
    QVERIFY(QFileInfo(exePath()).isExecutable());
    QVERIFY(!QFileInfo::exists(updater.BackupPath()));
    QVERIFY(platform.shell.started.isEmpty());
    // A failed attempt still leaves a stamp, so it counts as a check for the schedule.
    QVERIFY(QFileInfo::exists(updater.UpdateStampPath()));
    if (error.isEmpty()) {
        QCOMPARE(platform.dialogs.errors().size(), 1);
        QVERIFY(platform.dialogs.errors().first().startsWith(QStringLiteral("The following error occured: Cannot ")));
    } else {
        QCOMPARE(platform.dialogs.errors(), QStringList{error});
    }
    // Nothing is left in the program's folder or the cache but the program and the stamp.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("snipdock")});
    // Hidden entries are listed too, so a partial download kept under a dot name would fail the
    // comparison.
    QCOMPARE(QDir(updater.GetTempDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("snipdock_update.txt")});
}

// Five kinds of entry are each tried with a good and a tampered build, giving ten rows, in which
// only the state of the build decides whether it installs. The eleventh row is the exception: a
// folder with something in it stops even a good build, because its content must not be lost.
void UpdaterRunTest::backupNameIsNeverFollowed_data() {
    QTest::addColumn<QString>("entry"); // what stands at the backup name before the update
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<bool>("installs");
    for (const bool tampered : {false, true}) {
        const char* how = tampered ? "tampered build" : "good build";
        QTest::addRow("%s, dangling link", how) << "dangling link" << tampered << !tampered;
        QTest::addRow("%s, link to another file", how) << "link to file" << tampered << !tampered;
        QTest::addRow("%s, link to a folder", how) << "link to folder" << tampered << !tampered;
        QTest::addRow("%s, empty folder", how) << "empty folder" << tampered << !tampered;
        QTest::addRow("%s, named pipe", how) << "pipe" << tampered << !tampered;
    }
    QTest::newRow("good build, folder with a file") << "full folder" << false << false;
}

void UpdaterRunTest::backupNameIsNeverFollowed() {
    QFETCH(QString, entry);
    QFETCH(bool, tampered);
    QFETCH(bool, installs);
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    configure(updater, NewVersion);
    if (tampered) {
        QByteArray bytes = m_newBuild;
        // Any byte would do; the index only requires the build to be longer than 100 bytes.
        bytes[100] = char(bytes[100] ^ 0x01);
        QVERIFY(writeFile(offerPath(), bytes));
    }
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    const QString backup = updater.BackupPath();
    // The POSIX calls below need the name as the file system's own bytes, not as a QString.
    const QByteArray backupPath = QFile::encodeName(backup);
    if (entry == QLatin1String("dangling link")) {
        // The target does not exist. Opening the backup name for writing would follow the link and
        // create it, which the later checks on victim and elsewhere would reveal.
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), backupPath.constData()), 0);
    } else if (entry == QLatin1String("link to file")) {
        QVERIFY(writeFile(victim, "someone else's file"));
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), backupPath.constData()), 0);
    } else if (entry == QLatin1String("link to folder")) {
        // Here the danger is a move or copy that lands inside the folder the link points to; the
        // count of entries in elsewhere would then no longer be 0.
        QCOMPARE(::symlink(QFile::encodeName(elsewhere.path()).constData(), backupPath.constData()), 0);
    } else if (entry == QLatin1String("empty folder")) {
        QVERIFY(QDir().mkdir(backup));
    } else if (entry == QLatin1String("full folder")) {
        // The folder is not made first, so this relies on writeFile creating it.
        QVERIFY(writeFile(backup + QStringLiteral("/kept.txt"), "kept"));
    } else {
        // Opening a pipe normally blocks until the other end is opened, so an updater that opened
        // this entry to read or write it would hang here.
        QCOMPARE(::mkfifo(backupPath.constData(), 0600), 0);
    }

    form.DoCreate(&form);

    struct stat program {};
    // lstat looks at the entry itself. QFileInfo or stat would follow a link and report on its
    // target, hiding the very case this test is about.
    QCOMPARE(::lstat(QFile::encodeName(exePath()).constData(), &program), 0);
    QVERIFY2(S_ISREG(program.st_mode), "the program is a plain file, never a link");
    QCOMPARE(readFile(exePath()), installs ? m_newBuild : m_oldBuild);
    QCOMPARE(platform.shell.started.isEmpty(), !installs);
    // Nothing was written through a link: the file it pointed to, or the folder, is as it was.
    if (entry == QLatin1String("link to file"))
        QCOMPARE(readFile(victim), QByteArray("someone else's file"));
    else
        QVERIFY(!QFileInfo::exists(victim));
    // Only the "link to file" row puts a file there itself, hence 1; in all other rows the folder
    // must still be empty.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
             entry == QLatin1String("link to file") ? 1 : 0);
    struct stat kept {};
    // With lstat a dangling link also counts as present, which the refused rows need.
    const bool hasBackup = ::lstat(backupPath.constData(), &kept) == 0;
    if (installs) {
        // The backup is the previous program itself, a second name for the same file.
        QVERIFY(hasBackup && S_ISREG(kept.st_mode));
        QCOMPARE(readFile(backup), m_oldBuild);
        QVERIFY(platform.dialogs.errors().isEmpty());
    } else if (entry == QLatin1String("full folder")) {
        QCOMPARE(readFile(backup + QStringLiteral("/kept.txt")), QByteArray("kept"));
        QCOMPARE(platform.dialogs.errors().size(), 1);
        QVERIFY(platform.dialogs.errors().first().contains(QStringLiteral("nothing was installed")));
    } else {
        // A refused build changes nothing at all, the entry at the backup name included.
        QVERIFY(hasBackup);
        // Besides still existing, the entry must be of the same kind. "link to file" and "link to
        // folder" begin with "link", but "dangling link" does not and is named separately; a
        // folder or a pipe must not have turned into a link.
        QCOMPARE(S_ISLNK(kept.st_mode),
                 entry.startsWith(QLatin1String("link")) || entry == QLatin1String("dangling link"));
    }
}

// The check itself runs and shows its progress window; the question comes after it. A No ends the
// run there, and the program carries on as after any start without an update.
void UpdaterRunTest::answeringNoLeavesEverythingAsItWas() {
    ScopedPlatform platform;
    platform.dialogs.answers.enqueue(Dialogs::Answer::No);
    TestForm form;
    AutoUpdater updater(form);
    configure(updater, NewVersion);
    // configure switches the question off, so it is switched on again here.
    updater.DontAskToUpdate = false;
    const QDateTime modified = QFileInfo(exePath()).lastModified();
    QSignalSpy progress(&updater, &AutoUpdater::ProgressShown);
    bool afterRun = false;
    updater.OnAfterRun = [&](QObject*) { afterRun = true; };

    form.DoCreate(&form);

    QCOMPARE(progress.count(), 1);
    QCOMPARE(platform.dialogs.questions(),
             QStringList{QStringLiteral("A new version exists. Do you want to update from 1.0.0.1 to 1.0.0.2 ?")});
    QCOMPARE(readFile(exePath()), m_oldBuild);
    QCOMPARE(QFileInfo(exePath()).lastModified(), modified);
    QVERIFY(!QFileInfo::exists(updater.BackupPath()));
    // The answer holds until the interval has passed (see noHoldsForTheInterval).
    QVERIFY(QFileInfo::exists(updater.UpdateStampPath()));
    QVERIFY(platform.shell.started.isEmpty());
    QVERIFY(afterRun);
    QVERIFY(form.isVisible());
}

// Walks the clock through one interval. The No is given at 08:00:00, the later starts are at
// 09:00:00, 12:59:59 and 13:00:01, and only the last of these is past the five hours. The cache
// folder stays the same throughout, so the stamp is what carries the answer from one start to the
// next.
void UpdaterRunTest::noHoldsForTheInterval() {
    ScopedPlatform platform;
    platform.clock.set(QDateTime(QDate(2026, 12, 15), QTime(8, 0, 0)));
    const QString question = QStringLiteral("A new version exists. Do you want to update from 1.0.0.1 to 1.0.0.2 ?");
    // Each start is a new window with a new updater, as a new process would make them.
    auto start = [&](Dialogs::Answer answer) {
        // Drops what earlier starts recorded, so the questions returned belong to this start
        // alone.
        platform.dialogs.clear();
        platform.dialogs.answers.enqueue(answer);
        TestForm form;
        AutoUpdater updater(form);
        configure(updater, NewVersion);
        updater.DontAskToUpdate = false;
        form.DoCreate(&form);
        // A start that asks nothing leaves its answer in the queue. Left there, a Yes could answer
        // the question of a later start that was meant to get No.
        platform.dialogs.answers.clear();
        return platform.dialogs.questions();
    };
    QCOMPARE(start(Dialogs::Answer::No), QStringList{question});
    // The next start, an hour later: no question.
    platform.clock.advanceSecs(3600);
    // Yes is queued although no question is expected: if one were asked after all, the update
    // would go ahead and the checks on the program at the end would fail too.
    QCOMPARE(start(Dialogs::Answer::Yes), QStringList());
    // Just inside the five hours: still none.
    platform.clock.advanceSecs(4 * 3600 - 1);
    QCOMPARE(start(Dialogs::Answer::Yes), QStringList());
    // Once the period is over the same version is offered again.
    platform.clock.advanceSecs(2);
    QCOMPARE(start(Dialogs::Answer::No), QStringList{question});
    QCOMPARE(readFile(exePath()), m_oldBuild);
    QVERIFY(platform.shell.started.isEmpty());
    // Nothing is left in the cache but the stamp.
    TestForm form;
    // This updater is never run; it is only asked where its temporary folder is.
    AutoUpdater updater(form);
    configure(updater, NewVersion);
    QCOMPARE(QDir(updater.GetTempDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("snipdock_update.txt")});
}

void UpdaterRunTest::slowDownloadEndsByTimeoutOrCancel_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("time limit") << false;
    QTest::newRow("Cancel button") << true;
}

// Needs a download that is surely still under way when it is cut off. The version file arrives at
// normal speed, so the check passes, and only the build is sent slowly.
void UpdaterRunTest::slowDownloadEndsByTimeoutOrCancel() {
    QFETCH(bool, cancel);
    TestCertificate certificate;
    QString error;
    if (!certificate.generate(&error))
        SNIPDOCK_SKIP(error);
    // The new build on an https server that sends it at 2 bytes a second.
    QTemporaryDir www;
    QVERIFY(writeFile(www.filePath(QStringLiteral("downloads/SnipdockUpdate.txt")), NewVersion.toLatin1() + "\n"));
    const QString build = www.filePath(QStringLiteral("downloads/SnipdockTo.exe"));
    QVERIFY(writeFile(build, m_newBuild));
    // Signed under the name the server offers it by, not under the name of the installed program.
    m_key.signBuild(build, QStringLiteral("SnipdockTo.exe"), NewVersion);
    WebServerOptions options;
    // Only a pointer is stored. The certificate is declared before the server and is therefore
    // destroyed after it.
    options.tls = &certificate;
    options.trickle = QStringLiteral("SnipdockTo.exe");
    const auto server = LoopbackServer::web(www.path(), options, &error);
    QVERIFY2(server, qPrintable(error));

    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    configure(updater, NewVersion);
    // Must follow configure, which selects the file source.
    updater.UpdateType = UpdateSourceType::UseWeb;
    const QString base = QStringLiteral("https://127.0.0.1:%1/downloads/").arg(server->port());
    updater.WebProperties().HttpFile = base + QStringLiteral("SnipdockUpdate.txt");
    updater.WebProperties().HttpUpdateFile = base + QStringLiteral("SnipdockTo.exe");
    updater.TrustedCaFile = certificate.certificate();
    // With Cancel the limit is set far beyond the click at 1.5 seconds and beyond the 15 seconds
    // allowed below, so a passing row can only have been ended by the button.
    updater.UpdateTimeoutSeconds = cancel ? 60 : 3;
    const QDateTime modified = QFileInfo(exePath()).lastModified();
    // While the download runs the program is where it was, whole; then Cancel is pressed.
    bool inPlaceDuringDownload = false;
    connect(&updater, &AutoUpdater::InstallStarted, this, [&] {
        // 1.5 seconds after the install starts lies well inside the 3-second limit. The timer can
        // fire only if RunUpdate keeps handling events while it waits, which the Cancel button
        // needs as well.
        QTimer::singleShot(1500, this, [&] {
            inPlaceDuringDownload = readFile(exePath()) == m_oldBuild && QFileInfo(exePath()).isExecutable();
            if (!cancel)
                return;
            // The updater makes the progress window itself and the test has no pointer to it, so
            // it is looked up by type among the open windows.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* progress = qobject_cast<UpdateProgressWindow*>(window))
                    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("CancelButton")),
                                      Qt::LeftButton);
            }
        });
    });
    QElapsedTimer timer;
    timer.start();

    QVERIFY(!updater.RunUpdate());

    // The flag also stays false if the timer never fired, so this proves that events were handled
    // during the download.
    QVERIFY(inPlaceDuringDownload);
    // Shows that the build was really requested; a failure before that point would leave the same
    // files behind.
    QVERIFY(server->output().contains(QStringLiteral("REQUEST GET /downloads/SnipdockTo.exe")));
    // Ends by the limit (or the button) with a margin, not when the trickle would be done.
    QVERIFY2(timer.elapsed() < (cancel ? 15000 : 12000), qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(readFile(exePath()), m_oldBuild);
    QCOMPARE(QFileInfo(exePath()).lastModified(), modified);
    QVERIFY(!QFileInfo::exists(updater.BackupPath()));
    QVERIFY(platform.shell.started.isEmpty());
    // Cancelling is the user's own choice and shows no error, while running into the limit does.
    QCOMPARE(platform.dialogs.errors(),
             cancel ? QStringList()
                    : QStringList{QStringLiteral("The following error occured: The new version did not arrive within 3 "
                                                 "seconds; nothing was installed.")});
    QCOMPARE(QDir(updater.GetTempDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("snipdock_update.txt")});
}

// When the program cannot be replaced, the updater must not even look for a version: no progress
// window, no dialog and no restart, although there is no stamp and a newer build is on offer.
void UpdaterRunTest::unwritableDirectoryNeverReplacesItself() {
    struct Case {
        const char* name;
        QString exe;
        bool readOnlyDir;
    };
    const QList<Case> cases = {
        {"directory without write permission", exePath(), true},
        {"installed by the package manager", QStringLiteral("/usr/bin/env"), false},
    };
    for (const Case& c : cases) {
        ScopedPlatform platform;
        TestForm form;
        AutoUpdater updater(form);
        configure(updater, NewVersion);
        updater.ExecutablePath = c.exe;
        const QFile::Permissions before = QFileInfo(m_dir->path()).permissions();
        // Read and execute allow listing and entering the folder, but not creating, renaming or
        // deleting anything in it.
        if (c.readOnlyDir)
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        QSignalSpy progress(&updater, &AutoUpdater::ProgressShown);
        const bool canReplace = updater.CanReplaceExecutable();
        const bool restarted = updater.RunUpdate();
        // Restored before the checks, because a failing QVERIFY2 returns at once and would leave a
        // folder that cleanup could not empty.
        QFile::setPermissions(m_dir->path(), before);

        QVERIFY2(!canReplace, c.name);
        QVERIFY2(!restarted, c.name);
        QVERIFY2(progress.isEmpty(), c.name);
        QVERIFY2(platform.dialogs.records.isEmpty(), c.name);
        QVERIFY2(platform.shell.started.isEmpty(), c.name);
    }
    QCOMPARE(readFile(exePath()), m_oldBuild);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("snipdock.BAK"))));
}

// Only the last extension of the file name is cut, so a.b.c gives a.b, and a dot in a folder's
// name does not count.
void UpdaterRunTest::filesBesideTheExecutable_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("stampName");
    QTest::newRow("no extension") << "/opt/snip/snipdock"
                                  << "/opt/snip/snipdock.BAK"
                                  << "snipdock_update.txt";
    QTest::newRow("extension") << "/opt/snip/SnipdockTo.exe"
                               << "/opt/snip/SnipdockTo.BAK"
                               << "SnipdockTo_update.txt";
    QTest::newRow("dotted directory") << "/opt/snip.d/snipdock"
                                      << "/opt/snip.d/snipdock.BAK"
                                      << "snipdock_update.txt";
    QTest::newRow("two extensions") << "/opt/a.b.c"
                                    << "/opt/a.b.BAK"
                                    << "a.b_update.txt";
}

// None of these paths has to exist: both names are worked out from ExecutablePath alone. The stamp
// name is appended directly, so GetTempDir must end in a separator.
void UpdaterRunTest::filesBesideTheExecutable() {
    QFETCH(QString, exe);
    QFETCH(QString, backup);
    QFETCH(QString, stampName);
    TestForm form;
    AutoUpdater updater(form);
    updater.ExecutablePath = exe;
    QCOMPARE(updater.BackupPath(), backup);
    QCOMPARE(updater.UpdateStampPath(), updater.GetTempDir() + stampName);
}

// Follows one window from the checking phase through showUpdating to Cancel. The order matters,
// since the first phase can be examined only before the switch and the button is disabled once
// clicked.
void UpdaterRunTest::progressWindowShowsBothPhases() {
    UpdateProgressWindow window;
    // The parts are found by object name and type. A renamed part comes back as null and is caught
    // by the check below, before anything uses it.
    auto* checkingPanel = window.findChild<QWidget*>(QStringLiteral("Panel1"));
    auto* checkingLabel = window.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* checkingClip = window.findChild<ProgressAnimation*>(QStringLiteral("Checking"));
    auto* updatingPanel = window.findChild<QWidget*>(QStringLiteral("Updating"));
    auto* updatingLabel = window.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* updatingClip = window.findChild<ProgressAnimation*>(QStringLiteral("Animate1"));
    auto* cancelButton = window.findChild<QPushButton*>(QStringLiteral("CancelButton"));
    QVERIFY(checkingPanel && checkingLabel && checkingClip && updatingPanel && updatingLabel && updatingClip &&
            cancelButton);
    window.show();
    QCOMPARE(window.size(), QSize(393, 88));
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    // With no close button in the title bar, Cancel is the way to stop from within the window.
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(window.windowTitle().isEmpty());
    QVERIFY(checkingPanel->isVisible());
    QVERIFY(!updatingPanel->isVisible());
    QVERIFY(cancelButton->isVisible());
    QCOMPARE(checkingPanel->geometry(), window.rect());
    QCOMPARE(checkingLabel->text(), QStringLiteral("Checking For Updates..."));
    QCOMPARE(checkingLabel->font().pixelSize(), 27);
    QCOMPARE(checkingLabel->size(), QSize(391, 33));
    QCOMPARE(checkingClip->geometry(), QRect(172, 40, 49, 45));
    QCOMPARE(checkingClip->resName(), QStringLiteral("IDS_SEARCH"));
    QCOMPARE(checkingClip->clipSize(), QSize(48, 48));
    QVERIFY(checkingClip->Active());
    // The clip plays over and over: 140 frames at 10 per second come round again.
    const int first = checkingClip->currentFrame();
    QTRY_VERIFY_WITH_TIMEOUT(checkingClip->currentFrame() != first, 2000);

    window.showUpdating();
    QVERIFY(!checkingPanel->isVisible());
    QVERIFY(updatingPanel->isVisible());
    QVERIFY(!checkingClip->Active());
    QCOMPARE(updatingPanel->geometry(), window.rect());
    QCOMPARE(updatingLabel->text(), QStringLiteral("Updating Please Wait..."));
    QCOMPARE(updatingLabel->geometry(), QRect(1, 1, 391, 33));
    QCOMPARE(updatingClip->geometry(), QRect(1, 34, 391, 54));
    QCOMPARE(updatingClip->resName(), QStringLiteral("IDS_AVI_FILE"));
    QCOMPARE(updatingClip->clipSize(), QSize(270, 60));
    QCOMPARE(updatingClip->frameCount(), 121);
    QVERIFY(updatingClip->Active());
    // 121 frames at 20 per second: after about 6 s it has wrapped round to the start.
    QTRY_VERIFY_WITH_TIMEOUT(updatingClip->currentFrame() > 60, 5000);
    // Frame 60 is reached after about 3 seconds and the wrap from 120 to 0 comes about 3 seconds
    // later, so each wait of 5 seconds has a margin. Frames 0 to 9 last half a second, long enough
    // for the repeated test to see one of them.
    QTRY_VERIFY_WITH_TIMEOUT(updatingClip->currentFrame() < 10, 5000);
    // Cancel sits clear of both clips in both phases and says so once.
    QVERIFY(cancelButton->isVisible());
    QVERIFY(window.rect().contains(cancelButton->geometry()));
    QVERIFY(!cancelButton->geometry().intersects(checkingClip->geometry()));
    // The widget is wider than its clip, so the area the picture covers is worked out: (391 - 270)
    // / 2 = 60, plus the widget's own offset of 1, puts its left edge at 61. The height is the
    // widget's 54, not the clip's 60. Cancel may overlap the empty margin but not this area.
    const QRect clip(updatingClip->mapTo(&window, QPoint((updatingClip->width() - 270) / 2, 0)), QSize(270, 54));
    QVERIFY(!cancelButton->geometry().intersects(clip));
    QSignalSpy cancelled(&window, &UpdateProgressWindow::cancelClicked);
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    // The first click disables the button, so the second one reaches a disabled button and sends
    // no signal.
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!cancelButton->isEnabled());
    // Painting a frame of each clip works without a screen.
    QImage image(window.size(), QImage::Format_ARGB32);
    // render calls the paint code of the window and its visible children directly. By now that
    // covers the updating phase.
    window.render(&image);
}

// QTEST_MAIN supplies main and the application object the widgets need. The .moc file is included
// below because the class with Q_OBJECT is declared in this source file rather than in a header.
QTEST_MAIN(UpdaterRunTest)
#include "tst_updater_run.moc"
