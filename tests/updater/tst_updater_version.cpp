#include "UpdaterTestSupport.h"
#include "platform/Scripted.h"
#include "updater/AutoUpdater.h"
#include "updater/Downloads.h"
#include "updater/VersionNumber.h"
#include "updater/VersionStamp.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Records on which thread each box was shown.
class ThreadRecordingDialogs : public ScriptedDialogs {
public:
    // Notes the thread before handing over to the scripted answer, so the list holds one entry per
    // call and also tells how many boxes were shown.
    Answer ask(const QString& text, Answers buttons, Answer defaultAnswer) override {
        threads << QThread::currentThread();
        return ScriptedDialogs::ask(text, buttons, defaultAnswer);
    }
    QList<QThread*> threads;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, starting with initTestCase. A
// slot ending in _data is not run as a test of its own; it supplies the rows for the slot of the
// same name without that ending.
class UpdaterVersionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void versionsCompareFieldByField_data();
    void versionsCompareFieldByField();
    void textLinesCountLikeAVersionFile();
    void fileVersionText();
    void damagedElfGivesNoVersion();
    void extractUrlFileName_data();
    void extractUrlFileName();
    void tempDirIsPrivate();
    void fileSourceOffers_data();
    void fileSourceOffers();
    void answersDecide();
    void questionFromWorkerIsShownByUiThread();

private:
    // Holds the files shared between tests and is removed together with this object, so m_running
    // is valid only as long as it lives.
    QTemporaryDir m_dir;
    QString m_running; // an executable stamped 1.0.1.0
};

// A failed check here makes Qt Test skip the remaining tests, so they can rely on m_running being
// there. The cache variable is pointed into m_dir to keep the tests away from the user's own
// cache.
void UpdaterVersionTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_running = m_dir.filePath(QStringLiteral("snipdock"));
    QVERIFY(makeStampedExecutable(m_running, QStringLiteral("1.0.1.0")));
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
}

void UpdaterVersionTest::versionsCompareFieldByField_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newer");
    QTest::newRow("build number") << "1.0.0.13"
                                  << "1.0.0.12" << true;
    QTest::newRow("release above a larger build number") << "1.0.1.0"
                                                         << "1.0.0.12" << true;
    // The third field decides, 0 against 1, before the 12 in the fourth is looked at.
    QTest::newRow("larger build number below a release") << "1.0.0.12"
                                                         << "1.0.1.0" << false;
    QTest::newRow("major above a two-digit minor") << "2.0.0.0"
                                                   << "1.10.0.0" << true;
    QTest::newRow("two-digit minor below the next major") << "1.10.0.0"
                                                          << "2.0.0.0" << false;
    // Fields compare as numbers: 10 is above 9, while a comparison as text would put "10" first.
    QTest::newRow("two-digit minor above one digit") << "1.10.0.0"
                                                     << "1.9.0.0" << true;
    QTest::newRow("equal") << "1.0.1.0"
                           << "1.0.1.0" << false;
    QTest::newRow("leading zeros count as their number") << "1.0.0.010"
                                                         << "1.0.0.9" << true;
    QTest::newRow("largest") << "65535.65535.65535.65535"
                             << "65535.65535.65535.65534" << true;
    QTest::newRow("a number above 65535") << "65536.0.0.0"
                                          << "1.0.0.0" << false;
    QTest::newRow("letter") << "1.2.3.4b"
                            << "1.0.0.0" << false;
    QTest::newRow("blank inside") << "1.2. 3.4"
                                  << "1.0.0.0" << false;
    QTest::newRow("three numbers") << "2.0.0"
                                   << "1.0.0.0" << false;
    QTest::newRow("five numbers") << "2.0.0.0.0"
                                  << "1.0.0.0" << false;
    QTest::newRow("empty part") << "2..0.0"
                                << "1.0.0.0" << false;
    QTest::newRow("sign") << "+2.0.0.0"
                          << "1.0.0.0" << false;
    // With no version known for the running program nothing counts as newer, however large the
    // offer.
    QTest::newRow("running program without version") << "99.99.99.99"
                                                     << "" << false;
    QTest::newRow("nothing offered") << ""
                                     << "1.0.0.0" << false;
}

void UpdaterVersionTest::versionsCompareFieldByField() {
    QFETCH(QString, offered);
    QFETCH(QString, running);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(offered, running), newer);
    // Never both ways round.
    if (newer)
        QVERIFY(!IsNewerVersion(running, offered));
    if (const auto fields = ParseVersion(offered))
        QCOMPARE(ParseVersion(VersionText(*fields)), fields);
}

void UpdaterVersionTest::textLinesCountLikeAVersionFile() {
    // A line break ends a line and does not start another, so one break at the end still leaves a
    // single line.
    QCOMPARE(TextLines(QStringLiteral("1.2.3.4\n")), QStringList{QStringLiteral("1.2.3.4")});
    QCOMPARE(TextLines(QStringLiteral("1.2.3.4\r\n")), QStringList{QStringLiteral("1.2.3.4")});
    QCOMPARE(TextLines(QStringLiteral("1.2.3.4\n\n")).size(), 2);
    // The first \r is a break of its own and \r\n is the second, which leaves an empty second
    // line.
    QCOMPARE(TextLines(QStringLiteral("1.2.3.4\r\r\n")).size(), 2);
    QCOMPARE(TextLines(QString()).size(), 0);
    QCOMPARE(TrimControls(QStringLiteral(" \t1.2.3.4\x01 ")), QStringLiteral("1.2.3.4"));
}

void UpdaterVersionTest::fileVersionText() {
    // The test executable carries the project's version record, written by the build.
    QCOMPARE(GetFileVersionText(QCoreApplication::applicationFilePath()), QStringLiteral(SNIPDOCK_PROJECT_VERSION));
    QCOMPARE(GetFileVersionText(m_running), QStringLiteral("1.0.1.0"));
    const QString restamped = m_dir.filePath(QStringLiteral("restamped"));
    // Four different numbers, with the largest allowed one in front, would show up swapped or
    // truncated fields.
    QVERIFY(makeStampedExecutable(restamped, QStringLiteral("65535.0.7.12")));
    QCOMPARE(GetFileVersionText(restamped), QStringLiteral("65535.0.7.12"));

    const QByteArray elf = readFile(m_running);
    // The record's offset lets the copies below be cut or altered exactly there.
    const auto record = VersionStamp::locateRecord(m_running);
    QVERIFY(record.has_value());
    const QString text = m_dir.filePath(QStringLiteral("text.txt"));
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    const QString header = m_dir.filePath(QStringLiteral("header-only"));
    const QString cut = m_dir.filePath(QStringLiteral("cut-in-record"));
    const QString damaged = m_dir.filePath(QStringLiteral("damaged-magic"));
    QVERIFY(writeFile(text, "1.2.3.4\n"));
    QVERIFY(writeFile(empty, ""));
    // 200 bytes keep the complete 64-byte ELF header, but what it points to further back is gone.
    QVERIFY(writeFile(header, elf.left(200)));
    QVERIFY(writeFile(cut, elf.left(record->offset + 10)));
    QByteArray wrongMagic = elf;
    // One changed byte at the start of the record is enough to make the stamp unreadable; the rest
    // of the file stays intact.
    wrongMagic[record->offset] = 'X';
    QVERIFY(writeFile(damaged, wrongMagic));
    for (const QString& path : {text, empty, header, cut, damaged, m_dir.filePath(QStringLiteral("missing"))})
        QVERIFY2(GetFileVersionText(path).isEmpty(), qPrintable(path));
}

void UpdaterVersionTest::damagedElfGivesNoVersion() {
    // Damage to the header fields that lead to the section table, or a file cut anywhere, must
    // give the true stamp or none, and never read outside the file.
    const QByteArray elf = readFile(m_running);
    const auto record = VersionStamp::locateRecord(m_running);
    QVERIFY(record.has_value());
    const QString path = m_dir.filePath(QStringLiteral("damaged"));
    // Starts after the four ELF magic bytes and ends with the last byte of the 64-byte header: 60
    // offsets with three values each. Some values equal the byte already in place, which leaves
    // the file whole, so the true stamp has to be accepted too.
    for (int offset = 0x04; offset < 0x40; ++offset) {
        for (const char value : {char(0xff), char(0x00), char(0x7f)}) {
            QByteArray damaged = elf;
            damaged[offset] = value;
            QVERIFY(writeFile(path, damaged));
            const QString text = GetFileVersionText(path);
            QVERIFY2(text.isEmpty() || text == QLatin1String("1.0.1.0"),
                     qPrintable(QStringLiteral("offset %1: %2").arg(offset).arg(text)));
        }
    }
    // The lengths keep only the magic, only the 16 identification bytes, one byte less than the
    // header, everything before the record, part of the record, and everything except the last
    // byte.
    for (const qint64 length :
         {qint64(4), qint64(16), qint64(63), record->offset, record->offset + 15, qint64(elf.size()) - 1}) {
        QVERIFY(writeFile(path, elf.left(length)));
        // Cut before the section table at the end: nothing can be found.
        QVERIFY2(GetFileVersionText(path).isEmpty(), qPrintable(QString::number(length)));
    }
}

void UpdaterVersionTest::extractUrlFileName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("url") << "http://127.0.0.1/downloads/SnipdockUpdate.txt"
                         << "SnipdockUpdate.txt";
    QTest::newRow("no slash") << "SnipdockUpdate.txt"
                              << "SnipdockUpdate.txt";
    // Only the text after the last slash counts, so a trailing slash gives an empty name and not
    // "downloads".
    QTest::newRow("ends in slash") << "http://127.0.0.1/downloads/"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void UpdaterVersionTest::extractUrlFileName() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExtractUrlFileName(text), expected);
}

// Works in a cache directory of its own, because it opens up, deletes and replaces the update
// directory.
void UpdaterVersionTest::tempDirIsPrivate() {
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    const QString dir = GetTempDirPath();
    QCOMPARE(dir, cache.path() + QStringLiteral("/snipdock/update/"));
    struct stat info {};
    QCOMPARE(::lstat(dir.toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must give access to the
    // owner alone.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(info.st_uid, ::geteuid());

    // A directory someone left open is closed again.
    QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::ExeOther | QFile::WriteOther));
    // The second call finds the existing directory with mode 0707 and has to bring it back to
    // 0700, returning the same path.
    QCOMPARE(GetTempDirPath(), dir);
    QCOMPARE(::lstat(dir.toLocal8Bit().constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));

    // A symbolic link in its place is refused, not followed.
    QVERIFY(QDir(dir).removeRecursively());
    // The link's target belongs to the same user, so a wrong owner cannot be what causes the
    // refusal.
    QVERIFY(QFile::link(cache.path(), cache.path() + QStringLiteral("/snipdock/update")));
    QVERIFY_THROWS_EXCEPTION(SnipdockError, GetTempDirPath());
    // The local cache directory disappears on return, so later tests get the shared one back.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
}

void UpdaterVersionTest::fileSourceOffers_data() {
    QTest::addColumn<bool>("hasVersionFile");
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<QString>("offeredStamp"); // stamp of UpdatedFile, empty: a text file
    QTest::addColumn<bool>("runningHasVersion");
    QTest::addColumn<QString>("question"); // empty: nothing is asked
    const QString ask = QStringLiteral("A new version exists. Do you want to update from %1 to %2 ?");
    QTest::newRow("newer release") << true << QByteArray("1.0.2.0\n") << "" << true << ask.arg("1.0.1.0", "1.0.2.0");
    QTest::newRow("larger build number of an older release") << true << QByteArray("1.0.0.12\n") << "" << true << "";
    QTest::newRow("one line break, blanks")
        << true << QByteArray("  1.2.3.4 \n") << "1.0.0.0" << true << ask.arg("1.0.1.0", "1.2.3.4");
    QTest::newRow("empty second line uses the stamp")
        << true << QByteArray("1.2.3.4\n\n") << "1.0.2.0" << true << ask.arg("1.0.1.0", "1.0.2.0");
    QTest::newRow("missing file uses the stamp")
        << false << QByteArray() << "1.0.2.0" << true << ask.arg("1.0.1.0", "1.0.2.0");
    QTest::newRow("empty file, unstamped build") << true << QByteArray() << "" << true << "";
    QTest::newRow("equal") << true << QByteArray("1.0.1.0") << "" << true << "";
    QTest::newRow("lower") << true << QByteArray("1.0.0.9") << "" << true << "";
    QTest::newRow("not a number") << true << QByteArray("1.2.3.4b") << "" << true << "";
    QTest::newRow("number above 65535") << true << QByteArray("1.0.65536.0") << "" << true << "";
    QTest::newRow("running without version, small offer") << true << QByteArray("9.9.9.9") << "" << false << "";
    QTest::newRow("running without version, huge offer") << true << QByteArray("99.99.99.99") << "" << false << "";
}

void UpdaterVersionTest::fileSourceOffers() {
    QFETCH(bool, hasVersionFile);
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, offeredStamp);
    QFETCH(bool, runningHasVersion);
    QFETCH(QString, question);

    QTemporaryDir dir;
    const QString check = dir.filePath(QStringLiteral("SnipdockUpdate.txt"));
    const QString updated = dir.filePath(QStringLiteral("new-snipdock"));
    if (hasVersionFile)
        QVERIFY(writeFile(check, versionFile));
    if (offeredStamp.isEmpty())
        QVERIFY(writeFile(updated, "not a program"));
    else
        QVERIFY(makeStampedExecutable(updated, offeredStamp));

    ScopedPlatform platform;
    // Yes is queued even for rows that expect no question, so an unwanted question would also show
    // up as DoUpdate being true.
    platform.dialogs.answers.enqueue(Dialogs::Answer::Yes);
    TestForm form;
    AutoUpdater updater(form);
    // The version file is plain text and carries no stamp, so it serves as a running program
    // without a version.
    updater.ExecutablePath = runningHasVersion ? m_running : check;
    updater.UpdateType = UpdateSourceType::UseFile;
    updater.FileProperties().CheckFile = check;
    updater.FileProperties().UpdatedFile = updated;
    updater.CheckForUpdate();

    QCOMPARE(platform.dialogs.questions(), question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(updater.DoUpdate, !question.isEmpty());
    QVERIFY(platform.dialogs.errors().isEmpty());
}

void UpdaterVersionTest::answersDecide() {
    QTemporaryDir dir;
    const QString check = dir.filePath(QStringLiteral("v.txt"));
    QVERIFY(writeFile(check, "1.0.2.0\n"));
    struct Case {
        const char* name;
        bool dontAsk;
        std::optional<Dialogs::Answer> answer;
        // The value of DoUpdate before the check. Yes and No start from the opposite value to
        // prove that they set it, while Cancel is tried from both to prove that it leaves it
        // alone.
        bool before;
        bool after;
    };
    const QList<Case> cases = {
        {"yes", false, Dialogs::Answer::Yes, false, true},
        {"no", false, Dialogs::Answer::No, true, false},
        {"closed otherwise keeps false", false, Dialogs::Answer::Cancel, false, false},
        {"closed otherwise keeps true", false, Dialogs::Answer::Cancel, true, true},
        {"without asking", true, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        ScopedPlatform platform;
        if (c.answer)
            platform.dialogs.answers.enqueue(*c.answer);
        TestForm form;
        AutoUpdater updater(form);
        updater.ExecutablePath = m_running;
        updater.UpdateType = UpdateSourceType::UseFile;
        updater.FileProperties().CheckFile = check;
        updater.DontAskToUpdate = c.dontAsk;
        updater.DoUpdate = c.before;
        updater.CheckForUpdate();
        QVERIFY2(updater.DoUpdate == c.after, c.name);
        // Without asking, DoUpdate becomes true and no box may appear; otherwise exactly one
        // question is expected.
        QVERIFY2(platform.dialogs.questions().size() == (c.dontAsk ? 0 : 1), c.name);
    }
}

void UpdaterVersionTest::questionFromWorkerIsShownByUiThread() {
    QTemporaryDir dir;
    const QString check = dir.filePath(QStringLiteral("v.txt"));
    QVERIFY(writeFile(check, "1.0.2.0\n"));
    ThreadRecordingDialogs dialogs;
    dialogs.answers.enqueue(Dialogs::Answer::Yes);
    Platform::install(&dialogs, nullptr, nullptr, nullptr);
    TestForm form;
    AutoUpdater updater(form);
    updater.ExecutablePath = m_running;
    updater.UpdateType = UpdateSourceType::UseFile;
    updater.FileProperties().CheckFile = check;
    // The lambda holds updater by reference and the checks below read DoUpdate, so the check must
    // be finished when this call returns.
    runOnWorker([&updater] { updater.CheckForUpdate(); });
    // Comes before the comparisons because a failed one leaves the function at once, and the
    // platform would keep a pointer to the destroyed local dialogs.
    Platform::reset();
    // Comparing the whole list proves both that one box was shown and that it appeared on the
    // thread running this test, not on the worker.
    QCOMPARE(dialogs.threads, QList<QThread*>{QThread::currentThread()});
    QVERIFY(updater.DoUpdate);
}

// Creates the application object that applicationFilePath needs. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UpdaterVersionTest)
#include "tst_updater_version.moc"
