#include "store/Catalog.h"

#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <algorithm>

namespace {

const QChar kTilde(QLatin1Char('~'));
const QChar kEquals(QLatin1Char('='));

// "key=value" -> key, value; the key is everything before the first "=".
QString keyOf(const QString& line) {
    return line.section(kEquals, 0, 0);
}
QString valueOf(const QString& line) {
    const qsizetype at = line.indexOf(kEquals);
    return at < 0 ? QString() : line.mid(at + 1);
}

} // namespace

namespace Catalog {

bool listLess(const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    if (order != 0)
        return order < 0;
    return a < b;
}

QStringList orderShortcuts(const QStringList& sectionLines) {
    QStringList names;
    names.reserve(sectionLines.size());
    for (const QString& line : sectionLines)
        names << keyOf(line);
    std::stable_sort(names.begin(), names.end(), listLess);
    return names;
}

QList<ReminderRow> orderReminders(const QStringList& sectionLines, const QDateTime& now) {
    struct Entry {
        QString sortKey;
        QString due;
        QString name;
    };
    QList<Entry> entries;
    entries.reserve(sectionLines.size());
    for (const QString& line : sectionLines) {
        // The name is split off at "=" first, so a "~" inside a name cannot shift the fields.
        const QString name = keyOf(line);
        const QString due = ItemValue::splitReminder(valueOf(line)).due;
        entries.append({due + kTilde + name, due, name});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return listLess(a.sortKey, b.sortKey); });

    // Wall-clock fields are compared directly: converting every due time to UTC costs more than
    // the rest of the load, and a due text names a local wall-clock time anyway.
    const QDate today = now.date();
    const QTime timeOfDay = now.time();
    QList<ReminderRow> rows;
    rows.reserve(entries.size());
    for (const Entry& entry : entries) {
        const DateTimeText::WallClock due = DateTimeText::parseWallClock(entry.due);
        const bool isDue = today > due.date || (today == due.date && timeOfDay >= due.time);
        rows.append({entry.name, isDue});
    }
    return rows;
}

ShortcutFields shortcutFields(const IniFile& store, const QString& name) {
    const QString value = store.readString(QStringLiteral("ShortcutItems"), name, QString());
    return {name, ItemValue::decodeText(ItemValue::textField(value))};
}

ReminderFields reminderFields(const IniFile& store, const QString& name) {
    const QString value = store.readString(QStringLiteral("Reminder"), name, QString());
    const ItemValue::ReminderFields fields = ItemValue::splitReminder(value);
    return {name, ItemValue::decodeText(fields.text), fields.due, fields.kind, fields.day, fields.rest};
}

} // namespace Catalog
