// IniFile on any bytes: reading never fails on a readable file, what it lists it can read back,
// and each write changes only the lines it concerns.

#include "FuzzSupport.h"

#include "platform/Errors.h"
#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString scratchPath() {
    // Memory-backed when there is one: every input is written and rewritten several times.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/snipdock-fuzz-XXXXXX")
                                                                       : QString());
    return dir.filePath(QStringLiteral("copy.ini"));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
    FUZZ_CHECK(file.write(bytes) == bytes.size(), "scratch file written");
}

// Section names as the file spells them, in file order.
QStringList sectionNames(const QStringList& lines) {
    QStringList names;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']') && !trimmed.contains(u'='))
            names << trimmed.mid(1, trimmed.size() - 2).trimmed();
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.byte();
    const QByteArray bytes = input.rest();
    const QString path = scratchPath();
    writeFile(path, bytes);

    IniFile ini(path);
    const QStringList lines = ini.lines();
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(u'\n') && !line.contains(u'\r'), "a line holds no line end");

    // Every listed entry reads back as listed.
    const QStringList sections = sectionNames(lines);
    for (qsizetype s = 0; s < sections.size() && s < 8; ++s) {
        const QStringList keys = ini.sectionKeys(sections.at(s));
        const QStringList entries = ini.sectionLines(sections.at(s));
        FUZZ_CHECK(keys.size() == entries.size(), "keys and entries agree");
        for (qsizetype k = 0; k < keys.size() && k < 64; ++k) {
            const QString& entry = entries.at(k);
            FUZZ_CHECK(entry.startsWith(keys.at(k) + u'='), "entry starts with its key");
            FUZZ_CHECK(ini.hasKey(sections.at(s), keys.at(k)), "listed key is there");
            FUZZ_CHECK(ini.readString(sections.at(s), keys.at(k)) == entry.mid(keys.at(k).size() + 1),
                       "listed value reads back");
        }
    }
    if (choices & 1)
        return 0;

    // A new section goes at the end and leaves every line before it as it was.
    const QString fresh = QStringLiteral("Fuzz Section %1").arg(choices);
    if (!ini.document().sectionNames().contains(fresh, Qt::CaseInsensitive)) {
        ini.writeString(fresh, QStringLiteral("Key"), QStringLiteral("a value~with^marks"));
        const QStringList after = IniFile(path).lines();
        FUZZ_CHECK(after.size() == lines.size() + 2, "two lines added");
        FUZZ_CHECK(after.mid(0, lines.size()) == lines, "old lines kept");
        FUZZ_CHECK(after.at(lines.size()) == u'[' + fresh + u']', "header added");
        FUZZ_CHECK(IniFile(path).readString(fresh, QStringLiteral("KEY")) == QStringLiteral("a value~with^marks"),
                   "new value reads back");
    }

    // Replacing a value changes that one line; deleting a key removes only its lines.
    if (!sections.isEmpty()) {
        const QString section = sections.at(choices % sections.size());
        const QStringList keys = ini.sectionKeys(section);
        if (!keys.isEmpty()) {
            const QString key = keys.at((choices >> 1) % keys.size());
            const QStringList before = IniFile(path).lines();
            ini.writeString(section, key, QStringLiteral("replaced\r\nvalue"));
            const IniFile replaced(path);
            FUZZ_CHECK(replaced.readString(section, key) == QStringLiteral("replaced~^value"), "replaced value");
            const QStringList afterReplace = replaced.lines();
            FUZZ_CHECK(afterReplace.size() == before.size(), "replacing keeps the line count");
            int changedLines = 0;
            for (qsizetype i = 0; i < before.size(); ++i)
                changedLines += before.at(i) != afterReplace.at(i);
            FUZZ_CHECK(changedLines <= 1, "replacing changes one line");

            if (choices & 2) {
                ini.deleteKey(section, key);
                const IniFile deleted(path);
                FUZZ_CHECK(!deleted.hasKey(section, key), "deleted key is gone");
                const QStringList afterDelete = deleted.lines();
                FUZZ_CHECK(afterDelete.size() < afterReplace.size(), "deleting removes lines");
                // What is left is the old file with some lines taken out, in order.
                qsizetype j = 0;
                for (const QString& line : afterDelete) {
                    while (j < afterReplace.size() && afterReplace.at(j) != line)
                        ++j;
                    FUZZ_CHECK(j < afterReplace.size(), "deleting keeps the other lines in order");
                    ++j;
                }
            }
        }
    }

    // The admin view writes the lines back whole: they read back the same.
    if (choices & 4) {
        const QStringList current = IniFile(path).lines();
        IniFile::writeLines(path, current);
        FUZZ_CHECK(IniFile(path).lines() == current, "whole-file lines read back");
    }
    return 0;
}
