// Test tool: overwrites the version record of an executable built with snipdock_stamp_version.
// Usage: snipdock_restamp <file> <major.minor.release.build>
#include "updater/VersionStamp.h"

#include <QString>
#include <QStringList>
#include <cstdio>

// The exit code tells a calling script what happened: 2 for unusable arguments, found before the
// file is touched, 1 when the record could not be written.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snipdock_restamp <file> <major.minor.release.build>\n");
        return 2;
    }
    const QStringList parts = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('.'));
    // Empty parts count here, so "1.2.3." passes with four parts and is refused by toUInt below.
    if (parts.size() != 4) {
        std::fprintf(stderr, "the version needs four numbers\n");
        return 2;
    }
    std::array<std::uint16_t, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts.at(i).toUInt(&ok);
        // The range is checked before the cast, which would turn 65536 into 0.
        if (!ok || value > 65535) {
            std::fprintf(stderr, "each number must be 0..65535\n");
            return 2;
        }
        numbers[std::size_t(i)] = std::uint16_t(value);
    }
    if (!VersionStamp::writeNumbers(QString::fromLocal8Bit(argv[1]), numbers)) {
        std::fprintf(stderr, "no version record in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
