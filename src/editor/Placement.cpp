#include "editor/Placement.h"

#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

using namespace CopyIni;

int readStrict(const IniFile& store, const QString& key, int defaultValue) {
    const QString text = store.readString(PlacementSection, key, QString::number(defaultValue));
    return IniFile::toIntegerStrict(text);
}

} // namespace

namespace Placement {

Stored read(const IniFile& store) {
    Stored stored;
    stored.top = readStrict(store, TopKey, 127);
    stored.left = readStrict(store, LeftKey, 494);
    stored.width = std::max(readStrict(store, WidthKey, 905), kMinimumWidth);
    stored.height = readStrict(store, HeightKey, 630);
    stored.font = store.readString(PlacementSection, FontKey, QString());
    stored.fontSize = store.readInteger(PlacementSection, FontSizeKey, 18);
    stored.shortcutView = store.readInteger(PlacementSection, ShortcutViewKey, 289);
    stored.shortcutHeight = store.readInteger(PlacementSection, ShortcutHeightKey, 240);
    stored.reminderView = store.readInteger(PlacementSection, ReminderViewKey, 280);
    stored.memoVisible =
        store.readString(PlacementSection, MemoVisibleKey, QStringLiteral("True")) == QStringLiteral("True");
    return stored;
}

namespace {

struct Entry {
    const QString& section;
    const QString& key;
    QString text;
};

// The fourteen entries in the order they are written.
std::vector<Entry> entries(const IniFile& store, const Record& record) {
    const auto number = [](int value) { return QString::number(value); };
    return {
        {UserSection, UsernameKey, record.userName},
        // In the file's date format, which a file gets here when it has none (a new file included).
        {UserSection, DateKey, DateTimeText::shortDate(record.date, DueFormat::of(store))},
        {PlacementSection, TopKey, number(record.top)},
        {PlacementSection, LeftKey, number(record.left)},
        {PlacementSection, WidthKey, number(record.width)},
        {PlacementSection, HeightKey, number(record.height)},
        {CountersSection, CountKey, number(record.shortcutCount)},
        {PlacementSection, FontKey, record.fontName},
        {PlacementSection, FontSizeKey, number(record.fontSize)},
        {PlacementSection, FontStyleKey, number(record.fontStyle)},
        {PlacementSection, ShortcutViewKey, number(record.shortcutView)},
        {PlacementSection, ShortcutHeightKey, number(record.shortcutHeight)},
        {PlacementSection, ReminderViewKey, number(record.reminderView)},
        {PlacementSection, MemoVisibleKey, record.memoVisible ? QStringLiteral("True") : QStringLiteral("False")},
    };
}

} // namespace

void write(IniFile& store, const Record& record) {
    // One atomic save of the file for all of them.
    IniFile::Batch batch(store);
    for (const Entry& entry : entries(store, record))
        store.writeString(entry.section, entry.key, entry.text);
    DueFormat::recordIfMissing(store);
    batch.commit();
}

bool holds(const IniFile& store, const Record& record) {
    if (!DueFormat::isRecorded(store))
        return false;
    for (const Entry& entry : entries(store, record))
        if (!store.hasKey(entry.section, entry.key) || store.readString(entry.section, entry.key) != entry.text)
            return false;
    return true;
}

QString loggedOnUser() {
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_name == nullptr || result->pw_name[0] == '\0')
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(result->pw_name);
}

QRect fitOnScreen(const QRect& client, const QMargins& frame, const QSize& minimum, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return client;
    const QRect outer = client.marginsAdded(frame);
    QRect area = screens.first();
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const QRect shared = screen.intersected(outer);
        const qint64 size = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        if (size > best) {
            best = size;
            area = screen;
        }
    }
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    QSize size = client.size();
    size.setWidth(std::max(std::min(size.width(), area.width() - frameWidth), std::min(minimum.width(), size.width())));
    size.setHeight(
        std::max(std::min(size.height(), area.height() - frameHeight), std::min(minimum.height(), size.height())));
    // The outer box's left and top, kept inside the screen; the top left corner wins.
    int left = client.left() - frame.left();
    int top = client.top() - frame.top();
    left = std::max(std::min(left, area.right() + 1 - (size.width() + frameWidth)), area.left());
    top = std::max(std::min(top, area.bottom() + 1 - (size.height() + frameHeight)), area.top());
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

} // namespace Placement
