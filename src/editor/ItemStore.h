#pragma once

#include "editor/Catalog.h"
#include "editor/ItemEditor.h"
#include "editor/Placement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class IniFile;

// The one door to copy.ini for the main window and its helpers: what they read of it (the lists,
// one stored item, the placement, the raw lines) and what they write (the item editor's store
// operations in one atomic save, the placement, the admin view's lines). Widget-free.
//
// Nothing is kept between operations: each one reads the file as it is on disk now, so a change
// another program or machine made is always seen. The file is the data folder's copy.ini, found
// afresh for every operation (the folder may be moved while the program runs), or a fixed path.
class ItemStore {
public:
    using List = ItemEditor::List;
    using Row = ItemEditor::Row;

    ItemStore() = default;
    explicit ItemStore(QString path);

    QString path() const;
    bool exists() const;
    // What tells one state of the file on disk from another (modification time and size).
    QString stamp() const;

    // copy.ini as read once: a command that reads several things reads them from one version.
    class Snapshot {
    public:
        // The shortcut names in list order.
        QStringList shortcutNames() const;
        // The reminders in list order, each marked due or not against now; one whose due cannot be
        // read is left out and, given `unreadable`, named there (else loading stops with its error).
        QList<Catalog::ReminderRow> reminderRows(const QDateTime& now,
                                                 QList<Catalog::UnreadableReminder>* unreadable = nullptr) const;
        // The keys of a list's section, in file order.
        QStringList keys(List list) const;
        // One stored item as the selection fields take it; `parseDue` also reads a reminder's due
        // as a date (throws InvalidDateTimeError when it is none). A missing item has empty fields.
        ItemEditor::StoredItem item(const Row& row, bool parseDue = false) const;
        // The stored value of an item, nothing when there is none.
        std::optional<QString> value(const Row& row) const;
        // The count of deleted shortcuts as the file holds it, nothing when it holds none.
        std::optional<QString> deletedCount() const;
        // The placement record; throws InvalidIntegerError for a box value that is no number.
        Placement::Stored placement() const;
        // The whole file as text lines, for the admin view.
        QStringList lines() const;

    private:
        friend class ItemStore;
        explicit Snapshot(std::shared_ptr<const IniFile> file);
        std::shared_ptr<const IniFile> m_file;
    };
    // Throws SnipdockError when the file exists but cannot be read.
    Snapshot read() const;

    // Shorthands for a single read.
    ItemEditor::StoredItem item(const Row& row, bool parseDue = false) const { return read().item(row, parseDue); }
    // The stored spelling of a key when the section holds it (keys ignore case); the editor's
    // StoredKey, which decides whether Save asks before replacing an item.
    std::optional<QString> storedKey(const QString& section, const QString& key) const;

    // What apply() needs beyond the operations.
    struct Request {
        // Asked, when set, once every value is known to be storable and before anything is
        // written: false leaves the file as it was.
        std::function<bool()> confirm;
        // For WriteAdmin: the lines as the admin view read them, and as they are to be written.
        QStringList adminRead;
        QStringList adminLines;
    };
    struct Applied {
        bool written = false; // false: not confirmed, nothing written
        QString merged;       // WriteAdmin merged into a file that changed meanwhile: what it did
    };
    // Writes the operations in order, the item operations in one atomic save: a name that cannot
    // be stored, a deletion count that is no number or a refused write throws with the file as it
    // was. The admin view's lines replace the whole file (merged item by item should the file
    // have changed since they were read).
    Applied apply(const QList<ItemEditor::StoreOp>& ops, const Request& request = {});

    void writePlacement(const Placement::Record& record);

    // The stored value of the item being edited when another machine changed it since the edit
    // began (`shown`: the selection fields as the edit began); nothing when unchanged or removed.
    std::optional<QString> outsideVersion(const Row& row, const ItemEditor::SelectionFields& shown) const;
    // After the edit was written over it: keeps that version under a free name "<name> (n)" and
    // returns that name; empty when the edit did not overwrite it (renamed, or saved the same).
    QString keepOutsideVersion(const Row& row, const QString& value);

private:
    QString m_path; // empty: the data folder's copy.ini
};
