#include "app/Snippets.h"

#include "editor/Catalog.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/CopyIniLayout.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "texttools/ClipboardPayload.h"
#include "texttools/ClipboardWriter.h"
#include "texttools/EnDeCrypt.h"

#include <algorithm>
#include <exception>

namespace Snippets {

QList<Item> shortcuts(const IniFile& store) {
    QList<Item> items;
    const QStringList names = Catalog::orderShortcuts(store.sectionLines(CopyIni::ShortcutItemsSection));
    items.reserve(names.size());
    for (const QString& name : names) {
        Item item;
        item.name = name;
        item.text = Catalog::shortcutFields(store, name).text;
        item.image = Catalog::namesExistingFile(item.text);
        items.append(item);
    }
    return items;
}

QList<Item> reminders(const IniFile& store) {
    QStringList names;
    try {
        for (const Catalog::ReminderRow& row : Catalog::orderReminders(
                 store.sectionLines(CopyIni::ReminderSection), Platform::clock().now(), nullptr, DueFormat::of(store)))
            names.append(row.name);
    } catch (const std::exception&) {
        // The window refuses such a file with a message; a search still lists what is there.
        names = store.sectionKeys(CopyIni::ReminderSection);
        std::sort(names.begin(), names.end(), Catalog::listLess);
    }
    QList<Item> items;
    items.reserve(names.size());
    for (const QString& name : names)
        items.append({name, Catalog::reminderFields(store, name).text, false});
    return items;
}

SnippetSearch::Entry searchEntry(const Item& item) {
    if (item.image || SnippetSearch::looksScrambled(item.text, EnDeCrypt(item.text)))
        return {item.name, QString()};
    return {item.name, item.text};
}

QList<SnippetSearch::Entry> searchEntries(const QList<Item>& items) {
    QList<SnippetSearch::Entry> entries;
    entries.reserve(items.size());
    for (const Item& item : items)
        entries.append(searchEntry(item));
    return entries;
}

void copy(const Item& item, const QFont& baseFont) {
    // The same payload as Copy All of the item on screen, on the same base font.
    ClipboardWriter::put(item.image ? CopyPayload::ofPicture(item.text) : CopyPayload::ofText(item.text, baseFont));
}

} // namespace Snippets
