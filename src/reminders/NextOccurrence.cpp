#include "reminders/NextOccurrence.h"

#include "platform/Errors.h"

#include <QStringList>

#include <algorithm>

namespace NextOccurrence {

namespace {

const QString Daily = QStringLiteral("Daily");
const QString Monthly = QStringLiteral("Monthly");
const QString Yearly = QStringLiteral("Yearly");

// The weekday list as stored: the day field and the rest, each name once in its place. A day field
// handed back by an earlier step holds the whole rotated list.
QStringList weekdayList(const QString& day, const QString& rest) {
    QStringList list = day.split(u'~', Qt::SkipEmptyParts);
    list += rest.split(u'~', Qt::SkipEmptyParts);
    return list;
}

bool readsBackAs(const QString& text, const WallClock& expected, const Format& format) {
    try {
        const DateTimeText::Reading reading = DateTimeText::read(text, format);
        return !reading.inCurrentSetting && reading.value == expected;
    } catch (const InvalidDateTimeError&) {
        return false;
    }
}

WallClock onDate(const WallClock& due, const QDate& date) {
    return {date, due.time};
}

} // namespace

Weekly weekly(const WallClock& due, const QString& day, const QString& rest) {
    // Names are compared exactly, as stored: "monday" names no weekday.
    const QStringList list = weekdayList(day, rest);
    Weekly result;
    for (int i = 1; i <= 7 && !result.rotated; ++i) {
        const QString name = DateTimeText::englishWeekdayName(due.date.addDays(i).dayOfWeek());
        const qsizetype at = list.indexOf(name);
        if (at < 0)
            continue;
        result.due = onDate(due, due.date.addDays(i));
        result.day = (list.mid(at) + list.mid(0, at)).join(u'~');
        result.rotated = true;
    }
    if (!result.rotated) {
        // No weekday in the list (and so nothing to rotate): nine days on, as ever.
        result.due = onDate(due, due.date.addDays(9));
        result.day = day;
        result.rest = rest;
    }
    return result;
}

WallClock monthly(const WallClock& due) {
    // addMonths puts a day the next month lacks on that month's last day.
    return onDate(due, due.date.addMonths(1));
}

// The due text of `next`: its date in the format's short date followed by the time part exactly as
// the old text wrote it, unless that would not read back as `next`.
static QString keepingWrittenTime(const QString& dueText, const WallClock& next, const Format& format) {
    const QString time = DateTimeText::writtenTimePart(dueText, format);
    const QString date = DateTimeText::shortDate(next.date, format);
    QString text = time.isEmpty() ? date : date + u' ' + time;
    // Never hand over a text that would not read back as the intended date and time.
    if (readsBackAs(text, next, format))
        return text;
    return DateTimeText::defaultForm(next, format);
}

QString monthlyText(const QString& dueText, const Format& format) {
    return keepingWrittenTime(dueText, monthly(DateTimeText::parseWallClock(dueText, format)), format);
}

// Same day next year. Adding the days of the due's year would drift a day whenever a
// 29 February lies between (10 March 2024 would become 11 March 2025).
WallClock yearly(const WallClock& due) {
    return onDate(due, due.date.addYears(1));
}

bool isOneOff(const QString& kind, const QString& day) {
    return day.isEmpty() && kind != Yearly && kind != Monthly;
}

Step next(const QString& kind, const QString& dueText, const QString& day, const QString& rest, const Format& format) {
    Step step;
    step.day = day;
    step.rest = rest;
    if (isOneOff(kind, day)) {
        step.action = Action::Delete;
        return step;
    }
    if (kind == Yearly) {
        const WallClock due = yearly(DateTimeText::parseWallClock(dueText, format));
        step.due = DateTimeText::wallValue(due);
        step.pendingDue = DateTimeText::defaultForm(due, format);
    } else if (kind == Daily) {
        const Weekly moved = weekly(DateTimeText::parseWallClock(dueText, format), day, rest);
        step.due = DateTimeText::wallValue(moved.due);
        step.pendingDue = DateTimeText::defaultForm(moved.due, format);
        step.day = moved.day;
        step.rest = moved.rest;
    } else if (kind == Monthly) {
        step.pendingDue = monthlyText(dueText, format);
        step.due = DateTimeText::wallValue(DateTimeText::parseWallClock(step.pendingDue, format));
    } else {
        step.action = Action::Keep;
        return step;
    }
    step.action = Action::Reschedule;
    return step;
}

Step nextAfter(const QString& kind, const QString& dueText, const QString& day, const QString& rest,
               const QDateTime& now, const Format& format) {
    Step step = next(kind, dueText, day, rest, format);
    const WallClock latest = DateTimeText::latestReading(now);
    if (step.action != Action::Reschedule || !DateTimeText::reached(DateTimeText::readingOf(step.due), latest))
        return step;
    const WallClock old = DateTimeText::parseWallClock(dueText, format);
    if (kind == Monthly || kind == Yearly) {
        const int unit = kind == Monthly ? 1 : 12;
        // Whole months (years) from the old due to now, less one so the first later one is not missed.
        const int months = (latest.date.year() - old.date.year()) * 12 + latest.date.month() - old.date.month();
        int k = std::max(1, months / unit - 1);
        WallClock due = onDate(old, old.date.addMonths(k * unit));
        while (DateTimeText::reached(due, latest))
            due = onDate(old, old.date.addMonths(++k * unit));
        step.due = DateTimeText::wallValue(due);
        step.pendingDue =
            kind == Monthly ? keepingWrittenTime(dueText, due, format) : DateTimeText::defaultForm(due, format);
        return step;
    }
    // Weekly: a whole round of the weekday list is a week (nine days for a list that names none) and
    // leaves the list as it was, so whole rounds are skipped before stepping day by day.
    const Weekly first = weekly(old, day, rest);
    const qint64 round = first.rotated ? 7 : 9;
    const qint64 rounds = std::max<qint64>(0, old.date.daysTo(latest.date) / round - 1);
    Weekly moved = weekly(onDate(old, old.date.addDays(rounds * round)), day, rest);
    while (DateTimeText::reached(moved.due, latest))
        moved = weekly(moved.due, moved.day, moved.rest);
    step.due = DateTimeText::wallValue(moved.due);
    step.pendingDue = DateTimeText::defaultForm(moved.due, format);
    step.day = moved.day;
    step.rest = moved.rest;
    return step;
}

QDateTime snoozeUntil(const QDateTime& now, Snooze period) {
    switch (period) {
    case Snooze::Minutes15:
        return DateTimeText::wallValue(DateTimeText::readingAfter(now, qint64{15} * 60));
    case Snooze::Hour1:
        return DateTimeText::wallValue(DateTimeText::readingAfter(now, qint64{60} * 60));
    case Snooze::Day1:
        break;
    }
    const WallClock today = DateTimeText::readingOf(now);
    return DateTimeText::wallValue(onDate(today, today.date.addDays(1)));
}

QString snoozeDue(const QDateTime& now, Snooze period, const Format& format) {
    return DateTimeText::defaultForm(snoozeUntil(now, period), format);
}

} // namespace NextOccurrence
