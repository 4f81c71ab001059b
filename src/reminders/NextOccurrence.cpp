#include "reminders/NextOccurrence.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"

namespace NextOccurrence {

namespace {

const QString Daily = QStringLiteral("Daily");
const QString Monthly = QStringLiteral("Monthly");
const QString Yearly = QStringLiteral("Yearly");

// Moves the first weekday behind the others. A rest written without its closing "~" still
// gets one between the names, so two names never run together.
QString rotatedList(const QString& day, const QString& rest) {
    if (rest.isEmpty())
        return day;
    if (rest.endsWith(u'~'))
        return rest + day;
    return rest + u'~' + day;
}

// The time part of a due text as written: everything after the blank that ends the date. The
// short date form may hold blanks of its own ("d. M. yyyy"), so count past those first.
QString writtenTimePart(const QString& dueText) {
    const qsizetype blanksInDate = DateTimeText::shortDateFormat().count(u' ');
    const QString text = dueText.trimmed();
    qsizetype pos = -1;
    for (qsizetype i = 0; i <= blanksInDate; ++i) {
        pos = text.indexOf(u' ', pos + 1);
        if (pos < 0)
            return {};
    }
    return text.mid(pos + 1).trimmed();
}

bool readsBackAs(const QString& text, const QDateTime& expected) {
    try {
        return DateTimeText::parse(text) == expected;
    } catch (const InvalidDateTimeError&) {
        return false;
    }
}

} // namespace

int daysToWeekday(const QDate& from, const QString& day) {
    for (int i = 1; i <= 8; ++i) {
        if (DateTimeText::englishWeekdayName(from.addDays(i).dayOfWeek()) == day)
            return i;
    }
    return 9;
}

Weekly weekly(const QDateTime& due, const QString& day, const QString& rest) {
    const int days = daysToWeekday(due.date(), day);
    Weekly result;
    result.due = due.addDays(days);
    result.rotated = days <= 8;
    if (result.rotated) {
        result.day = rotatedList(day, rest);
    } else {
        result.day = day;
        result.rest = rest;
    }
    return result;
}

QDateTime monthly(const QDateTime& due) {
    // addMonths puts a day the next month lacks on that month's last day.
    return QDateTime(due.date().addMonths(1), due.time());
}

QString monthlyText(const QString& dueText) {
    const QDateTime due = DateTimeText::parse(dueText);
    const QDateTime next = monthly(due);
    const QString time = writtenTimePart(dueText);
    const QString text =
        time.isEmpty() ? DateTimeText::shortDate(next.date()) : DateTimeText::shortDate(next.date()) + u' ' + time;
    // Never hand over a text that would not read back as the intended date and time.
    if (readsBackAs(text, next))
        return text;
    return DateTimeText::defaultForm(next);
}

// Same day next year. Adding the days of the due's year would drift a day whenever a
// 29 February lies between (10 March 2024 would become 11 March 2025).
QDateTime yearly(const QDateTime& due) {
    return due.addYears(1);
}

bool isOneOff(const QString& kind, const QString& day) {
    return day.isEmpty() && kind != Yearly && kind != Monthly;
}

Step next(const QString& kind, const QString& dueText, const QString& day, const QString& rest) {
    Step step;
    step.day = day;
    step.rest = rest;
    if (isOneOff(kind, day)) {
        step.action = Action::Delete;
        return step;
    }
    if (kind == Yearly) {
        step.due = yearly(DateTimeText::parse(dueText));
        step.pendingDue = DateTimeText::defaultForm(step.due);
    } else if (kind == Daily) {
        const Weekly moved = weekly(DateTimeText::parse(dueText), day, rest);
        step.due = moved.due;
        step.pendingDue = DateTimeText::defaultForm(moved.due);
        step.day = moved.day;
        step.rest = moved.rest;
    } else if (kind == Monthly) {
        step.pendingDue = monthlyText(dueText);
        step.due = DateTimeText::parse(step.pendingDue);
    } else {
        step.action = Action::Keep;
        return step;
    }
    step.action = Action::Reschedule;
    return step;
}

QDateTime snoozeUntil(const QDateTime& now, Snooze period) {
    switch (period) {
    case Snooze::Minutes15:
        return now.addSecs(15 * 60);
    case Snooze::Hour1:
        return now.addSecs(60 * 60);
    case Snooze::Day1:
        break;
    }
    return now.addDays(1);
}

QString snoozeDue(const QDateTime& now, Snooze period) {
    return DateTimeText::defaultForm(snoozeUntil(now, period));
}

} // namespace NextOccurrence
