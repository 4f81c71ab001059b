#pragma once

#include <QString>
#include <QTest>

// A case that cannot run here (a tool, a server or a file system this machine lacks) says why and
// skips. CTest's summary shows no skips, so under CI=true, where scripts/deps.sh and
// scripts/test.sh provide everything every case needs, a skip would hide a check that never ran:
// there it fails instead. scripts/test.sh counts the skips of each run.
#define SNIPDOCK_SKIP(reason)                                                                                          \
    do {                                                                                                               \
        const QString& snipdockSkipReason = (reason);                                                                  \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                       \
            QFAIL(qPrintable(QStringLiteral("a skip fails under CI=true: ") + snipdockSkipReason));                    \
        QSKIP(qPrintable(snipdockSkipReason));                                                                         \
    } while (false)
