#include "StoreTests.h"

#include "platform/Errors.h"
#include "store/FileReplace.h"
#include "store/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString S = QStringLiteral("ShortcutItems");

void replaceByRename(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}

} // namespace

// copy.ini is read and written only as a regular file of bounded size, and a save is a
// compare-and-swap with no gap between its check and its swap.
class FileSafetyTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("copy.ini")); }
    QString secret() const { return m_dir.filePath(QStringLiteral("secret")); }

private slots:
    void init() {
        QFile::remove(path());
        QDir(path()).removeRecursively();
        writeBytes(secret(), "[Secret]\npassword=hunter2\n");
    }
    void cleanup() { FileReplace::setBeforeSwapHook({}); }

    // Whatever stands at copy.ini's name that is no regular file is neither read nor written
    // through, and stays as it is; the message says what it is.
    void onlyARegularFileIsReadOrWritten_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("link to a private file") << "link"
                                                << "is a symbolic link";
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "is a symbolic link";
        QTest::newRow("FIFO") << "fifo"
                              << "is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "is a folder";
        QTest::newRow("100 MB file") << "large"
                                     << "is larger than 64 MiB";
    }
    void onlyARegularFileIsReadOrWritten() {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        const QByteArray name = QFile::encodeName(path());
        if (entry == "link")
            QCOMPARE(::symlink(QFile::encodeName(secret()).constData(), name.constData()), 0);
        else if (entry == "zero")
            QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
        else if (entry == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (entry == "folder")
            QVERIFY(QDir().mkdir(path()));
        else if (entry == "large")
            QCOMPARE(::truncate((writeBytes(path(), "[A]\n"), name.constData()), 100L * 1024 * 1024),
                     0); // sparse
        const auto before = DataFile::identity(path());

        // Read: refused at once (a FIFO would block an open, /dev/zero never end).
        try {
            IniFile ini(path());
            QFAIL("read");
        } catch (const SnipdockError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // Written: an object made while the file was regular never writes through what replaced it.
        const QString regular = m_dir.filePath(QStringLiteral("regular.ini"));
        writeBytes(regular, "[ShortcutItems]\nA=a~~\n");
        IniFile ini(regular);
        QVERIFY(::rename(name.constData(), QFile::encodeName(regular).constData()) == 0 || entry == "folder");
        if (entry == "folder") {
            QFile::remove(regular);
            QVERIFY(QDir().rename(path(), regular));
        }
        QVERIFY_THROWS_EXCEPTION(SnipdockError, ini.writeString(S, "B", "b~~"));
        QVERIFY_THROWS_EXCEPTION(SnipdockError, IniFile::writeLines(regular, {"[A]"}));
        const auto after = DataFile::identity(regular);
        QCOMPARE(after.kind, before.kind);
        QCOMPARE(after.inode, before.inode);
        QCOMPARE(readBytes(secret()), QByteArray("[Secret]\npassword=hunter2\n"));
        QCOMPARE(QDir(m_dir.path()).entryList({"regular.ini.*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
        if (entry == "folder")
            QDir(regular).removeRecursively();
        else
            QFile::remove(regular);
    }

    // Another writer replaces the file exactly between the save's last check and its swap: the
    // swap hands its file back, and its change is saved with ours.
    void replacementBetweenCheckAndSwap_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("replaced by rename") << false;
        QTest::newRow("written in place") << true;
    }
    void replacementBetweenCheckAndSwap() {
        QFETCH(bool, inPlace);
        writeBytes(path(), "[ShortcutItems]\nA=a~~\nB=b~~\n");
        IniFile ours(path());
        int swaps = 0;
        FileReplace::setBeforeSwapHook([&](const QString& file) {
            if (swaps++ > 0)
                return;
            const QByteArray theirs = "[ShortcutItems]\nA=a~~\nB=theirs~~\nT=t~~\n";
            if (inPlace) {
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(theirs);
            } else {
                replaceByRename(file, theirs);
            }
        });
        ours.writeString(S, "O", "o~~");
        FileReplace::setBeforeSwapHook({});
        QCOMPARE(swaps, 2);
        QCOMPARE(IniFile(path()).lines(), (QStringList{"[ShortcutItems]", "A=a~~", "B=theirs~~", "O=o~~", "T=t~~"}));
        QCOMPARE(ours.lines(), IniFile(path()).lines());
        // Nothing of the swap is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({"copy.ini*"}, QDir::AllEntries | QDir::Hidden), QStringList{"copy.ini"});
    }

    // A writer in another process adds an item every 1 to 3 ms while this one saves 200 times:
    // every item of both is in the file at the end.
    void outsideWriterRaceLosesNothing() {
        writeBytes(path(), "[ShortcutItems]\n");
        const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/store_race_writer");
        QVERIFY2(QFile::exists(writer), qPrintable(writer));
        const int outside = 200;
        QProcess child;
        child.start(writer, {path(), QString::number(outside)});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000));
        IniFile kept(path());
        for (int i = 0; i < 200; ++i) {
            // A fresh object for some saves, a long-lived (so stale) one for the others.
            if (i % 2 == 0)
                IniFile(path()).writeString(S, QStringLiteral("Ours %1").arg(i), QStringLiteral("ours~~"));
            else
                kept.writeString(S, QStringLiteral("Ours %1").arg(i), QStringLiteral("ours~~"));
            QThread::usleep(500);
        }
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const IniFile file(path());
        QStringList missing;
        for (int i = 0; i < 200; ++i) {
            if (!file.hasKey(S, QStringLiteral("Ours %1").arg(i)))
                missing << QStringLiteral("Ours %1").arg(i);
        }
        for (int i = 0; i < outside; ++i) {
            if (!file.hasKey(S, QStringLiteral("Outside %1").arg(i)))
                missing << QStringLiteral("Outside %1").arg(i);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
        QCOMPARE(file.sectionKeys(S).size(), 200 + outside);
    }
};

std::unique_ptr<QObject> makeFileSafetyTests() {
    return std::make_unique<FileSafetyTest>();
}

#include "tst_filesafety.moc"
