#include "editor/Placement.h"

#include "store/IniFile.h"

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

const QString kUser = QStringLiteral("User");
const QString kPlacement = QStringLiteral("Placement");
const QString kShortcut = QStringLiteral("Shortcut");

int readStrict(const IniFile& store, const QString& key, int defaultValue) {
    const QString text = store.readString(kPlacement, key, QString::number(defaultValue));
    return IniFile::toIntegerStrict(text);
}

} // namespace

namespace Placement {

Stored read(const IniFile& store) {
    Stored stored;
    stored.top = readStrict(store, QStringLiteral("Top"), 127);
    stored.left = readStrict(store, QStringLiteral("Left"), 494);
    stored.width = std::max(readStrict(store, QStringLiteral("Width"), 905), kMinimumWidth);
    stored.height = readStrict(store, QStringLiteral("Height"), 630);
    stored.font = store.readString(kPlacement, QStringLiteral("Font"), QString());
    stored.fontSize = store.readInteger(kPlacement, QStringLiteral("FontSize"), 18);
    stored.shortcutView = store.readInteger(kPlacement, QStringLiteral("Shortcut_View"), 289);
    stored.shortcutHeight = store.readInteger(kPlacement, QStringLiteral("Shortcut_Height"), 240);
    stored.reminderView = store.readInteger(kPlacement, QStringLiteral("Reminder_View"), 280);
    stored.memoVisible =
        store.readString(kPlacement, QStringLiteral("Memo_Visible"), QStringLiteral("True")) == QStringLiteral("True");
    return stored;
}

void write(IniFile& store, const Record& record) {
    store.writeString(kUser, QStringLiteral("Username"), record.userName);
    store.writeDate(kUser, QStringLiteral("Date"), record.date);
    store.writeInteger(kPlacement, QStringLiteral("Top"), record.top);
    store.writeInteger(kPlacement, QStringLiteral("Left"), record.left);
    store.writeInteger(kPlacement, QStringLiteral("Width"), record.width);
    store.writeInteger(kPlacement, QStringLiteral("Height"), record.height);
    store.writeInteger(kShortcut, QStringLiteral("Count"), record.shortcutCount);
    store.writeString(kPlacement, QStringLiteral("Font"), record.fontName);
    store.writeInteger(kPlacement, QStringLiteral("FontSize"), record.fontSize);
    store.writeInteger(kPlacement, QStringLiteral("FontStyle"), record.fontStyle);
    store.writeInteger(kPlacement, QStringLiteral("Shortcut_View"), record.shortcutView);
    store.writeInteger(kPlacement, QStringLiteral("Shortcut_Height"), record.shortcutHeight);
    store.writeInteger(kPlacement, QStringLiteral("Reminder_View"), record.reminderView);
    store.writeString(kPlacement, QStringLiteral("Memo_Visible"),
                      record.memoVisible ? QStringLiteral("True") : QStringLiteral("False"));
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

} // namespace Placement
