/*
 * Reads and writes the two ini values that fix a file's date format. of(), isRecorded() and
 * recordIfMissing() all decide through recorded(), so they agree on what counts as a usable
 * format.
 */
#include "store/DueFormat.h"

#include "store/CopyIniLayout.h"
#include "store/IniFile.h"

namespace DueFormat {

namespace {

// Keeps a missing key (nullopt) apart from one that is there with an empty value.
std::optional<QString> value(const IniFile& file, const QString& key) {
    if (!file.hasKey(CopyIni::SnipdockSection, key))
        return std::nullopt;
    return file.readString(CopyIni::SnipdockSection, key);
}

std::optional<DateTimeText::Format> recorded(const IniFile& file) {
    return fromValues(value(file, CopyIni::DueFormatKey), value(file, CopyIni::DueLocaleKey));
}

} // namespace

std::optional<DateTimeText::Format> fromValues(const std::optional<QString>& pattern,
                                               const std::optional<QString>& localeName) {
    // Only the pattern can rule the pair out here; a missing locale name is passed on as an empty
    // one.
    if (!pattern || pattern->trimmed().isEmpty())
        return std::nullopt;
    return DateTimeText::Format::recorded(*pattern, localeName.value_or(QString()));
}

DateTimeText::Format of(const IniFile& file) {
    return recorded(file).value_or(DateTimeText::Format{});
}

bool isRecorded(const IniFile& file) {
    return recorded(file).has_value();
}

void recordIfMissing(IniFile& file) {
    if (isRecorded(file))
        return;
    const DateTimeText::Format now = DateTimeText::Format::currentSetting();
    // Pattern and locale come from the one setting read above and share a batch, so they are
    // committed together.
    IniFile::Batch batch(file);
    file.writeString(CopyIni::SnipdockSection, CopyIni::DueFormatKey, now.pattern());
    file.writeString(CopyIni::SnipdockSection, CopyIni::DueLocaleKey, now.localeName());
    batch.commit();
}

} // namespace DueFormat
