#pragma once

// The one description of copy.ini's layout: every section and key the program reads or writes.
// Item values themselves are taken apart and composed by ItemValue.

#include <QString>

namespace CopyIni {

inline const QString FileName = QStringLiteral("copy.ini");

// [User]: who closed the window last, and when.
inline const QString UserSection = QStringLiteral("User");
inline const QString UsernameKey = QStringLiteral("Username");
inline const QString DateKey = QStringLiteral("Date");

// [Placement]: the main window's position, size, split sizes and font.
inline const QString PlacementSection = QStringLiteral("Placement");
inline const QString TopKey = QStringLiteral("Top");
inline const QString LeftKey = QStringLiteral("Left");
inline const QString WidthKey = QStringLiteral("Width");
inline const QString HeightKey = QStringLiteral("Height");
inline const QString FontKey = QStringLiteral("Font");
inline const QString FontSizeKey = QStringLiteral("FontSize");
inline const QString FontStyleKey = QStringLiteral("FontStyle");
inline const QString ShortcutViewKey = QStringLiteral("Shortcut_View");
inline const QString ShortcutHeightKey = QStringLiteral("Shortcut_Height");
inline const QString ReminderViewKey = QStringLiteral("Reminder_View");
inline const QString MemoVisibleKey = QStringLiteral("Memo_Visible");

// [Shortcut]: the two counters (not the shortcuts themselves).
inline const QString CountersSection = QStringLiteral("Shortcut");
inline const QString CountKey = QStringLiteral("Count");
inline const QString DeletedKey = QStringLiteral("Deleted");

// One key per item, its name; the value is the item's stored value.
inline const QString ShortcutItemsSection = QStringLiteral("ShortcutItems");
inline const QString ReminderSection = QStringLiteral("Reminder");

// [Snipdock]: what the original program does not know and ignores. A property of the file, never
// of a machine: a merge keeps it as the file has it.
inline const QString SnipdockSection = QStringLiteral("Snipdock");
// The pattern the due texts and [User] Date are written in ("M/d/yyyy h:mm:ss AP"), and the
// locale of its AM/PM texts and month names (none: English).
inline const QString DueFormatKey = QStringLiteral("DueFormat");
inline const QString DueLocaleKey = QStringLiteral("DueLocale");

} // namespace CopyIni
