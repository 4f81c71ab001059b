#include "app/Snippets.h"

#include "editor/Catalog.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "texttools/ClipboardPayload.h"
#include "texttools/ClipboardWriter.h"
#include "texttools/EnDeCrypt.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace Snippets {

QList<Item> shortcuts(const ItemStore::Snapshot& store) {
    QList<Item> items;
    const QStringList names = store.shortcutNames();
    items.reserve(names.size());
    for (const QString& name : names) {
        const ItemEditor::StoredItem stored = store.item({ItemEditor::List::Shortcut, name});
        items.append({name, stored.text, stored.image});
    }
    return items;
}

QList<Item> reminders(const ItemStore::Snapshot& store) {
    QStringList names;
    try {
        for (const Catalog::ReminderRow& row : store.reminderRows(Platform::clock().now()))
            names.append(row.name);
    } catch (const std::exception&) {
        // The window refuses such a file with a message; a search still lists what is there.
        names = store.keys(ItemEditor::List::Reminder);
        std::sort(names.begin(), names.end(), Catalog::listLess);
    }
    QList<Item> items;
    items.reserve(names.size());
    for (const QString& name : names)
        items.append({name, store.item({ItemEditor::List::Reminder, name}).text, false});
    return items;
}

QStringList names(const QList<Item>& items) {
    QStringList list;
    list.reserve(items.size());
    for (const Item& item : items)
        list.append(item.name);
    return list;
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

FillIns::SnippetLookup lookup(const QList<Item>& shortcuts) {
    QList<FillIns::Snippet> readable;
    readable.reserve(shortcuts.size());
    for (const Item& item : shortcuts) {
        if (!item.image && !SnippetSearch::looksScrambled(item.text, EnDeCrypt(item.text)))
            readable.append({item.name, item.text});
    }
    return FillIns::lookupIn(std::move(readable));
}

FillIns::SnippetLookup lookupIn(const ItemStore& store) {
    auto found = std::make_shared<FillIns::SnippetLookup>();
    return [&store, found](const QString& name) {
        if (!*found)
            *found = lookup(shortcuts(store.read()));
        return (*found)(name);
    };
}

bool copy(const Item& item, const QFont& baseFont, const SnippetCopy::Options& options, const SnippetCopy::Done& done) {
    // The same payload as Copy All of the item on screen, on the same base font.
    if (item.image) {
        const QString picture = Catalog::picturePath(item.text);
        ClipboardWriter::put(CopyPayload::ofPicture(picture.isEmpty() ? item.text : picture));
        done(SnippetCopy::Result{});
        return false;
    }
    return SnippetCopy::copy({item.name, item.text, nullptr, baseFont}, options, done);
}

} // namespace Snippets
