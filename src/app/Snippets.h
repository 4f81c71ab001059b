#pragma once

#include "editor/ItemStore.h"
#include "fillins/SnippetCopy.h"
#include "search/SnippetSearch.h"

class CodePage;

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The items of copy.ini as the search field, the quick picker and the command line see them:
// names in list order, readable texts, and copying a shortcut the way Copy All does.
namespace Snippets {

struct Item {
    QString name;
    QString text;       // decoded, as the editor would show it
    bool image = false; // a shortcut whose text names an existing picture file
};

// The names of a list in the list's order, with no text read (the reminders' as reminders()
// orders them).
QStringList names(const ItemStore::Snapshot& store, ItemEditor::List list);
// One shortcut as shortcuts() gives it.
Item shortcut(const ItemStore::Snapshot& store, const QString& name);
// The shortcuts in the list's order.
QList<Item> shortcuts(const ItemStore::Snapshot& store);
// The reminders in the list's order; with a due text that does not parse, in name order.
QList<Item> reminders(const ItemStore::Snapshot& store);

QStringList names(const QList<Item>& items);

// What a search may look into: the name, and the text unless it is a picture's path or looks
// scrambled (in the code page in force, or the one given).
SnippetSearch::Entry searchEntry(const Item& item);
SnippetSearch::Entry searchEntry(const Item& item, const CodePage& codePage);
QList<SnippetSearch::Entry> searchEntries(const QList<Item>& items);

// The same for every item of one list in copy.ini, in no particular order (nothing is sorted or
// parsed beyond the texts); safe on any thread.
QList<SnippetSearch::Entry> searchEntries(const ItemStore::Snapshot& store, ItemEditor::List list,
                                          const CodePage& codePage);
// One item as a save wrote it.
SnippetSearch::Entry searchEntry(const ItemStore::WrittenItem& item, const CodePage& codePage);
// What {{snippet:Name}} may take in: the shortcuts with a readable text (no picture, nothing that
// looks scrambled).
FillIns::SnippetLookup lookup(const QList<Item>& shortcuts);
// The same, reading the store the first time a shortcut is looked up (most texts take in none).
// The store is read while the text is parsed, never later.
FillIns::SnippetLookup lookupIn(const ItemStore& store);

// Puts a shortcut on the clipboard as Copy All does: the text as rich and plain text on that base
// font (the editor's), its fill-ins filled in (SnippetCopy::copy, whose return and `done` this
// shares), or the picture. Throws PictureError (clipboard untouched) for a picture that cannot be
// read, ClipboardRefused when the desktop's clipboard did not take it.
bool copy(const Item& item, const QFont& baseFont, const SnippetCopy::Options& options, const SnippetCopy::Done& done);

} // namespace Snippets
