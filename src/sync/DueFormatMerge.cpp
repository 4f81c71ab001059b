/*
 * Rebuilds a version of copy.ini as lines of text whose due texts and format keys match the
 * file's, then parses them into a new snapshot. A due text is read in the version's own format and
 * written in the file's. Aligned does this for the base and the other version of a merge input and
 * points the input at the results, while the current version stays untouched and serves as the
 * measure.
 */
#include "sync/DueFormatMerge.h"

#include "platform/Errors.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/ItemValue.h"

#include <QStringList>

namespace DueFormatMerge {

namespace {

using DateTimeText::Format;

bool same(const QString& a, const QString& b) {
    return IniSnapshot::fold(a) == IniSnapshot::fold(b);
}

bool isFormatKey(const QString& section, const QString& key) {
    return same(section, CopyIni::SnipdockSection) &&
           (same(key, CopyIni::DueFormatKey) || same(key, CopyIni::DueLocaleKey));
}

Format formatOf(const IniSnapshot& snapshot) {
    // Values that give no format count as the default one, so a version without these keys can
    // still be converted.
    return DueFormat::fromValues(snapshot.value(CopyIni::SnipdockSection, CopyIni::DueFormatKey),
                                 snapshot.value(CopyIni::SnipdockSection, CopyIni::DueLocaleKey))
        .value_or(Format{});
}

// The due text in the file's format, in the form it was written in: a date alone, the date-only
// form with " 00:00", or date and time.
std::optional<QString> rewrittenDue(const QString& due, const Format& from, const Format& to) {
    DateTimeText::WallClock value;
    try {
        value = DateTimeText::parseWallClock(due, from);
    } catch (const InvalidDateTimeError&) {
        return std::nullopt;
    }
    const QString time = DateTimeText::writtenTimePart(due, from);
    if (time.isEmpty())
        return DateTimeText::shortDate(value.date, to);
    // Midnight with its time part spelled any other way goes on to the picker form.
    if (time == QLatin1String("00:00") && value.time == QTime(0, 0))
        return DateTimeText::dateOnlyForm(value.date, to);
    return DateTimeText::pickerForm(value.date, value.time, to);
}

// The stored value with only its due field replaced; the text stays exactly as stored.
QString rewrittenReminder(const QString& value, const Format& from, const Format& to) {
    const ItemValue::ReminderFields fields = ItemValue::splitReminder(value);
    // The 1 is for the "~" after the text. In "Call~1/2/2026~Daily~" the text has 4 characters, so
    // the due field starts at 5 and, being 8 long, ends before 13; the new value is "Call~", the
    // new due text and "~Daily~".
    const qsizetype dueAt = fields.text.size() + 1;
    // When the fields do not stand in the value exactly where they are expected, cutting by
    // position could damage it, so it stays as stored.
    if (!value.startsWith(fields.text) || value.mid(dueAt, fields.due.size()) != fields.due)
        return value;
    const std::optional<QString> due = rewrittenDue(fields.due, from, to);
    if (!due)
        return value;
    return value.left(dueAt) + *due + value.mid(dueAt + fields.due.size());
}

} // namespace

std::optional<IniSnapshot> inFormatOf(const IniSnapshot& version, const IniSnapshot& file) {
    const Format from = formatOf(version);
    const Format to = formatOf(file);
    const auto key = [](const IniSnapshot& s, const QString& name) { return s.value(CopyIni::SnipdockSection, name); };
    // Compares the raw values, so an absent key differs from an empty one.
    const bool sameKeys = key(version, CopyIni::DueFormatKey) == key(file, CopyIni::DueFormatKey) &&
                          key(version, CopyIni::DueLocaleKey) == key(file, CopyIni::DueLocaleKey);
    if (sameKeys)
        return std::nullopt;
    // The keys can differ while the formats are equal, for instance absent keys against ones that
    // spell out the default. Then the keys are replaced and the due texts stay as they are.
    const bool rewrite = !(from == to);

    QStringList lines;
    bool formatWritten = false;
    const auto writeFormat = [&] {
        for (const QString& name : {CopyIni::DueFormatKey, CopyIni::DueLocaleKey}) {
            // A key the file lacks is left out of the result too, so the merge sees no difference
            // in it.
            if (const std::optional<QString> value = key(file, name))
                lines << name + u'=' + *value;
        }
        formatWritten = true;
    };
    for (const IniSnapshot::Section& section : version.sections()) {
        lines << u'[' + section.name + u']';
        const bool reminders = same(section.name, CopyIni::ReminderSection);
        for (const QString& name : section.keys) {
            if (isFormatKey(section.name, name))
                continue;
            // Values are looked up by the folded key, while the line keeps the key's own spelling.
            const QString value = section.value.value(IniSnapshot::fold(name));
            lines << name + u'=' + (reminders && rewrite ? rewrittenReminder(value, from, to) : value);
        }
        if (same(section.name, CopyIni::SnipdockSection))
            writeFormat();
    }
    // The version had no such section to put the keys in, so one is added at the end.
    if (!formatWritten && (key(file, CopyIni::DueFormatKey) || key(file, CopyIni::DueLocaleKey))) {
        lines << u'[' + CopyIni::SnipdockSection + u']';
        writeFormat();
    }
    return IniSnapshot::fromLines(lines);
}

Aligned::Aligned(ItemMerge::Input& input) {
    if (input.current == nullptr)
        return;
    if (input.base != nullptr) {
        m_base = inFormatOf(*input.base, *input.current);
        // The input now points into this object, so it must not be used once this object is gone.
        // When nothing needed changing, the caller's pointer stays.
        if (m_base)
            input.base = &*m_base;
    }
    if (input.other != nullptr) {
        m_other = inFormatOf(*input.other, *input.current);
        if (m_other)
            input.other = &*m_other;
    }
}

} // namespace DueFormatMerge
