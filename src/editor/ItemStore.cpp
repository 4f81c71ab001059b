/*
 * Reads and writes the items, the count of deletions and the placement held in an ini file.
 * Reading goes through read(), whose Snapshot answers every question from one IniFile, so its
 * answers belong together. Writing goes through apply(), which first works out all values, then
 * asks for confirmation, and then carries out the operations in their order. For an item changed
 * in the file meanwhile, outsideVersion() finds the other value and keepOutsideVersion() stores
 * such a value under a free name.
 */
#include "editor/ItemStore.h"

#include "editor/SaveValue.h"
#include "store/AppDir.h"
#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "sync/ItemMerge.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

using Editor = ItemEditor;

// The date format is passed in separately because it belongs to the file and not to the item.
SaveValue::Inputs saveInputs(const Editor::ItemWrite& item, const DateTimeText::Format& dueFormat) {
    SaveValue::Inputs in;
    in.dueFormat = dueFormat;
    in.name = item.key;
    in.editorText = item.text;
    in.expireChecked = item.expireChecked;
    in.expireDate = item.expireDate;
    in.expTimeChecked = item.expTimeChecked;
    in.expTime = item.expTime;
    in.dailyChecked = item.boxes.daily;
    in.monthlyChecked = item.boxes.monthly;
    in.yearlyChecked = item.boxes.yearly;
    in.weekdays = item.weekdays;
    in.pendingDue = item.pendingDue;
    in.selRecurKind = item.recurKind;
    in.selRecurDay = item.recurDay;
    in.selRecurRest = item.recurRest;
    in.picturePath = item.picturePath;
    return in;
}

} // namespace

ItemStore::ItemStore(QString path)
    : m_path(std::move(path)) {}

QString ItemStore::path() const {
    // Worked out at each call, so an empty m_path follows AppDir::copyIni().
    return m_path.isEmpty() ? AppDir::copyIni() : m_path;
}

bool ItemStore::exists() const {
    return QFileInfo::exists(path());
}

QString ItemStore::stamp() const {
    const QFileInfo file(path());
    // Modification time in milliseconds and size in bytes, such as 1500/320; a change of either
    // gives another stamp, without reading the contents.
    return QStringLiteral("%1/%2").arg(file.lastModified().toMSecsSinceEpoch()).arg(file.size());
}

// Copies of a snapshot share this one file object, which is const, so nothing is written through
// it.
ItemStore::Snapshot::Snapshot(std::shared_ptr<const IniFile> file)
    : m_file(std::move(file)) {}

ItemStore::Snapshot ItemStore::read() const {
    return Snapshot(std::make_shared<const IniFile>(path()));
}

QStringList ItemStore::Snapshot::shortcutNames() const {
    return Catalog::orderShortcuts(m_file->sectionLines(CopyIni::ShortcutItemsSection));
}

QList<Catalog::ReminderRow> ItemStore::Snapshot::reminderRows(const QDateTime& now,
                                                              QList<Catalog::UnreadableReminder>* unreadable) const {
    return Catalog::orderReminders(m_file->sectionLines(CopyIni::ReminderSection), now, unreadable,
                                   DueFormat::of(*m_file));
}

QStringList ItemStore::Snapshot::keys(List list) const {
    return m_file->sectionKeys(Editor::sectionOf(list));
}

ItemEditor::StoredItem ItemStore::Snapshot::item(const Row& row, bool parseDue) const {
    Editor::StoredItem item;
    item.row = row;
    // A shortcut has no due or recurrence, so those fields keep their defaults.
    if (row.list == List::Shortcut) {
        const Catalog::ShortcutFields fields = Catalog::shortcutFields(*m_file, row.name);
        item.text = fields.text;
        item.image = Catalog::namesExistingFile(fields.text);
        return item;
    }
    const Catalog::ReminderFields fields = Catalog::reminderFields(*m_file, row.name);
    item.text = fields.text;
    item.due = fields.due;
    item.kind = fields.kind;
    item.day = fields.day;
    item.rest = fields.rest;
    item.dueFormat = DueFormat::of(*m_file);
    // The due text is filled in either way; only the parsed value is left out when the caller does
    // not ask for it.
    if (parseDue)
        item.dueValue = DateTimeText::wallValue(DateTimeText::parseWallClock(fields.due, item.dueFormat));
    return item;
}

// No value means the key is absent; a key stored with an empty value gives an empty text instead.
std::optional<QString> ItemStore::Snapshot::value(const Row& row) const {
    const QString section = Editor::sectionOf(row.list);
    if (!m_file->hasKey(section, row.name))
        return std::nullopt;
    return m_file->readString(section, row.name);
}

std::optional<QString> ItemStore::Snapshot::deletedCount() const {
    if (!m_file->hasKey(CopyIni::CountersSection, CopyIni::DeletedKey))
        return std::nullopt;
    return m_file->readString(CopyIni::CountersSection, CopyIni::DeletedKey);
}

Placement::Stored ItemStore::Snapshot::placement() const {
    return Placement::read(*m_file);
}

QStringList ItemStore::Snapshot::lines() const {
    return m_file->lines();
}

// Gives the key in the spelling the file uses: when hasKey() finds "note" and the section lists
// "Note", the result is "Note". The given key comes back if no listed key equals it after trimming
// and ignoring case.
std::optional<QString> ItemStore::storedKey(const QString& section, const QString& key) const {
    const IniFile store(path());
    if (!store.hasKey(section, key))
        return std::nullopt;
    for (const QString& stored : store.sectionKeys(section)) {
        if (stored.trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return stored;
    }
    return key;
}

ItemStore::Applied ItemStore::apply(const QList<ItemEditor::StoreOp>& ops, const Request& request) {
    using Kind = Editor::StoreOp::Kind;
    Applied applied;
    // Everything is worked out before the first write: a name that cannot be stored or a count
    // of deletions that is no number stops here with copy.ini as it was, and nothing is asked
    // about a name that could not be stored anyway.
    std::vector<std::optional<SaveValue::Result>> values;
    std::optional<int> deleted;
    std::unique_ptr<const IniFile> current; // read when a value needs the file
    const auto file = [&]() -> const IniFile& {
        if (!current)
            current = std::make_unique<const IniFile>(path());
        return *current;
    };
    for (const Editor::StoreOp& op : ops) {
        // Every operation gets a slot, even one that needs no value, so that index i means the
        // same operation in values and in ops.
        values.emplace_back();
        if (op.kind == Kind::WriteItem) {
            // Due texts are written in the date format the file records.
            values.back() = SaveValue::compose(saveInputs(op.item, DueFormat::of(file())));
        } else if (op.kind == Kind::CountDeletion) {
            // A missing count reads as 0, so the first deletion writes 1.
            deleted = IniFile::toIntegerStrict(
                file().readString(CopyIni::CountersSection, CopyIni::DeletedKey, QStringLiteral("0")));
        }
    }
    // The copy read for the values is dropped before confirm() can wait for an answer; the writes
    // below open the file again.
    current.reset();
    // Without a confirm function the writing goes ahead; a refusal returns before written is set.
    if (request.confirm && !request.confirm())
        return applied;
    applied.written = true;

    // Runs of item operations are saved at once; the admin view's lines replace the whole file.
    std::unique_ptr<IniFile> store;
    std::unique_ptr<IniFile::Batch> batch;
    // Commits the open run, if there is one. The batch was made on *store, so it has to go before
    // the store does.
    const auto saveRun = [&] {
        if (batch)
            batch->commit();
        batch.reset();
        store.reset();
    };
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const Editor::StoreOp& op = ops.at(i);
        if (op.kind == Kind::WriteAdmin) {
            // Earlier item changes must be in the file before saveLines() works on the same path.
            // A write, an admin save and a removal thus become one batch, the admin save, and a
            // second batch on a newly opened file.
            saveRun();
            applied.merged = ItemMerge::saveLines(path(), request.adminRead, request.adminLines);
            continue;
        }
        if (!store) {
            store = std::make_unique<IniFile>(path());
            batch = std::make_unique<IniFile::Batch>(*store);
            // A file that records no date format yet gets the one its due texts were written in.
            DueFormat::recordIfMissing(*store);
        }
        switch (op.kind) {
        case Kind::WriteItem: {
            // The first pass filled this slot for each WriteItem, so the optional holds a result
            // here.
            const SaveValue::Result& value = *values.at(static_cast<size_t>(i));
            store->writeString(value.section, value.key, value.value);
            break;
        }
        case Kind::RemoveItem:
            store->deleteKey(op.section, op.key);
            break;
        case Kind::CountDeletion:
            store->writeString(CopyIni::CountersSection, CopyIni::DeletedKey, QString::number(deleted.value_or(0) + 1));
            break;
        case Kind::RestoreItem:
            store->writeString(op.section, op.key, op.value);
            break;
        case Kind::RestoreCount:
            // Deleting the key, rather than writing an empty text, makes deletedCount() give no
            // value again.
            if (op.remove)
                store->deleteKey(CopyIni::CountersSection, CopyIni::DeletedKey);
            else
                store->writeString(CopyIni::CountersSection, CopyIni::DeletedKey, op.value);
            break;
        // Handled before the switch, since it does not use the open store.
        case Kind::WriteAdmin:
            break;
        }
    }
    // The last run has no admin save after it to commit it.
    saveRun();
    return applied;
}

void ItemStore::writePlacement(const Placement::Record& record) {
    IniFile store(path());
    Placement::write(store, record);
}

std::optional<QString> ItemStore::outsideVersion(const Row& row, const ItemEditor::SelectionFields& shown) const {
    // Both the raw value and the parsed fields come from one snapshot, so they describe the same
    // state of the file.
    const Snapshot file = read();
    std::optional<QString> value = file.value(row);
    if (!value)
        return std::nullopt; // removed there: the edit brings it back
    const Editor::StoredItem now = file.item(row);
    // Only the fields that the row's list uses are compared; for a reminder, a difference in any
    // of the five counts as a change.
    const bool unchanged = row.list == List::Shortcut
                               ? now.text == shown.shortcutText
                               : now.text == shown.reminderText && now.due == shown.reminderDue &&
                                     now.kind == shown.recurKind && now.day == shown.recurDay &&
                                     now.rest == shown.recurRest;
    if (unchanged)
        return std::nullopt;
    return value;
}

QString ItemStore::keepOutsideVersion(const Row& row, const QString& value) {
    const QString section = Editor::sectionOf(row.list);
    IniFile store(path());
    // The row still holds this value, so no copy is needed. This makes the order matter: called
    // before the row is overwritten, it would find the value in place and keep nothing.
    if (store.readString(section, row.name) == value)
        return {}; // not overwritten
    QString name;
    // The empty name forces the first round, and counting starts at 2: "Note" is kept as "Note
    // (2)", or as "Note (3)" when that key is taken.
    for (int n = 2; name.isEmpty() || store.hasKey(section, name); ++n)
        name = QStringLiteral("%1 (%2)").arg(row.name).arg(n);
    store.writeString(section, name, value);
    return name;
}
