#include "editor/Catalog.h"

#include "store/AppDir.h"

#include "platform/Errors.h"
#include "reminders/DueSummary.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QChar kEquals(QLatin1Char('='));

// "key=value" -> key, value; the key is everything before the first "=".
QString keyOf(const QString& line) {
    return line.section(kEquals, 0, 0);
}
QString valueOf(const QString& line) {
    const qsizetype at = line.indexOf(kEquals);
    return at < 0 ? QString() : line.mid(at + 1);
}

// A text with its case-folded bytes when it is all ASCII, worked out once before a sort: two
// such texts compare as bytes, which is what listLess works out character by character.
struct SortText {
    QString text;
    QByteArray folded; // empty unless ascii
    bool ascii = true;
};

SortText sortText(QString text) {
    SortText sort{std::move(text), {}, true};
    sort.folded.resize(sort.text.size());
    char* out = sort.folded.data();
    for (const QChar c : std::as_const(sort.text)) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80) {
            sort.ascii = false;
            sort.folded.clear();
            break;
        }
        *out++ = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
    }
    return sort;
}

bool sortLess(const SortText& a, const SortText& b) {
    if (!a.ascii || !b.ascii)
        return Catalog::listLess(a.text, b.text);
    const int order = a.folded.compare(b.folded);
    if (order != 0)
        return order < 0;
    return a.text < b.text;
}

} // namespace

namespace Catalog {

bool listLess(const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    if (order != 0)
        return order < 0;
    return a < b;
}

bool dueLess(const DateTimeText::WallClock& a, const QString& aName, const DateTimeText::WallClock& b,
             const QString& bName) {
    if (a.date != b.date)
        return a.date < b.date;
    if (a.time != b.time)
        return a.time < b.time;
    return listLess(aName, bName);
}

QStringList orderShortcuts(const QStringList& sectionLines) {
    std::vector<SortText> sorted;
    sorted.reserve(std::size_t(sectionLines.size()));
    for (const QString& line : sectionLines)
        sorted.push_back(sortText(keyOf(line)));
    std::stable_sort(sorted.begin(), sorted.end(), sortLess);
    QStringList names;
    names.reserve(sectionLines.size());
    for (SortText& name : sorted)
        names << std::move(name.text);
    return names;
}

QList<ReminderRow> orderReminders(const QStringList& sectionLines, const QDateTime& now,
                                  QList<UnreadableReminder>* unreadable, const DateTimeText::Format& dueFormat) {
    // Wall-clock fields are compared directly: converting every due time to UTC costs more than
    // the rest of the load, and a due text names a local wall-clock time anyway.
    const DateTimeText::WallClock latest = DateTimeText::latestReading(now);
    struct Entry {
        SortText name;
        DateTimeText::WallClock due;
        QString recurrence;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(sectionLines.size()));
    for (const QString& line : sectionLines) {
        // The name is split off at "=" first, so a "~" inside a name cannot shift the fields.
        const QString name = keyOf(line);
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(valueOf(line));
        DateTimeText::WallClock due;
        try {
            due = DateTimeText::parseWallClock(fields.due, dueFormat);
        } catch (const InvalidDateTimeError& error) {
            if (unreadable == nullptr)
                throw;
            unreadable->append({name, error.message()});
            continue;
        }
        entries.push_back({sortText(name), due, DueSummary::recurrenceMark(fields.kind, fields.day)});
    }
    // By when they fall due (the text of a due would put 1/10/2027 before 1/2/2027), and by name
    // among equal dues: dueLess, with the names compared as folded bytes where they can be.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.due == b.due)
            return sortLess(a.name, b.name);
        return dueLess(a.due, {}, b.due, {});
    });

    QList<ReminderRow> rows;
    rows.reserve(qsizetype(entries.size()));
    for (Entry& entry : entries)
        rows.append({std::move(entry.name.text), DateTimeText::reached(entry.due, latest), entry.due.date,
                     entry.due.time, std::move(entry.recurrence)});
    return rows;
}

ShortcutFields shortcutFields(const IniFile& store, const QString& name) {
    return shortcutFields(name, store.readString(CopyIni::ShortcutItemsSection, name, QString()));
}

ReminderFields reminderFields(const IniFile& store, const QString& name) {
    return reminderFields(name, store.readString(CopyIni::ReminderSection, name, QString()));
}

ShortcutFields shortcutFields(const QString& name, const QString& value) {
    return {name, ItemValue::decodeText(ItemValue::textField(value))};
}

ReminderFields reminderFields(const QString& name, const QString& value) {
    const ItemValue::ReminderFields fields = ItemValue::splitReminder(value);
    return {name, ItemValue::decodeText(fields.text), fields.due, fields.kind, fields.day, fields.rest};
}

namespace {

const QString kPictures = QStringLiteral("pictures/");

} // namespace

bool namesExistingFile(const QString& text) {
    return !picturePath(text).isEmpty();
}

QString picturePath(const QString& text) {
    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return {};
    const QFileInfo info(text);
    if (info.isAbsolute())
        return info.isFile() ? text : QString();
    // Only the data folder's pictures/, and nothing that climbs out of it.
    if (!text.startsWith(kPictures) || text.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    const QString full = AppDir::path() + text;
    return QFileInfo(full).isFile() ? full : QString();
}

QString storedPicturePath(const QString& path) {
    const QString folder = picturesFolder();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute.startsWith(folder) &&
        !absolute.mid(folder.size()).split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return kPictures + absolute.mid(folder.size());
    return path;
}

QString picturesFolder() {
    return QDir::cleanPath(QFileInfo(AppDir::path() + kPictures).absoluteFilePath()) + QLatin1Char('/');
}

} // namespace Catalog
