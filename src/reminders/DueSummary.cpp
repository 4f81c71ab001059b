/*
 * Turns a reminder's stored fields into short phrases for display. text() joins the due, rewritten
 * in the default form where it can be read, with the recurrence that recurrenceMark() and the
 * weekday list give; dueSince() puts its words before shortDue(). Nothing is kept between calls,
 * and the caller passes in today's date.
 */
#include "reminders/DueSummary.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"

#include <QLocale>
#include <QStringList>

namespace {

// "Monday", "Monday and Friday", "Monday, Wednesday and Friday".
QString spokenList(const QStringList& names) {
    // value(0) gives an empty string for an empty list, where constLast() below would need an
    // element.
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.constLast();
}

QString recurrence(const QString& kind, const QString& day, const QString& rest) {
    QString mark = DueSummary::recurrenceMark(kind, day);
    if (mark != QStringLiteral("weekly"))
        return mark; // a weekly reminder without a weekday is due once
    // The day field comes first and repeats are dropped: "Tuesday" with the rest
    // "Thursday~Tuesday~" gives "weekly on Tuesday and Thursday".
    QStringList days{day};
    for (const QString& name : rest.split(u'~', Qt::SkipEmptyParts))
        if (!days.contains(name))
            days << name;
    return QStringLiteral("weekly on ") + spokenList(days);
}

} // namespace

namespace DueSummary {

QString text(const QString& dueText, const QString& kind, const QString& day, const QString& rest,
             const DateTimeText::Format& fileFormat) {
    // The stored text stays in place when parsing throws, so an unreadable due is still shown.
    QString due = dueText;
    try {
        due = DateTimeText::defaultForm(DateTimeText::parseWallClock(dueText, fileFormat));
    } catch (const InvalidDateTimeError&) {
    }
    QString line = QStringLiteral("Due ") + due;
    const QString recurs = recurrence(kind, day, rest);
    if (!recurs.isEmpty())
        line += QStringLiteral(", ") + recurs;
    return line;
}

QString shortDue(const DateTimeText::WallClock& due, const QDate& today) {
    const QLocale locale;
    // The calendar year decides, not the distance: on 31 December 2026, a due of 4 January 2027
    // shows its year.
    const QString date = locale.toString(due.date, due.date.year() == today.year() ? QStringLiteral("ddd d MMM")
                                                                                   : QStringLiteral("ddd d MMM yyyy"));
    return QStringLiteral("%1, %2").arg(date, locale.toString(due.time, QLocale::ShortFormat));
}

QString dueSince(const DateTimeText::WallClock& due, const QDate& today) {
    return QStringLiteral("due since ") + shortDue(due, today);
}

QString recurrenceMark(const QString& kind, const QString& day) {
    if (kind == QStringLiteral("Monthly"))
        return QStringLiteral("monthly");
    if (kind == QStringLiteral("Yearly"))
        return QStringLiteral("yearly");
    // The kind "Daily" stands for a weekly reminder once a day field is set; without one the mark
    // is empty, and text() adds no recurrence.
    if (kind == QStringLiteral("Daily") && !day.isEmpty())
        return QStringLiteral("weekly");
    return {};
}

} // namespace DueSummary
