/*
 * Decides what Save stores for the item on screen. compose settles the key and the text first, has
 * the key checked by nameRefusal, and then picks between a shortcut, a reminder with a date only,
 * and a reminder with a full due and a recurrence tag. Nothing is written here, and a refused name
 * throws before a value is composed.
 */
#include "editor/SaveValue.h"

#include "platform/Errors.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/ItemValue.h"

#include <QFileInfo>

namespace SaveValue {

namespace {

// Indexed in step with Inputs::weekdays, so Monday must stay first; the names go into the stored
// tag as they stand.
const std::array<QString, 7> WeekdayNames = {
    QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
    QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday"),
};

QString refusal(const QString& name, const QString& reason) {
    return QStringLiteral("The name '%1' cannot be stored: %2").arg(name, reason);
}

bool holdsControlCharacter(const QString& name) {
    for (const QChar c : name) {
        // The two separators need their own test because Unicode does not class them as control
        // characters.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// The carried-over weekday list: the day field and the further weekdays, without a closing "~".
QString carriedDays(const Inputs& in) {
    // A day of "Monday" with a rest of "Wednesday~Friday~" gives "Monday~Wednesday~Friday".
    QString rest = in.selRecurRest;
    while (rest.endsWith(u'~'))
        rest.chop(1);
    if (rest.isEmpty())
        return in.selRecurDay;
    return in.selRecurDay + u'~' + rest;
}

// Each later rule overrides the earlier ones, so a box checked later in this order wins.
QString recurrenceTag(const Inputs& in) {
    QString tag;
    // With Monday and Wednesday checked this gives "Daily~Monday~Wednesday", with no weekday just
    // "Daily".
    if (in.dailyChecked) {
        tag = QStringLiteral("Daily");
        for (std::size_t i = 0; i < WeekdayNames.size(); ++i) {
            if (in.weekdays[i])
                tag += u'~' + WeekdayNames[i];
        }
    }
    if (!in.selRecurKind.isEmpty())
        tag = in.selRecurKind + u'~' + carriedDays(in);
    if (in.monthlyChecked)
        tag = QStringLiteral("Monthly~");
    if (in.yearlyChecked)
        tag = QStringLiteral("Yearly~");
    return tag;
}

} // namespace

std::optional<QString> nameRefusal(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("The name cannot be stored: it is empty.");
    // Tested before the blanks at the ends, because trimming strips line breaks too: a name ending
    // in one gets this message and not the one about blanks.
    if (holdsControlCharacter(name))
        return refusal(name, QStringLiteral("it holds a line break or another control character."));
    if (name.contains(u'='))
        return refusal(name, QStringLiteral("it holds \"=\"."));
    if (name.contains(u'~'))
        return refusal(name, QStringLiteral("it holds \"~\"."));
    if (name.startsWith(u'['))
        return refusal(name, QStringLiteral("it starts with \"[\"."));
    if (name != name.trimmed())
        return refusal(name, QStringLiteral("it starts or ends with a blank."));
    return std::nullopt;
}

Result compose(const Inputs& in) {
    Result result;
    result.key = in.name;
    result.text = in.editorText;
    if (!in.picturePath.isEmpty()) {
        if (result.key.isEmpty())
            result.key = QFileInfo(in.picturePath).fileName();
        result.text = in.picturePath;
    }
    if (const auto why = nameRefusal(result.key))
        throw SnipdockError(*why);

    // A pending due makes the item a reminder even when the date box is unchecked, and further
    // down it takes the place of both pickers.
    if (!in.expireChecked && in.pendingDue.isEmpty()) {
        result.section = CopyIni::ShortcutItemsSection;
        result.value = ItemValue::composeShortcut(result.text);
        return result;
    }

    result.section = CopyIni::ReminderSection;
    result.isReminder = true;
    // With neither a time nor a pending due the value carries the date alone, and the recurrence
    // boxes and any carried-over recurrence are left out of it.
    if (!in.expTimeChecked && in.pendingDue.isEmpty()) {
        result.value =
            ItemValue::composeReminder(result.text, DateTimeText::dateOnlyForm(in.expireDate, in.dueFormat), {});
        return result;
    }

    const QString due =
        in.pendingDue.isEmpty() ? DateTimeText::pickerForm(in.expireDate, in.expTime, in.dueFormat) : in.pendingDue;
    result.value = ItemValue::composeReminder(result.text, due, recurrenceTag(in));
    return result;
}

} // namespace SaveValue
