/*
 * Turns a snapshot of the item store into what searching, fill-ins and copying work on. Stored
 * values become Item values, in which the image flag marks a text that is a picture's path, and
 * the search and fill-in functions then filter them: a picture or a scrambled-looking text keeps
 * its name for a search but is left out of the fill-in lookup altogether. The functions share no
 * state; only the function that lookupIn() returns keeps something between calls, the lookup it
 * built on first use.
 */
#include "app/Snippets.h"

#include "editor/Catalog.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/CodePage.h"
#include "store/ItemValue.h"
#include "texttools/ClipboardPayload.h"
#include "texttools/ClipboardWriter.h"
#include "texttools/EnDeCrypt.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace Snippets {

QStringList names(const ItemStore::Snapshot& store, ItemEditor::List list) {
    if (list == ItemEditor::List::Shortcut)
        return store.shortcutNames();
    QStringList names;
    try {
        // The rows are worked out against the current time. When that throws, the handler below
        // assigns a whole new list, so the result is either all row order or all name order, never
        // a mix.
        const QList<Catalog::ReminderRow> rows = store.reminderRows(Platform::clock().now());
        names.reserve(rows.size());
        for (const Catalog::ReminderRow& row : rows)
            names.append(row.name);
    } catch (const std::exception&) {
        // The window refuses such a file with a message; a search still lists what is there.
        names = store.keys(ItemEditor::List::Reminder);
        std::sort(names.begin(), names.end(), Catalog::listLess);
    }
    return names;
}

Item shortcut(const ItemStore::Snapshot& store, const QString& name) {
    const ItemEditor::StoredItem stored = store.item({ItemEditor::List::Shortcut, name});
    return {name, stored.text, stored.image};
}

QList<Item> shortcuts(const ItemStore::Snapshot& store) {
    QList<Item> items;
    const QStringList names = store.shortcutNames();
    items.reserve(names.size());
    for (const QString& name : names)
        items.append(shortcut(store, name));
    return items;
}

QList<Item> reminders(const ItemStore::Snapshot& store) {
    // The qualified name is needed: the local variable is already in scope in its own initializer
    // and would hide the function.
    const QStringList names = Snippets::names(store, ItemEditor::List::Reminder);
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
    return searchEntry(item, LegacyCodePage::current(AppDir::path()));
}

SnippetSearch::Entry searchEntry(const Item& item, const CodePage& codePage) {
    // A picture's text is only a path, so the entry keeps the name and gives the search an empty
    // text.
    if (item.image)
        return {item.name, QString()};
    // A code page's bytes 0x80-0xFF stand for characters above 0x7F (0x00-0x7F are ASCII in every
    // one), so an ASCII text scrambles into no ASCII character at all: it never looks scrambled,
    // and most texts need not be scrambled to tell.
    const bool ascii = std::all_of(item.text.cbegin(), item.text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // The text is compared with its own scrambled form. "Hello" is all below 0x80 and skips this,
    // while a text with an é (0xE9) has to be scrambled first.
    if (!ascii && SnippetSearch::looksScrambled(item.text, EnDeCrypt(item.text, codePage)))
        return {item.name, QString()};
    return {item.name, item.text};
}

QList<SnippetSearch::Entry> searchEntries(const QList<Item>& items) {
    // The code page is looked up once, not for every item.
    const CodePage& codePage = LegacyCodePage::current(AppDir::path());
    QList<SnippetSearch::Entry> entries;
    entries.reserve(items.size());
    for (const Item& item : items)
        entries.append(searchEntry(item, codePage));
    return entries;
}

QList<SnippetSearch::Entry> searchEntries(const ItemStore::Snapshot& store, ItemEditor::List list,
                                          const CodePage& codePage) {
    const QList<ItemStore::Snapshot::Text> texts = store.texts(list);
    QList<SnippetSearch::Entry> entries;
    entries.reserve(texts.size());
    for (const ItemStore::Snapshot::Text& item : texts)
        entries.append(searchEntry({item.name, item.text, item.image}, codePage));
    return entries;
}

SnippetSearch::Entry searchEntry(const ItemStore::WrittenItem& item, const CodePage& codePage) {
    const QString text = ItemValue::decodeText(ItemValue::textField(item.value));
    // Only a shortcut can be a picture. A reminder whose text happens to be the path of an
    // existing file stays searchable, and no file is looked for on its behalf.
    const bool image = item.list == ItemEditor::List::Shortcut && Catalog::namesExistingFile(text);
    return searchEntry({item.key, text, image}, codePage);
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
    // The lookup sits behind a shared pointer so that copies of the returned function share one
    // read of the store. The first call fills it and later calls reuse it, so changes saved in
    // between are not seen. The store is captured by reference and must outlive the function.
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
        // An empty picture path falls back to the item's text as it stands.
        const QString picture = Catalog::picturePath(item.text);
        ClipboardWriter::put(CopyPayload::ofPicture(picture.isEmpty() ? item.text : picture));
        // Reached only when put() has not thrown, so `done` does not run for a picture that failed
        // to reach the clipboard.
        done(SnippetCopy::Result{});
        return false;
    }
    return SnippetCopy::copy({item.name, item.text, nullptr, baseFont}, options, done);
}

} // namespace Snippets
