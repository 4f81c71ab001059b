// Child of the crash-safety test: rewrites one key of an INI file in a loop and reports every
// finished write on stdout, until it is killed.
#include "store/IniFile.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

// The value of round n: the number repeated, long enough that a torn write would show.
QString payload(qint64 n) {
    const QString unit = QString::number(n) + u',';
    return unit.repeated(4000 / unit.size());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    qint64 n = IniFile(path).readString("Data", "Counter", "0").toLongLong();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ++n;
        IniFile ini(path);
        // Two keys in two writes: each write must leave a whole file, also between the two.
        ini.writeString("Data", "Payload", payload(n));
        ini.writeString("Data", "Counter", QString::number(n));
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
