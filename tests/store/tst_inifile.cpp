#include "StoreTests.h"

#include "platform/Errors.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Caps the size of files this process may write, so that a write fails even for root.
class FileSizeLimit {
public:
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring the
    // signal first turns the event into an ordinary write error (EFBIG) that the code under test
    // can report. The limit covers the whole process, so instances should live in a narrow scope.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old limits keeps the hard limit as it is. Only the soft one is
        // lowered, and an unprivileged process may raise that again up to the hard limit, which
        // the destructor depends on.
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before the old signal handler returns, so there is no moment when the
    // default action could meet the low limit. When a write throws inside a try block, this runs
    // before the catch body, so the checks there work without the limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the saved limit and handler a second time, possibly while another
    // instance is still meant to be active.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // Limits and handler found at construction. Nested instances must end in reverse order of
    // creation, because each puts back what it found.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Whether the file holds a section of this name (in any case).
bool hasSection(const IniFile& ini, const QString& name) {
    const QStringList names = ini.document().sectionNames();
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

// Gives the inode number, or 0 when stat fails. Two different non-zero results for the same path
// mean that the file was replaced by another one and not rewritten in place.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A plain model of a file written from nothing by writes and deletes: sections in the order they
// were first written, keys in the order they were added.
class IniModel {
public:
    // One random write, delete or read on both the object and the model; true when the step
    // changed the object's lines (a write, or a delete of a key that is there).
    bool randomStep(IniFile& ini, QRandomGenerator& random, int step) {
        static const QStringList sections{"User", "ShortcutItems", "Reminder"};
        static const QStringList keys{"Alpha", "beta", QString::fromUtf16(u"\u00e9t\u00e9"), "Gamma ray", "d"};
        const QString& section = sections.at(random.bounded(sections.size()));
        QString key = keys.at(random.bounded(keys.size()));
        if (random.bounded(2))
            key = key.toUpper();
        const auto [s, k] = find(section, key);
        const int action = random.bounded(10);
        if (action < 6) {
            const QString value = QStringLiteral("v%1 \u00fc=%2").arg(step).arg(random.bounded(100));
            ini.writeString(section, key, value);
            if (s < 0)
                m_sections.append({section, {{key, value}}});
            else if (k < 0)
                m_sections[s].second.append({key, value});
            else
                m_sections[s].second[k].value = value;
            return true;
        }
        if (action < 8) {
            ini.deleteKey(section, key);
            if (s >= 0 && k >= 0)
                m_sections[s].second.removeAt(k);
            return s >= 0 && k >= 0;
        }
        {
            const QString expected = (s >= 0 && k >= 0) ? m_sections[s].second[k].value : QStringLiteral("-");
            [&] { QCOMPARE(ini.readString(section, key, QStringLiteral("-")), expected); }();
            const std::optional<QByteArrayView> bytes = ini.readUtf8(section, key);
            [&] { QCOMPARE(bytes ? QString::fromUtf8(*bytes) : QStringLiteral("-"), expected); }();
        }
        return false;
    }

    // Builds the text with LF line ends and no blank lines, which is what a file created from
    // nothing must contain. One section with one entry gives "[User]\nAlpha=v0 ü=5\n".
    QString text() const {
        QString result;
        for (const auto& [name, entries] : m_sections) {
            result += u'[' + name + QStringLiteral("]\n");
            for (const Entry& entry : entries)
                result += entry.key + u'=' + entry.value + u'\n';
        }
        return result;
    }

    // The object lists what the model holds.
    void compareObject(const IniFile& ini) const {
        // Sections missing from the model are not looked at here; compare() covers them by asking
        // a fresh object and the live one for all three names.
        for (const auto& [name, entries] : m_sections) {
            QStringList listed;
            for (const Entry& entry : entries)
                listed << entry.key + u'=' + entry.value;
            QCOMPARE(ini.sectionLines(name), listed);
        }
    }

    // The object, the exact bytes of the file and a fresh read agree with the model.
    void compare(const IniFile& ini, const QString& path) const {
        compareObject(ini);
        // The model is empty only until the first write, since sections are never removed. Up to
        // then there may be no file whose bytes could be compared.
        if (!m_sections.isEmpty())
            QCOMPARE(QString::fromUtf8(readBytes(path)), text());
        // A new object reads from disk, so a difference here shows that the live object and the
        // saved file have drifted apart.
        const IniFile fresh(path);
        for (const char* name : {"User", "ShortcutItems", "Reminder"})
            QCOMPARE(fresh.sectionLines(name), ini.sectionLines(name));
    }

private:
    // The key is held as first written, and the value as plain text without any escaping.
    struct Entry {
        QString key;
        QString value;
    };
    // Looks up a section and a key without regard to case. The result is {-1, -1} without the
    // section, {s, -1} when only the section is there, and {s, k} when both are. The two partial
    // results tell a write whether to add a section or just a key. Stopping at the first section
    // that matches is enough, because randomStep() never adds a name twice.
    std::pair<qsizetype, qsizetype> find(const QString& section, const QString& key) const {
        for (qsizetype s = 0; s < m_sections.size(); ++s) {
            if (m_sections[s].first.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            for (qsizetype k = 0; k < m_sections[s].second.size(); ++k) {
                if (m_sections[s].second[k].key.compare(key, Qt::CaseInsensitive) == 0)
                    return {s, k};
            }
            return {s, -1};
        }
        return {-1, -1};
    }
    // Lists and not maps, because text() joins them in this order and the order is part of what is
    // tested. Names within the list and keys within a section stay unique when case is ignored.
    QList<QPair<QString, QList<Entry>>> m_sections; // in file order
};

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of this object and removed with its contents when the object is
    // destroyed. Files other than copy.ini stay until then, so tests that make some use names of
    // their own.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("copy.ini")); }

private slots:
    // Runs before each test function and each data row, so no bytes carry over and the rows that
    // expect a new file really start without one.
    void init() { QFile::remove(path()); }

    // One write into a given file: the exact bytes afterwards show where the line went and that
    // every other line kept its bytes, line ends included.
    void writeLayout_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("replace in place, key keeps its case") << QByteArray("[A]\r\nx=1\r\ny=2\r\n") << "a"
                                                              << "X"
                                                              << "9" << QByteArray("[A]\r\nx=9\r\ny=2\r\n");
        QTest::newRow("new key before the blank line and next section")
            << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << "A"
            << "z"
            << "3" << QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=2\n");
        QTest::newRow("new key in an empty section") << QByteArray("[A]\n[B]\n") << "A"
                                                     << "k"
                                                     << "v" << QByteArray("[A]\nk=v\n[B]\n");
        QTest::newRow("new section at the end") << QByteArray("[A]\nx=1\n") << "B"
                                                << "k"
                                                << "v" << QByteArray("[A]\nx=1\n[B]\nk=v\n");
        QTest::newRow("new section in a CR LF file") << QByteArray("[A]\r\nx=1\r\n") << "B"
                                                     << "k"
                                                     << "v" << QByteArray("[A]\r\nx=1\r\n[B]\r\nk=v\r\n");
        QTest::newRow("file without a last line end") << QByteArray("[A]\nx=1") << "A"
                                                      << "y"
                                                      << "2" << QByteArray("[A]\nx=1\ny=2\n");
        QTest::newRow("mixed line ends stay") << QByteArray("[A]\r\nx=1\ny=2\rz=3\r\n") << "A"
                                              << "y"
                                              << "5" << QByteArray("[A]\r\nx=1\ny=5\rz=3\r\n");
        QTest::newRow("lone CR before a CR LF") << QByteArray("[A]\r\r\nx=1\r\n") << "A"
                                                << "x"
                                                << "2" << QByteArray("[A]\r\r\nx=2\r\n");
        QTest::newRow("CR at the very end") << QByteArray("[A]\rx=1\r") << "A"
                                            << "y"
                                            << "2" << QByteArray("[A]\rx=1\ry=2\r");
        QTest::newRow("blanks around names") << QByteArray("[ Reminder ]\n Note = old\n") << "reminder"
                                             << "NOTE"
                                             << "new" << QByteArray("[ Reminder ]\n Note =new\n");
        QTest::newRow("first of duplicate keys") << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                                 << "K"
                                                 << "3" << QByteArray("[A]\nk=3\nk=2\n");
        QTest::newRow("section split in two blocks") << QByteArray("[A]\nx=1\n[B]\ny=1\n[a]\nz=1\n") << "A"
                                                     << "w"
                                                     << "2" << QByteArray("[A]\nx=1\n[B]\ny=1\n[a]\nz=1\nw=2\n");
        QTest::newRow("key only in another section") << QByteArray("[A]\nk=1\n[B]\n") << "B"
                                                     << "k"
                                                     << "2" << QByteArray("[A]\nk=1\n[B]\nk=2\n");
        QTest::newRow("lines before the first section") << QByteArray("; note\nk=0\n[A]\n") << "A"
                                                        << "k"
                                                        << "1" << QByteArray("; note\nk=0\n[A]\nk=1\n");
        QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[A]\nx=1\n") << "A"
                                              << "x"
                                              << "2" << QByteArray("\xEF\xBB\xBF[A]\nx=2\n");
        QTest::newRow("value with = and blanks") << QByteArray("[A]\n") << "A"
                                                 << "k"
                                                 << " a=b " << QByteArray("[A]\nk= a=b \n");
        QTest::newRow("line breaks in a value stay on one line") << QByteArray("[A]\n") << "A"
                                                                 << "k"
                                                                 << "a\r\nb\nc" << QByteArray("[A]\nk=a~^b^c\n");
        QTest::newRow("UTF-8 text") << QByteArray("[A]\nnom=caf\xC3\xA9\n") << "A"
                                    << "NOM" << QString::fromUtf16(u"th\u00e9 \u2615")
                                    << QByteArray("[A]\nnom=th\xC3\xA9 \xE2\x98\x95\n");
        QTest::newRow("multi-byte lines around the changed one") << QByteArray("[A]\r\n\xC3\xA4=\xE2\x82\xAC"
                                                                               "1\r\nk=2\r\n\xC3\xB6=3\r\n")
                                                                 << "A"
                                                                 << "K"
                                                                 << "\u00fc"
                                                                 << QByteArray("[A]\r\n\xC3\xA4=\xE2\x82\xAC"
                                                                               "1\r\nk=\xC3\xBC\r\n\xC3\xB6=3\r\n");
        QTest::newRow("new file") << QByteArray() << "User"
                                  << "Username"
                                  << "me" << QByteArray("[User]\nUsername=me\n");
    }
    void writeLayout() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        if (!before.isEmpty())
            writeBytes(path(), before);
        QCOMPARE(QFile::exists(path()), !before.isEmpty());
        IniFile ini(path());
        ini.writeString(section, key, value);
        QTEST(readBytes(path()), "after");
        // The object and a fresh read agree on what was written.
        const QString stored = value == u"a\r\nb\nc" ? QStringLiteral("a~^b^c") : value;
        QCOMPARE(ini.readString(section, key), stored);
        QCOMPARE(IniFile(path()).readString(section, key), stored);
    }

    // The order the program's first start writes in builds the sections in that order.
    void sectionsInWriteOrder() {
        IniFile ini(path());
        ini.writeString("User", "Username", "me");
        ini.writeString("User", "Date", "12/15/2026");
        ini.writeInteger("Placement", "Top", 127);
        ini.writeInteger("Placement", "Left", -4);
        ini.writeString("Shortcut", "Count", "0");
        // Username is written a second time after other sections have been added. It must keep its
        // place as the first line of [User] and not move to the end.
        ini.writeString("User", "Username", "you");
        ini.writeString("ShortcutItems", "Greeting", "Hello~~");
        QCOMPARE(readBytes(path()), QByteArray("[User]\nUsername=you\nDate=12/15/2026\n[Placement]\nTop=127\nLeft=-4\n"
                                               "[Shortcut]\nCount=0\n[ShortcutItems]\nGreeting=Hello~~\n"));
    }

    // Many writes, deletes and reads through one object, against a plain model of the file: the
    // object, a fresh read and the exact bytes must agree after every step.
    void randomOperationsMatchModel() {
        // The fixed seed gives the same sequence on each run, so a failure at some step can be
        // reproduced. Adding or reordering random draws in randomStep() changes the whole
        // sequence.
        QRandomGenerator random(20261215);
        IniFile ini(path());
        IniModel model;
        for (int step = 0; step < 400; ++step) {
            model.randomStep(ini, random, step);
            // Checked before compare(), so that the test stops at the step that went wrong and not
            // at errors following from it.
            if (QTest::currentTestFailed())
                return;
            model.compare(ini, path());
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The same, in batches: each batch is committed, left without a commit, or refused on commit.
    // Until a commit the file keeps its bytes; a batch that does not save leaves the object as it
    // was before the batch began.
    void randomBatchesMatchModel() {
        QRandomGenerator random(20261216);
        IniFile ini(path());
        // The state last saved to the file. A round works on a copy, which replaces this one only
        // if the round's batch was saved, so dropping the copy is the model's rollback.
        IniModel saved;
        for (int round = 0; round < 120; ++round) {
            const QByteArray before = readBytes(path());
            IniModel model = saved;
            const int ending = random.bounded(3); // commit, abandon, refused commit
            bool saves = ending == 0;
            {
                IniFile::Batch batch(ini);
                const int steps = 1 + random.bounded(6);
                bool changed = false;
                for (int step = 0; step < steps; ++step) {
                    // The call must stand left of the ||. With "changed || model.randomStep(...)"
                    // the steps after the first change would be skipped. A batch has at most six
                    // steps, so round * 10 + step never repeats: round 3, step 2 gives 32.
                    changed = model.randomStep(ini, random, round * 10 + step) || changed;
                    if (QTest::currentTestFailed())
                        return;
                    model.compareObject(ini);
                    if (QTest::currentTestFailed())
                        return;
                    // Nothing may reach the disk while the batch is open, however many steps it
                    // has made.
                    QCOMPARE(readBytes(path()), before);
                }
                if (ending == 0) {
                    batch.commit();
                } else if (ending == 2) {
                    // A batch that changed nothing has nothing to save, and so nothing to refuse.
                    const bool refused = changed;
                    try {
                        // One byte is less than any file the batch could save: even when deletes
                        // have removed all keys, a section header is left. A commit with changes
                        // must therefore fail.
                        FileSizeLimit limit(1);
                        batch.commit();
                        // Getting here means that commit() did not throw, which is right only for
                        // a batch without changes. Model and saved state are then equal, so it
                        // counts as saved.
                        QVERIFY2(!refused, "no error raised");
                        saves = true;
                    } catch (const WriteError& error) {
                        QVERIFY(refused);
                        QCOMPARE(error.message(), QStringLiteral("Unable to write to %1").arg(path()));
                    }
                }
            }
            if (saves)
                saved = model;
            else
                QCOMPARE(readBytes(path()), before);
            // The inner block has ended by now, so the batch object is gone and an abandoned batch
            // has put the lines back. Comparing inside the block would still see its writes.
            saved.compare(ini, path());
            if (QTest::currentTestFailed())
                return;
            // A save that fails must not leave a partly written file next to the target. The
            // pattern matches names that begin with "copy.ini." and so leaves out copy.ini itself.
            const QStringList leftovers = QDir(m_dir.path()).entryList({"copy.ini.*"}, QDir::Files | QDir::Hidden);
            QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
        }
    }

    // A batch saves the file once, at its commit, with every line it did not touch byte-identical,
    // its line ends and byte-order mark kept.
    void batchSavesOnceAtCommit() {
        // Combines the hard cases: a byte-order mark, CR LF, a comment line, a blank line, and a
        // last line without a line end that later gets both a key and a section added after it.
        const QByteArray before = "\xEF\xBB\xBF[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3";
        writeBytes(path(), before);
        IniFile ini(path());
        const ino_t inode = inodeOf(path());
        IniFile::Batch batch(ini);
        ini.writeString("A", "x", "10");
        ini.writeInteger("B", "new", 4);
        // Section and key are given in the other case to show that a delete inside a batch matches
        // names as a write does.
        ini.deleteKey("a", "Y");
        ini.writeString("C", "k", "v");
        // The object sees its writes; the file is untouched until the commit.
        QCOMPARE(ini.readString("A", "x"), QStringLiteral("10"));
        QCOMPARE(ini.readInteger("B", "new", 0), 4);
        QVERIFY(!ini.hasKey("A", "y"));
        QCOMPARE(ini.sectionKeys("C"), QStringList{"k"});
        QCOMPARE(readBytes(path()), before);
        QCOMPARE(inodeOf(path()), inode);
        batch.commit();
        // The line z=3 has gained the CR LF it lacked, because new=4 now follows it. The comment
        // and the blank line are still where they were, although y=2 between them is gone.
        const QByteArray after = "\xEF\xBB\xBF[A]\r\nx=10\r\n; note\r\n\r\n[B]\r\nz=3\r\nnew=4\r\n[C]\r\nk=v\r\n";
        QCOMPARE(readBytes(path()), after);
        QVERIFY(inodeOf(path()) != inode); // replaced whole, by one rename
        QCOMPARE(IniFile(path()).lines(), ini.lines());
        // Committed once: a second commit and the end of the batch change nothing.
        const ino_t committed = inodeOf(path());
        batch.commit();
        QCOMPARE(inodeOf(path()), committed);
        QCOMPARE(readBytes(path()), after);
    }

    // How a batch ends decides what the file and the object hold afterwards; a later single write
    // never carries along what a batch did not save.
    void batchEndings_data() {
        QTest::addColumn<int>("ending"); // 0 commit, 1 left without commit, 2 refused commit
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("committed") << 0 << QByteArray("[A]\nx=2\n[B]\nw=5\nk=1\n");
        QTest::newRow("left without commit") << 1 << QByteArray("[A]\nx=1\ny=3\n[B]\nk=1\n");
        QTest::newRow("refused commit") << 2 << QByteArray("[A]\nx=1\ny=3\n[B]\nk=1\n");
    }
    void batchEndings() {
        QFETCH(int, ending);
        const QByteArray before = "[A]\nx=1\ny=3\n";
        writeBytes(path(), before);
        IniFile ini(path());
        {
            IniFile::Batch batch(ini);
            ini.writeString("A", "x", "2");
            ini.deleteKey("A", "y");
            ini.writeString("B", "w", QString(1000, u'w'));
            ini.writeString("B", "w", "5");
            if (ending == 0) {
                batch.commit();
            } else if (ending == 2) {
                FileSizeLimit limit(8);
                QVERIFY_THROWS_EXCEPTION(WriteError, batch.commit());
                QCOMPARE(readBytes(path()), before);
                // Refused: the batch is over and put the lines back.
                QCOMPARE(ini.readString("A", "x"), QStringLiteral("1"));
            }
        }
        QCOMPARE(ini.readString("A", "x"), ending == 0 ? QStringLiteral("2") : QStringLiteral("1"));
        QCOMPARE(ini.hasKey("A", "y"), ending != 0);
        QCOMPARE(hasSection(ini, "B"), ending == 0);
        ini.writeString("B", "k", "1");
        QTEST(readBytes(path()), "after");
        QCOMPARE(IniFile(path()).lines(), ini.lines());
    }

    // A batch inside another joins it: the inner commit saves nothing, the inner one left without
    // a commit takes back only its own writes.
    void nestedBatches() {
        writeBytes(path(), "[A]\nx=1\n");
        IniFile ini(path());
        IniFile::Batch outer(ini);
        ini.writeString("A", "x", "2");
        {
            IniFile::Batch inner(ini);
            ini.writeString("A", "y", "3");
            inner.commit();
        }
        // The inner commit only hands y=3 over to the outer batch, so the file must still be as it
        // was before both.
        QCOMPARE(readBytes(path()), QByteArray("[A]\nx=1\n"));
        {
            IniFile::Batch inner(ini);
            ini.writeString("A", "z", "4");
            ini.deleteKey("A", "x");
        }
        // x goes back to 2, the value the outer batch gave it, and not to the 1 in the file. The
        // inner batch returns to the state at its own start.
        QCOMPARE(ini.readString("A", "x"), QStringLiteral("2"));
        QVERIFY(!ini.hasKey("A", "z"));
        outer.commit();
        QCOMPARE(readBytes(path()), QByteArray("[A]\nx=2\ny=3\n"));
    }

    // The date is stored as text in the short format of the default locale, so the test sets that
    // locale to make the expected text independent of the machine.
    void writeDateUsesShortDate() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        IniFile ini(path());
        ini.writeDate("User", "Date", QDate(2026, 1, 5));
        // The default locale belongs to the whole process. It is reset before the QCOMPARE, as a
        // failing compare returns at once and would leave the US locale to later tests.
        QLocale::setDefault(QLocale::system());
        QCOMPARE(IniFile(path()).readString("User", "Date"), QStringLiteral("1/5/2026"));
    }

    void reads_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Placement"
                               << "Font"
                               << "Arial";
        QTest::newRow("any case") << "PLACEMENT"
                                  << "font"
                                  << "Arial";
        // The line is there with nothing after its =, so the key exists. Code that treats empty as
        // missing would return the default.
        QTest::newRow("empty value is empty, not the default") << "Placement"
                                                               << "Memo_Visible"
                                                               << "";
        QTest::newRow("value keeps its = and blanks") << "ShortcutItems"
                                                      << "Eq"
                                                      << " a=b~~ ";
        QTest::newRow("first duplicate wins") << "ShortcutItems"
                                              << "Dup"
                                              << "first~~";
        QTest::newRow("missing key") << "Placement"
                                     << "Nothing"
                                     << "<default>";
        QTest::newRow("key of another section") << "Reminder"
                                                << "Font"
                                                << "<default>";
        // An empty section name must not select the lines above the first header.
        QTest::newRow("line outside any section") << ""
                                                  << "Orphan"
                                                  << "<default>";
        QTest::newRow("missing section") << "Nowhere"
                                         << "Font"
                                         << "<default>";
        // The file has the key in lower case as été, and the lookup asks for ÉTÉ, so folding only
        // A to Z would miss it.
        QTest::newRow("non-ASCII key, other case")
            << "ShortcutItems" << QString::fromUtf16(u"\u00c9T\u00c9") << "summer~~";
        // The Kelvin sign folds to an ASCII k: both spellings name the same key.
        QTest::newRow("non-ASCII key asked for in ASCII") << "ShortcutItems"
                                                          << "KELVIN"
                                                          << "degrees~~";
    }
    void reads() {
        // The literal is cut after \xAA because the "e" of "elvin" is a hex digit and would be
        // read as part of the escape. [Reminder] stands last and empty, so a search in it that ran
        // back into other sections would find Font.
        writeBytes(path(), "Orphan=1\n[Placement]\nFont=Arial\nMemo_Visible=\n\n[ShortcutItems]\nEq= a=b~~ \n"
                           "Dup=first~~\ndup=second~~\n\xC3\xA9t\xC3\xA9=summer~~\n\xE2\x84\xAA"
                           "elvin=degrees~~\n[Reminder]\n");
        const IniFile ini(path());
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The first lookup in a section scans it, the next ones go through its index: both agree.
        QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
        QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
        // No stored value is "<default>", so that text in the expected column means that the key
        // is missing. An empty expected value still means that it is present.
        QCOMPARE(ini.hasKey(section, key), expected != u"<default>");
        // The undecoded read finds the same line.
        const std::optional<QByteArrayView> bytes = ini.readUtf8(section, key);
        QCOMPARE(bytes ? QString::fromUtf8(*bytes) : QStringLiteral("<default>"), expected);
    }

    // The lenient form gives the default of 18 for text it cannot convert, the strict form throws.
    // They also differ on valid text, as a 0x number is accepted by the lenient one only. Where
    // strictOk is false, the 0 in the last column is a filler that is never compared.
    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lenient"); // with default 18
        QTest::addColumn<bool>("strictOk");
        QTest::addColumn<int>("strict");
        QTest::newRow("decimal") << "127" << 127 << true << 127;
        QTest::newRow("negative") << "-40" << -40 << true << -40;
        QTest::newRow("plus sign") << "+5" << 5 << true << 5;
        QTest::newRow("blanks around") << " 12 " << 12 << true << 12;
        QTest::newRow("hexadecimal") << "0x10" << 16 << false << 0;
        QTest::newRow("hexadecimal upper") << "0X1f" << 31 << false << 0;
        QTest::newRow("letters") << "abc" << 18 << false << 0;
        QTest::newRow("empty") << "" << 18 << false << 0;
        QTest::newRow("digits then letters") << "12px" << 18 << false << 0;
        QTest::newRow("bare 0x") << "0x" << 18 << false << 0;
        QTest::newRow("largest int") << "2147483647" << 2147483647 << true << 2147483647;
        // Test data must have exactly the column's type. 2147483648 does not fit an int, so the
        // number is written as a long long, negated and then cast.
        QTest::newRow("smallest int") << "-2147483648" << int(-2147483648LL) << true << int(-2147483648LL);
        // One above the largest int. It has to count as invalid and give the default, not wrap
        // round to a negative number.
        QTest::newRow("too large") << "2147483648" << 18 << false << 0;
        QTest::newRow("decimal point") << "1.5" << 18 << false << 0;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(bool, strictOk);
        QTEST(IniFile::toIntegerLenient(text, 18), "lenient");
        try {
            const int value = IniFile::toIntegerStrict(text);
            QVERIFY2(strictOk, "strict conversion accepted a non-integer");
            QTEST(value, "strict");
        } catch (const InvalidIntegerError& error) {
            QVERIFY2(!strictOk, "strict conversion refused an integer");
            QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        // readInteger is the lenient conversion of the stored text; a missing key gives the default.
        IniFile ini(path());
        ini.writeString("Placement", "FontSize", text);
        QTEST(ini.readInteger("Placement", "FontSize", 18), "lenient");
        QCOMPARE(ini.readInteger("Placement", "Missing", 18), 18);
    }

    void deletes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("middle key") << QByteArray("[A]\r\nx=1\r\ny=2\r\nz=3\r\n") << "A"
                                    << "Y" << QByteArray("[A]\r\nx=1\r\nz=3\r\n");
        // A delete removes all lines with the key, in both blocks of the section and in either
        // case. If it took only the first, the next duplicate would come to light as the key's
        // value. The header [a] stays although its block is now empty.
        QTest::newRow("all duplicates") << QByteArray("[A]\nk=1\nj=0\nK=2\n[a]\nk=3\n") << "a"
                                        << "k" << QByteArray("[A]\nj=0\n[a]\n");
        QTest::newRow("only in its own section") << QByteArray("[A]\nk=1\n[B]\nk=2\n") << "B"
                                                 << "k" << QByteArray("[A]\nk=1\n[B]\n");
        // Removing the last line leaves the line end of the line before it, so the file now ends
        // in LF.
        QTest::newRow("last line without line end") << QByteArray("[A]\nx=1\ny=2") << "A"
                                                    << "y" << QByteArray("[A]\nx=1\n");
        // With nothing to delete the bytes stay as they are, and the missing last line end is not
        // added.
        QTest::newRow("missing key leaves the file") << QByteArray("[A]\nx=1") << "A"
                                                     << "nothing" << QByteArray("[A]\nx=1");
    }
    void deletes() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        writeBytes(path(), before);
        IniFile ini(path());
        ini.deleteKey(section, key);
        QTEST(readBytes(path()), "after");
        QVERIFY(!ini.hasKey(section, key));
        QVERIFY(!IniFile(path()).hasKey(section, key));
    }

    void listings() {
        writeBytes(path(),
                   "[ShortcutItems]\nbeta=b~~\n\njunk line\nAlpha=a=1~~\nBETA=again~~\n[Reminder]\nr=x~1/5/2026~\n"
                   "[shortcutitems]\ngamma=g~~\n");
        const IniFile ini(path());
        QCOMPARE(ini.sectionLines("ShortcutItems"), (QStringList{"beta=b~~", "Alpha=a=1~~", "gamma=g~~"}));
        QCOMPARE(ini.sectionKeys("SHORTCUTITEMS"), (QStringList{"beta", "Alpha", "gamma"}));
        QCOMPARE(ini.sectionLines("Reminder"), QStringList{"r=x~1/5/2026~"});
        QCOMPARE(ini.sectionLines("Missing"), QStringList());
        QVERIFY(hasSection(ini, "reminder"));
        QVERIFY(!hasSection(ini, "Missing"));

        // A key that starts with a byte order mark is its own key, and a repeated key after it is
        // still listed once, with the value that reads back.
        writeBytes(path(), "[A]\n\xEF\xBB\xBFk=1\nk=2\n[A]\nk=3\n");
        const IniFile marked(path());
        QCOMPARE(marked.sectionKeys("A"), (QStringList{QStringLiteral("\uFEFFk"), "k"}));
        QCOMPARE(marked.sectionLines("A"), (QStringList{QStringLiteral("\uFEFFk=1"), "k=2"}));
        QCOMPARE(marked.readString("A", "k"), QStringLiteral("2"));
    }

    // No value or listing limit, and any character survives: whatever is written reads back whole.
    void bigValuesAndListings() {
        QString value;
        for (int i = 0; i < 20000; ++i)
            value += QStringLiteral("line %1^").arg(i);
        value += QString::fromUtf16(u"\u0000\u00ff\u4e2d\U0001F600 end~~");
        QStringList keys;
        for (int i = 0; i < 3000; ++i)
            keys << QStringLiteral("A rather long shortcut name number %1").arg(i);
        {
            // The object lives only in this block. What is checked further down comes from objects
            // opened later, and so from the file.
            IniFile ini(path());
            ini.writeString("ShortcutItems", "Big", value);
            for (const QString& key : keys.mid(0, 20))
                ini.writeString("ShortcutItems", key, QStringLiteral("x~~"));
        }
        // Many keys at once through the whole-file writer, then one more through IniFile.
        QStringList lines = IniFile(path()).lines();
        // [ShortcutItems] is the only section at this point, so lines added at the end of the list
        // belong to it. The Reminder section must not be written before this.
        for (const QString& key : keys.mid(20))
            lines << key + QStringLiteral("=x~~");
        IniFile::writeLines(path(), lines);
        IniFile(path()).writeString("Reminder", "After", "r~1/5/2026~");

        const IniFile ini(path());
        QCOMPARE(ini.readString("ShortcutItems", "Big"), value);
        QCOMPARE(ini.readString("ShortcutItems", "Big").size(), value.size());
        // Big was written first and the names followed in order, 20 through writeString() and 2980
        // through writeLines(), so the listing has to show 3001 keys in just that order.
        QCOMPARE(ini.sectionKeys("ShortcutItems"), QStringList{"Big"} + keys);
        QCOMPARE(ini.readString("Reminder", "After"), QStringLiteral("r~1/5/2026~"));
    }

    // A file of the original Windows program: 8-bit characters that are no UTF-8. All of them are
    // 0xA0 or above, where Windows-1252 and Latin-1 agree.
    void latin1File() {
        const QByteArray original = readBytes(QStringLiteral(SNIPDOCK_TEST_DATA "/store/latin1.ini"));
        QVERIFY(!original.isEmpty());
        // The test works on a copy, so the write below does not alter the sample file.
        writeBytes(path(), original);
        const QString asText = QString::fromLatin1(original);
        {
            const IniFile ini(path());
            QCOMPARE(ini.readString("ShortcutItems", QString::fromUtf16(u"Caf\u00e9")),
                     QString::fromUtf16(u"cr\u00e8me br\u00fbl\u00e9e~~"));
            QCOMPARE(ini.readString("User", "Username"), QString::fromUtf16(u"J\u00fcrgen"));
            QStringList expectedLines = asText.split(QStringLiteral("\r\n"));
            // The text ends with a line end, so split() returns an empty piece after it that is
            // not a line of the file.
            expectedLines.removeLast(); // after the last line end
            QCOMPARE(ini.lines(), expectedLines);
            QCOMPARE(ItemValue::textField(ini.readString("Reminder", QString::fromUtf16(u"Stra\u00dfe"))),
                     QString::fromUtf16(u"Bring \u00bd~^litre"));
        }
        IniFile(path()).writeString("Shortcut", "Count", "3");
        const QByteArray written = readBytes(path());
        QString expected = asText;
        expected.replace(QStringLiteral("Count=2"), QStringLiteral("Count=3"));
        // One small write turns the whole file into UTF-8. Decoded, the text must equal the old
        // one except for Count, so the lines that were not touched have been converted as well and
        // not copied as raw bytes.
        QCOMPARE(QString::fromUtf8(written), expected);
        QVERIFY(written.contains("Caf\xC3\xA9="));
    }

    // Only valid UTF-8 is read as UTF-8; anything else is the Windows program's code page (1252
    // here, where 0x80 is the euro sign and 0x90 one of the five bytes it leaves undefined).
    void encodingDetection_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII") << QByteArray("plain") << "plain";
        QTest::newRow("two-byte UTF-8") << QByteArray("caf\xC3\xA9") << QString::fromUtf16(u"caf\u00e9");
        QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x98\x80!") << QString::fromUtf16(u"\U0001F600!");
        // The lengths are given because both constructors would otherwise stop at the zero.
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\u0000b", 3);
        QTest::newRow("Latin-1 letter") << QByteArray("caf\xE9") << QString::fromUtf16(u"caf\u00e9");
        // C0 AF is a two-byte spelling of "/", which UTF-8 forbids as a shorter one exists. The
        // bytes must be read one by one as À and ¯.
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\u00c0\u00af");
        // The three bytes would stand for the surrogate U+D800, which is not valid in UTF-8. Read
        // singly they are í, a no-break space and the euro sign.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf16(u"\u00ed\u00a0\u20ac");
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                        << QString::fromUtf16(u"\u00f4\u0090\u20ac\u20ac");
        // C3 starts a two-byte character but nothing follows, so a check that only looks at
        // complete sequences would let it pass.
        QTest::newRow("cut short at the end") << QByteArray("ab\xC3") << QString::fromUtf16(u"ab\u00c3");
    }
    void encodingDetection() {
        QFETCH(QByteArray, value);
        // The value ends the file, so a cut-short sequence really is at the end.
        writeBytes(path(), "[A]\nk=" + value);
        QTEST(IniFile(path()).readString("A", "k"), "expected");
    }

    // Files far longer than the splitter's blocks, with the odd byte early, late or right at a
    // block's edge: every line, line end and section must still come out as written.
    void largeFileLines_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("oddLine");
        QTest::addColumn<QByteArray>("oddBytes");
        QTest::addColumn<QStringList>("oddText");
        for (const int at : {0, 7, 150, 598}) {
            const QByteArray where = "at line " + QByteArray::number(at);
            QTest::newRow("lone CR, LF file " + where)
                << QByteArray("\n") << at << QByteArray("odd=a\rb=c") << QStringList{"odd=a", "b=c"};
            QTest::newRow("lone CR, CR LF file " + where)
                << QByteArray("\r\n") << at << QByteArray("odd=a\rb=c") << QStringList{"odd=a", "b=c"};
            QTest::newRow("Latin-1 byte " + where)
                << QByteArray("\r\n") << at << QByteArray("odd=caf\xE9") << QStringList{"odd=caf\u00e9"};
            QTest::newRow("UTF-8 " + where)
                << QByteArray("\n") << at << QByteArray("odd=caf\xC3\xA9") << QStringList{"odd=caf\u00e9"};
        }
    }
    void largeFileLines() {
        QFETCH(QByteArray, lineEnd);
        QFETCH(int, oddLine);
        QFETCH(QByteArray, oddBytes);
        QFETCH(QStringList, oddText);
        QByteArray bytes;
        QStringList expected;
        for (int i = 0; i < 600; ++i) {
            if (i == oddLine) {
                bytes += oddBytes + lineEnd;
                expected += oddText;
            }
            // Lines of different lengths, so the line ends fall at every place in a block.
            const QByteArray line =
                i == 300 ? QByteArray("[Second]") : "key" + QByteArray::number(i) + '=' + QByteArray(i % 23, 'v');
            bytes += line + lineEnd;
            expected += QString::fromLatin1(line);
        }
        writeBytes(path(), "[First]" + lineEnd + bytes);
        expected.prepend(QStringLiteral("[First]"));
        IniFile ini(path());
        QCOMPARE(ini.lines(), expected);
        QVERIFY(hasSection(ini, "second"));
        QCOMPARE(ini.readString("Second", "key599"), QString(599 % 23, u'v'));
        QCOMPARE(ini.readString("First", "key299"), QString(299 % 23, u'v'));
        QVERIFY(!ini.hasKey("First", "key301"));
        // A write keeps every other line byte for byte, the odd one included (as UTF-8).
        ini.writeString("Second", "key450", "new");
        expected[expected.indexOf(QStringLiteral("key450=") + QString(450 % 23, u'v'))] = QStringLiteral("key450=new");
        QCOMPARE(IniFile(path()).lines(), expected);
    }

    void wholeFileLines() {
        writeBytes(path(), "\xEF\xBB\xBF[A]\r\nx=1\r\n");
        QCOMPARE(IniFile(path()).lines(), (QStringList{"[A]", "x=1"}));
        // The lines passed in have neither line ends nor a mark. Both are taken from the file that
        // is being replaced, while the new file further down gets LF and no mark.
        IniFile::writeLines(path(), {"[A]", "x=2", "[B]", "y=3"});
        QCOMPARE(readBytes(path()), QByteArray("\xEF\xBB\xBF[A]\r\nx=2\r\n[B]\r\ny=3\r\n"));
        QCOMPARE(IniFile(path()).readString("b", "Y"), QStringLiteral("3"));

        const QString fresh = m_dir.filePath(QStringLiteral("fresh.ini"));
        IniFile::writeLines(fresh, {"[User]", "Username=me"});
        QCOMPARE(readBytes(fresh), QByteArray("[User]\nUsername=me\n"));
    }

    // A refused write raises the message with the path, leaves the old file whole and leaves the
    // object as it was, so a later write does not carry the lost change along.
    void refusedWrite() {
        writeBytes(path(), "[A]\nx=1\n");
        IniFile ini(path());
        try {
            FileSizeLimit limit(64);
            ini.writeString("A", "x", QString(1000, u'y'));
            QFAIL("no error raised");
        } catch (const WriteError& error) {
            QCOMPARE(error.message(), QStringLiteral("Unable to write to %1").arg(path()));
        }
        QCOMPARE(readBytes(path()), QByteArray("[A]\nx=1\n"));
        QCOMPARE(ini.readString("A", "x"), QStringLiteral("1"));
        try {
            FileSizeLimit limit(64);
            ini.writeString("B", "new", QString(1000, u'y'));
            QFAIL("no error raised");
        } catch (const WriteError&) {
        }
        QVERIFY(!hasSection(ini, "B"));
        ini.writeString("A", "z", "2");
        QCOMPARE(readBytes(path()), QByteArray("[A]\nx=1\nz=2\n"));
        const QStringList leftovers = QDir(m_dir.path()).entryList({"copy.ini.*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
    }

    void unwritableDirectory() {
        const QString nowhere = m_dir.filePath(QStringLiteral("no/such/dir/copy.ini"));
        IniFile ini(nowhere);
        QVERIFY(ini.lines().isEmpty());
        QVERIFY_THROWS_EXCEPTION(WriteError, ini.writeString("A", "k", "v"));
        QVERIFY_THROWS_EXCEPTION(WriteError, IniFile::writeLines(nowhere, {"[A]"}));
        QVERIFY(!QFile::exists(nowhere));
    }

    // A file that is there but cannot be read must not be taken for an empty one and overwritten.
    void unreadableFileIsNotOverwritten() {
        // A directory cannot be opened as a file even by root, whereas taking away read permission
        // would not stop root.
        const QString dirPath = m_dir.filePath(QStringLiteral("dir.ini"));
        QVERIFY(QDir().mkpath(dirPath));
        // The braces matter: as a statement, IniFile(dirPath) would declare a new variable named
        // dirPath instead of opening that path.
        QVERIFY_THROWS_EXCEPTION(SnipdockError, IniFile{dirPath});
    }
};

// Lets the caller own and run the tests through a QObject pointer, while the class itself stays
// private to this source file.
std::unique_ptr<QObject> makeIniFileTests() {
    return std::make_unique<IniFileTest>();
}

#include "tst_inifile.moc"
