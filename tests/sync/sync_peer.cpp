// One Snipdock instance for the end-to-end sync test: the folder watch and merge the window runs,
// and copy.ini written through the store as the window writes it. Commands on stdin, one a line:
//   put <name> <value>   write a shortcut's stored value
//   dump                 print "item <name>=<value>" per shortcut, "conflicts <n>", then "end"
//   quit

#include "store/CopyIniLayout.h"
#include "store/IniFile.h"
#include "sync/ConflictCopies.h"
#include "sync/FolderSync.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sync_peer <data folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString copyIni = folder + QStringLiteral("/copy.ini");
    FolderSync sync;
    sync.setFolder(folder);
    QObject::connect(&sync, &FolderSync::changedOutside, &app, [](const QStringList& merges) {
        for (const QString& line : merges)
            std::fprintf(stderr, "%s\n", qPrintable(line));
    });

    QTextStream out(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.first(end));
            pending.remove(0, end + 1);
            try {
                if (line.startsWith(QStringLiteral("put "))) {
                    const QStringList parts = line.mid(4).split(u' ');
                    IniFile(copyIni).writeString(CopyIni::ShortcutItemsSection, parts.value(0),
                                                 parts.mid(1).join(u' '));
                    out << "ok" << Qt::endl;
                } else if (line == QStringLiteral("dump")) {
                    const IniFile file(copyIni);
                    for (const QString& entry : file.sectionLines(CopyIni::ShortcutItemsSection))
                        out << "item " << entry << '\n';
                    out << "conflicts " << ConflictCopies::find(folder, CopyIni::FileName).size() << '\n'
                        << "end" << Qt::endl;
                } else if (line == QStringLiteral("quit")) {
                    QCoreApplication::quit();
                }
            } catch (const std::exception& error) {
                out << "error " << error.what() << Qt::endl;
            }
        }
    });
    return QCoreApplication::exec();
}
