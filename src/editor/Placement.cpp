/*
 * Turns the placement section of copy.ini into a Stored and a Record back into keys, and adds two
 * helpers that touch no store: the login name and the geometry that keeps a window on a screen.
 * Reading throws on a bad box value before anything is returned, while writing gathers its changes
 * in one batch on the store the caller passes in.
 */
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

// The default goes through the same strict parse as a stored text: an absent Top reads as "127"
// and gives 127, while a present "12x" throws instead of falling back.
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
    // The comparison is exact, so "true" or "1" hides the pane, while a missing key reads as
    // "True" and shows it.
    stored.memoVisible =
        store.readString(PlacementSection, MemoVisibleKey, QStringLiteral("True")) == QStringLiteral("True");
    return stored;
}

void write(IniFile& store, const Record& record) {
    // One atomic save of the file for all of them.
    IniFile::Batch batch(store);
    store.writeString(UserSection, UsernameKey, record.userName);
    // In the file's date format, which a file gets here when it has none (a new file included).
    store.writeString(UserSection, DateKey, DateTimeText::shortDate(record.date, DueFormat::of(store)));
    store.writeInteger(PlacementSection, TopKey, record.top);
    store.writeInteger(PlacementSection, LeftKey, record.left);
    store.writeInteger(PlacementSection, WidthKey, record.width);
    store.writeInteger(PlacementSection, HeightKey, record.height);
    store.writeInteger(CountersSection, CountKey, record.shortcutCount);
    store.writeString(PlacementSection, FontKey, record.fontName);
    store.writeInteger(PlacementSection, FontSizeKey, record.fontSize);
    store.writeInteger(PlacementSection, FontStyleKey, record.fontStyle);
    store.writeInteger(PlacementSection, ShortcutViewKey, record.shortcutView);
    store.writeInteger(PlacementSection, ShortcutHeightKey, record.shortcutHeight);
    store.writeInteger(PlacementSection, ReminderViewKey, record.reminderView);
    store.writeString(PlacementSection, MemoVisibleKey,
                      record.memoVisible ? QStringLiteral("True") : QStringLiteral("False"));
    // Stays inside the batch, so the date written above and the format it was written in are saved
    // together.
    DueFormat::recordIfMissing(store);
    batch.commit();
}

QString loggedOnUser() {
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    // getpwuid_r points the strings of entry into buffer, so buffer must live until the name has
    // been copied into the QString.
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
    // Starting at 0 with a strict comparison keeps the first screen when nothing overlaps, and the
    // earlier of two equal overlaps.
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
    // For a client 2000 wide, a frame of 15 and a minimum of 905, a screen of 1920 gives 1905 and
    // one of 800 gives 905. The inner min leaves a client already narrower than the minimum at its
    // own width instead of widening it.
    size.setWidth(std::max(std::min(size.width(), area.width() - frameWidth), std::min(minimum.width(), size.width())));
    size.setHeight(
        std::max(std::min(size.height(), area.height() - frameHeight), std::min(minimum.height(), size.height())));
    // The outer box's left and top, kept inside the screen; the top left corner wins.
    int left = client.left() - frame.left();
    int top = client.top() - frame.top();
    // QRect::right() is the last column inside, hence the + 1: an outer width of 920 on a screen
    // from 0 to 1919 starts at 1000 at most. The max is applied last, so a window too wide for the
    // screen starts at its left edge.
    left = std::max(std::min(left, area.right() + 1 - (size.width() + frameWidth)), area.left());
    top = std::max(std::min(top, area.bottom() + 1 - (size.height() + frameHeight)), area.top());
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

} // namespace Placement
