// What another machine (through a sync engine) can put into the data folder: links to private
// files, to /dev/zero, to a FIFO, to a folder; a FIFO or a folder of a conflict copy's name; a
// 100 MB copy, random bytes, an empty and a half file; copy.ini itself as a link, a folder, or
// gone. The real window in a data folder inside a home of the test's own: for each, what copy.ini
// holds afterwards, what the user is told, and, from an inotify watch on every other folder of
// that home, that nothing outside the data and state folders was read or written.

#include "../app/MainWindowTestAccess.h"
#include "../app/WindowTestSupport.h"
#include "HardeningSupport.h"

#include "store/AppDir.h"
#include "store/DataFile.h"
#include "store/IniDocument.h"
#include "sync/FolderSync.h"

#include <QDirIterator>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kConflict = QStringLiteral("copy.sync-conflict-20261215-101500-ABCDEF7.ini");
const QByteArray kCopyIni = "[User]\nUsername=ann\n[ShortcutItems]\nAlpha=one~~\nBeta=two~~\nGamma=three~~\n"
                            "Delta=four~~\n[Reminder]\nDentist=Teeth~3/1/2026 9:00:00 AM~\n";
const QByteArray kSecret = "[default]\naws_secret_access_key=not-for-snipdock\n";

// Every access to a file or folder under a home but the allowed folders.
class HomeWatch {
public:
    HomeWatch(const QString& home, const QStringList& allowed)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_allowed(allowed) {
        // Listed first: listing opens the folders, which is no access of the program's.
        QStringList folders{home};
        QDirIterator below(home, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                           QDirIterator::Subdirectories);
        while (below.hasNext())
            folders << below.next();
        for (const QString& folder : std::as_const(folders)) {
            if (isAllowed(folder))
                continue;
            const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                             IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_OPEN |
                                                 IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DONT_FOLLOW);
            if (wd >= 0)
                m_folders.insert(wd, folder);
        }
    }
    ~HomeWatch() { ::close(m_fd); }
    HomeWatch(const HomeWatch&) = delete;
    HomeWatch& operator=(const HomeWatch&) = delete;

    // What was touched since the watch began, as "<path>" per event, but in the allowed folders.
    QStringList touched() {
        QStringList seen;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t got = 0;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
                const QString path = m_folders.value(event->wd) + (name.isEmpty() ? QString() : u'/' + name);
                if (!isAllowed(path))
                    seen << path;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return seen;
    }

private:
    bool isAllowed(const QString& path) const {
        return std::any_of(m_allowed.cbegin(), m_allowed.cend(),
                           [&](const QString& a) { return path == a || path.startsWith(a + u'/'); });
    }

    int m_fd;
    QStringList m_allowed;
    QHash<int, QString> m_folders;
};

bool makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

} // namespace

class HostileEntriesTests : public WindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_oldHome;
    QString m_data;
    QString m_state;

    QString home(const QString& name) const { return m_home->filePath(name); }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home->path()));
        m_data = home(QStringLiteral("Sync/Snipdock"));
        m_state = home(QStringLiteral(".local/state/snipdock"));
        QVERIFY(QDir().mkpath(m_data));
        QVERIFY(QDir().mkpath(home(QStringLiteral(".aws"))));
        QVERIFY(QDir().mkpath(home(QStringLiteral("Documents"))));
        QVERIFY(hardening::writeBytes(home(QStringLiteral(".aws/credentials")), kSecret));
        QVERIFY(hardening::writeBytes(home(QStringLiteral(".bashrc")), "alias ll='ls -l'\n"));
        QCOMPARE(::mkfifo(QFile::encodeName(home(QStringLiteral("pipe"))).constData(), 0600), 0);
        qputenv("SNIPDOCK_STATE_DIR", QFile::encodeName(m_state));
        startFixture();
        AppDir::setOverride(m_data);
        QVERIFY(hardening::writeBytes(m_data + QStringLiteral("/copy.ini"), kCopyIni));
    }
    void cleanup() {
        endFixture();
        qputenv("HOME", m_oldHome);
        m_home.reset();
    }

    void hostileEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("after"); // copy.ini's bytes afterwards; empty: as it was
        QTest::addColumn<QString>("told");     // the sync line, an error or a question ({data}: the data folder)
        QTest::newRow("copy: link to a private file")
            << "link-secret" << QByteArray() << "Set aside " + kConflict + " unread: it is a symbolic link.";
        QTest::newRow("copy: link to /dev/zero")
            << "link-zero" << QByteArray() << "Set aside " + kConflict + " unread: it is a symbolic link.";
        QTest::newRow("copy: link to a FIFO")
            << "link-fifo" << QByteArray() << "Set aside " + kConflict + " unread: it is a symbolic link.";
        QTest::newRow("copy: link to a folder")
            << "link-folder" << QByteArray() << "Set aside " + kConflict + " unread: it is a symbolic link.";
        QTest::newRow("copy: a FIFO") << "fifo" << QByteArray()
                                      << "Set aside " + kConflict + " unread: it is not a regular file.";
        QTest::newRow("copy: a folder") << "folder" << QByteArray()
                                        << "Set aside " + kConflict + " unread: it is a folder.";
        QTest::newRow("copy: 100 MB") << "large" << QByteArray()
                                      << "Set aside " + kConflict + " unread: it is larger than 64 MiB.";
        QTest::newRow("copy: random bytes")
            << "random" << QByteArray() << "Set aside " + kConflict + " unmerged: it is not text.";
        QTest::newRow("copy: empty") << "empty" << QByteArray()
                                     << "Merged " + kConflict + ": kept 5 items that " + kConflict + " lacks.";
        QTest::newRow("copy: half a file, with a change before the cut")
            << "half" << QByteArray(kCopyIni).replace("Alpha=one~~", "Alpha=uno~~")
            << "Merged " + kConflict + ": updated \"Alpha\"; kept 3 items that " + kConflict + " lacks.";
        QTest::newRow("copy.ini: a link to ~/.bashrc")
            << "copy.ini-link" << QByteArray()
            << "Unable to read {data}/copy.ini: it is a symbolic link. Snipdock reads and writes only a regular file "
               "there and has left the link as it is.";
        QTest::newRow("copy.ini: a folder")
            << "copy.ini-folder" << QByteArray() << "Unable to read {data}/copy.ini: it is a folder, not a file.";
        QTest::newRow("copy.ini: removed, and put back")
            << "copy.ini-removed" << QByteArray()
            << "copy.ini was removed from outside: its 5 items are gone from the data folder.\n\nRestore the items "
               "it had?";
    }

    void hostileEntries() {
        QFETCH(QString, entry);
        QFETCH(QByteArray, after);
        QFETCH(QString, told);
        told.replace(QStringLiteral("{data}"), m_data);
        auto window = std::make_unique<MainWindowTestAccess>();
        window->enableFolderSync();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* sync = window->findChild<FolderSync*>();
        QVERIFY(QTest::qWaitFor([sync] { return !sync->folder().isEmpty(); }));
        sync->check();
        m_platform->dialogs.clear();

        const QString copyIni = m_data + QStringLiteral("/copy.ini");
        const QString conflict = m_data + u'/' + kConflict;
        const QByteArray name = QFile::encodeName(conflict);
        if (entry == "link-secret")
            QVERIFY(makeLink(home(".aws/credentials"), conflict));
        else if (entry == "link-zero")
            QVERIFY(makeLink("/dev/zero", conflict));
        else if (entry == "link-fifo")
            QVERIFY(makeLink(home("pipe"), conflict));
        else if (entry == "link-folder")
            QVERIFY(makeLink(home("Documents"), conflict));
        else if (entry == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (entry == "folder")
            QVERIFY(QDir().mkdir(conflict));
        else if (entry == "large")
            QCOMPARE(::truncate((hardening::writeBytes(conflict, "[A]\n"), name.constData()), 100L * 1024 * 1024), 0);
        else if (entry == "random") {
            QByteArray junk(qsizetype{64} * 1024, '\0');
            QRandomGenerator random(32);
            for (char& c : junk)
                c = static_cast<char>(random.bounded(256));
            QVERIFY(hardening::writeBytes(conflict, junk));
        } else if (entry == "empty")
            QVERIFY(hardening::writeBytes(conflict, {}));
        else if (entry == "half") {
            const QByteArray copy = QByteArray(kCopyIni).replace("Alpha=one~~", "Alpha=uno~~");
            QVERIFY(hardening::writeBytes(conflict, copy.left(copy.indexOf("Gamma=th"))));
        } else if (entry == "copy.ini-link") {
            QVERIFY(QFile::remove(copyIni));
            QVERIFY(makeLink(home(".bashrc"), copyIni));
        } else if (entry == "copy.ini-folder") {
            QVERIFY(QFile::remove(copyIni));
            QVERIFY(QDir().mkdir(copyIni));
        } else if (entry == "copy.ini-removed") {
            QVERIFY(QFile::remove(copyIni));
            m_platform->dialogs.answers.enqueue(Dialogs::Answer::Yes);
        }

        // From here on nothing outside the data and state folders may be touched.
        HomeWatch watch(m_home->path(), {m_data, m_state});
        sync->check();
        QCoreApplication::processEvents();

        // What the user is told: the sync line, an error box or a question.
        const auto* line = window->findChild<QLabel*>(QStringLiteral("SyncLine"));
        const QStringList shown = QStringList{line != nullptr ? line->text() : QString()} +
                                  m_platform->dialogs.errors() + m_platform->dialogs.questions();
        QVERIFY2(shown.contains(told), qPrintable(shown.join(u'\n')));

        // What copy.ini holds, exactly: as it was, or as the row says; a link or folder stays.
        const DataFile::Contents now = DataFile::read(copyIni);
        if (entry == "copy.ini-link") {
            QCOMPARE(DataFile::identity(copyIni).kind, DataFile::Kind::Link);
        } else if (entry == "copy.ini-folder") {
            QCOMPARE(DataFile::identity(copyIni).kind, DataFile::Kind::Folder);
        } else {
            QCOMPARE(now.kind, DataFile::Kind::Regular);
            QCOMPARE(IniDocument(now.bytes, {}).lines(), IniDocument(after.isEmpty() ? kCopyIni : after, {}).lines());
        }
        // A conflict copy of any kind is gone from the data folder (set aside: the entry itself).
        QVERIFY(!DataFile::identity(conflict).exists());

        // Closing writes the placement where it can, never through a link.
        window->close();
        window.reset();
        const QStringList touched = watch.touched();
        QVERIFY2(touched.isEmpty(), qPrintable(touched.join(u'\n')));
        QCOMPARE(hardening::readBytes(home(".bashrc")), QByteArray("alias ll='ls -l'\n"));
        QCOMPARE(hardening::readBytes(home(".aws/credentials")), kSecret);
    }
};

int runHostileTests(int argc, char** argv) {
    HostileEntriesTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_hostile.moc"
