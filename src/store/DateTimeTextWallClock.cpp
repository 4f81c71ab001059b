// Due texts name wall-clock readings; the clock is an instant. This is where the two meet, across
// the changes of daylight saving time of the local zone.

#include "store/DateTimeText.h"

namespace DateTimeText {

namespace {

// A change back to standard time repeats at most this much of the clock (an hour nearly
// everywhere); looking further back costs nothing and is safe.
constexpr qint64 kLookBackSecs = qint64{3} * 3600;

int localOffset(qint64 secsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secsSinceEpoch).offsetFromUtc();
}

// The reading of the local clock at an instant (whole seconds).
WallClock readingAt(qint64 secsSinceEpoch) {
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(secsSinceEpoch + localOffset(secsSinceEpoch), Qt::UTC);
    return {utc.date(), utc.time()};
}

bool earlier(const WallClock& a, const WallClock& b) {
    return a.date < b.date || (a.date == b.date && a.time < b.time);
}

WallClock plusSeconds(const WallClock& reading, qint64 seconds) {
    const QDateTime moved = wallValue(reading).addSecs(seconds);
    return {moved.date(), moved.time()};
}

} // namespace

QDateTime wallValue(const WallClock& reading) {
    return QDateTime(reading.date, reading.time, Qt::UTC);
}

WallClock readingOf(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    return {local.date(), local.time()};
}

WallClock latestReading(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    WallClock latest{local.date(), local.time()};
    const qint64 at = local.toSecsSinceEpoch();
    const int offsetNow = local.offsetFromUtc();
    qint64 before = at - kLookBackSecs;
    if (localOffset(before) <= offsetNow)
        return latest;
    // The clock was put back since: find the last second before the change.
    qint64 after = at;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (localOffset(middle) > offsetNow)
            before = middle;
        else
            after = middle;
    }
    const WallClock beforeChange = readingAt(before);
    if (earlier(latest, beforeChange))
        latest = beforeChange;
    return latest;
}

bool reached(const WallClock& due, const WallClock& latest) {
    return !earlier(latest, due);
}

WallClock readingAfter(const QDateTime& now, qint64 seconds) {
    const QDateTime then = now.toLocalTime().addSecs(seconds);
    const WallClock reading{then.date(), then.time()};
    // In an hour that the clock repeats, the reading of the second pass was shown an hour ago:
    // the first reading not yet shown before then is due no earlier than meant.
    const WallClock firstNew = plusSeconds(latestReading(then.addSecs(-1)), 1);
    return earlier(reading, firstNew) ? firstNew : reading;
}

} // namespace DateTimeText
