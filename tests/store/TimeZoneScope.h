#pragma once

// A test case in a named time zone: TZ is set (and tzset() run) for the scope's lifetime. A zone
// the system does not have falls back to UTC without a word, and every daylight-saving case would
// then pass unseen; so the scope checks the zone's offsets in winter and summer, and the test
// skips (SNIPDOCK_SKIP: fails under CI=true) when they are not the zone's.

#include "TestSkip.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTest>

#include <ctime>

class TimeZoneScope {
public:
    explicit TimeZoneScope(const QByteArray& zone)
        : m_zone(zone)
        , m_hadOld(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~TimeZoneScope() {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

    // Empty when the zone is in force, else what is wrong.
    QString problem() const {
        struct Known {
            const char* zone;
            int january; // UTC offset on 15 January 2027, seconds
            int july;
        };
        static const Known known[] = {{"America/New_York", -5 * 3600, -4 * 3600},
                                      {"Europe/Berlin", 3600, 2 * 3600},
                                      {"Australia/Sydney", 11 * 3600, 10 * 3600},
                                      {"Asia/Kolkata", 19800, 19800}};
        for (const Known& zone : known) {
            if (m_zone != zone.zone)
                continue;
            const int january = QDateTime(QDate(2027, 1, 15), QTime(12, 0)).offsetFromUtc();
            const int july = QDateTime(QDate(2027, 7, 15), QTime(12, 0)).offsetFromUtc();
            if (january == zone.january && july == zone.july)
                return {};
            return QStringLiteral("time zone %1 is not in force (offsets %2 and %3): is tzdata installed?")
                .arg(QString::fromLatin1(m_zone))
                .arg(january)
                .arg(july);
        }
        return QStringLiteral("no known offsets for %1").arg(QString::fromLatin1(m_zone));
    }

private:
    QByteArray m_zone;
    bool m_hadOld;
    QByteArray m_old;
};

// In a test function, after making the scope.
#define SNIPDOCK_REQUIRE_ZONE(scope)                                                                                   \
    do {                                                                                                               \
        const QString problem_ = (scope).problem();                                                                    \
        if (!problem_.isEmpty())                                                                                       \
            SNIPDOCK_SKIP(problem_);                                                                                   \
    } while (false)
