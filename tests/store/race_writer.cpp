// Another writer for the race test: every 1 to 3 ms it adds one key of its own to the file and
// saves, as another program (or another Snipdock) would, until it has added `count` keys.
#include "store/IniFile.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 0; n < count; ++n) {
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 3000));
        IniFile(path).writeString(QStringLiteral("ShortcutItems"), QStringLiteral("Outside %1").arg(n),
                                  QStringLiteral("written outside~~"));
    }
    return 0;
}
