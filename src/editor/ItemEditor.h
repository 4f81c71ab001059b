#pragma once

#include "store/CopyIniLayout.h"
#include "store/DateTimeText.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <optional>

// The item editor of the main window without its widgets.
//
// It owns what used to be spread over two flags, the visibility of panels and whatever hidden
// widgets still held: the mode, the item on screen (which list it came from, its stored name,
// whether it is a picture) and the selection fields. Every command is a const function that
// returns an Outcome: the state to commit, what copy.ini must receive, which rows change and
// which fields the window must set. The window writes the store first and commits only when
// that worked, so a failed command leaves the state, and so the look, as it was.
class ItemEditor {
public:
    enum class List { None, Shortcut, Reminder };
    enum class Mode { ReadOnly, Editing, AddingText, AddingImage, AddingReminder };
    // How the text pane and the image pane share the right pane.
    enum class Pane {
        TextWithImageBelow, // the text pane, the image pane docked below it
        TextOnly,           // a new text shortcut: no image pane
        ImageFills,         // a picture: the image pane fills the right pane
    };

    static inline const QString ReadOnlyLabel = QStringLiteral("Read Only Mode");
    static inline const QString EditLabel = QStringLiteral("Edit Mode");
    static inline const QString ShortcutNameLabel = QStringLiteral("Shortcut Name:  ");
    static inline const QString ReminderNameLabel = QStringLiteral("Reminder Name:  ");
    // What the empty editor of an Add shows until the first keystroke.
    static inline const QString NoDueMessage =
        QStringLiteral("A reminder needs a date or a time. Tick the date, the time or both, then save again.");
    static inline const QString PlaceholderText =
        QStringLiteral("[The text you enter here will be available for the copy feature.]");

    static QString sectionOf(List list) {
        return list == List::Reminder ? CopyIni::ReminderSection : CopyIni::ShortcutItemsSection;
    }

    // The fields the window keeps for the rows shown last, in their order (see FillVals).
    struct SelectionFields {
        QString pendingDue; // due text the next Save uses instead of the pickers
        QString shortcutName;
        QString shortcutText;
        QString reminderName;
        QString reminderText;
        QString reminderDue;
        QString recurKind;
        QString recurDay;
        QString recurRest;
        DateTimeText::Format dueFormat; // the format reminderDue is written in: its file's
    };

    struct Row {
        List list = List::None;
        QString name;
        bool operator==(const Row&) const = default;
    };

    // One stored item as the window read it from copy.ini.
    struct StoredItem {
        Row row;
        QString text;                   // decoded
        bool image = false;             // a shortcut whose text is the path of an existing file
        QString due;                    // a reminder's due text
        DateTimeText::Format dueFormat; // the format it is written in: the file's
        QDateTime dueValue;             // the same, parsed (a wall-clock value)
        QString kind;
        QString day;
        QString rest;
    };

    struct Boxes {
        bool daily = false;
        bool monthly = false;
        bool yearly = false;
        bool operator==(const Boxes&) const = default;
    };

    // What the item view's fields hold when a command runs.
    struct Inputs {
        QString name;
        QString text; // exact editor text, not encoded
        bool dateChecked = false;
        QDate date;
        bool timeChecked = false;
        QTime time;
        Boxes boxes;
        std::array<bool, 7> weekdays{}; // the pattern dialog's boxes, Monday first
    };

    // What a command puts into the item view's fields; an empty optional leaves a field alone.
    struct Show {
        std::optional<QString> name;
        std::optional<QString> text;
        std::optional<bool> dateChecked;
        std::optional<QDate> date;
        std::optional<bool> timeChecked;
        std::optional<QTime> time;
        std::optional<Boxes> boxes;
        bool forgetWeekdays = false;    // the pattern dialog's ticks belong to another item
        std::optional<QString> picture; // a file to show in the image pane; empty clears it
    };

    // Everything Save composes one stored value from. The section is decided here; the value's
    // layout is the store's.
    struct ItemWrite {
        QString section;
        QString key;
        QString text;
        bool expireChecked = false;
        QDate expireDate;
        bool expTimeChecked = false;
        QTime expTime;
        Boxes boxes;
        std::array<bool, 7> weekdays{};
        QString pendingDue;
        QString recurKind;
        QString recurDay;
        QString recurRest;
        QString picturePath;
        bool reminder() const { return section == CopyIni::ReminderSection; }
    };

    struct StoreOp {
        enum class Kind {
            WriteItem,     // item
            RemoveItem,    // section, key
            CountDeletion, // [Shortcut] Deleted goes up by one
            WriteAdmin,    // the admin memo becomes the whole file
            RestoreItem,   // section, key and value: a line put back exactly as it was stored
            RestoreCount,  // [Shortcut] Deleted back to `value`; `remove`: the key was not there
        };
        Kind kind = Kind::WriteItem;
        ItemWrite item;
        QString section;
        QString key;
        QString value;
        bool remove = false;
    };

    // An item as it was stored before a delete, for its Undo: the exact line, and the count of
    // deletions as it was (none: the file had no count).
    struct DeletedItem {
        Row row;
        QString value;
        std::optional<QString> deletedCount;
    };

    // What the window does with copy.ini and the item view after the writes.
    enum class Then {
        Nothing,
        Refresh,   // read the item on screen back into the selection fields
        ShowItem,  // show `row` from the store (Cancel)
        ShowFirst, // show the first row of `row.list`, if it has one
    };

    struct State {
        Mode mode = Mode::ReadOnly;
        bool adminView = false;
        bool memoEditable = false;
        bool adminHints = false;

        Row onScreen;          // the stored item the item view shows; none while adding
        bool image = false;    // that item is a picture shortcut
        bool selected = false; // its row is the selected one
        Row beforeAdd;         // the item shown before the pending Add, for Cancel
        QString picture;       // picture chosen for this edit

        bool nameRow = false;
        bool dueRows = false; // the due and recurrence rows, as shown during this edit
        bool formattingBar = false;
        bool reminderName = false; // the name row reads "Reminder Name:  "
        Pane pane = Pane::TextWithImageBelow;

        SelectionFields sel;
    };

    struct Outcome {
        bool changed = false;     // false: the command does nothing (beyond disableUndo)
        bool disableUndo = false; // Save disables Undo in every case
        State next;
        QList<StoreOp> writes;
        // A stored item of this name would be replaced: the window asks first and does nothing
        // unless the answer is Yes.
        std::optional<QString> askReplace;
        // The command cannot go ahead: the window says why, and nothing changes.
        std::optional<QString> refusal;
        QList<Row> removeRows;
        QList<Row> addRows; // a row that exists already is kept, never doubled
        std::optional<Show> show;
        // The command deletes this item: the window keeps it as stored, for Undo.
        std::optional<Row> deleted;
        bool writePlacement = false; // the placement record, after the writes
        bool reload = false;         // both lists loaded again, after the writes
        Then then = Then::Nothing;
        Row thenRow;
    };

    // What the window shows for a state, applied in one place.
    struct Look {
        bool itemView = true;
        QString modeLabel;
        QString nameLabel;
        bool nameRow = false;
        bool dueRows = false;
        bool formattingBar = false;
        bool editorEditable = false;
        bool nameEditable = false;
        bool memoEditable = false;
        bool adminHints = false;
        Pane pane = Pane::TextWithImageBelow;
        QString placeholder; // shown by the empty editor, never part of its text
        Row selectedRow;     // list None: no row selected
    };

    // The rows of both lists as they are now.
    struct Lists {
        QStringList shortcuts;
        QStringList reminders;
        const QStringList& of(List list) const { return list == List::Reminder ? reminders : shortcuts; }
    };

    // The stored spelling of a key when the section holds it (keys ignore case).
    using StoredKey = std::function<std::optional<QString>(const QString& section, const QString& key)>;

    // What Delete Occurrence does with a reminder, worked out from its stored fields.
    struct Occurrence {
        enum class Action { Delete, Reschedule, Keep };
        Action action = Action::Keep;
        QString pendingDue;
        QDateTime due;
        QString day;
        QString rest;
    };

    const State& state() const { return m_state; }
    Look look() const;
    static Look lookOf(const State& state);

    bool editMode() const { return m_state.mode != Mode::ReadOnly || m_state.adminView; }
    bool addPending() const { return isAdding(m_state.mode); }
    static bool isAdding(Mode mode) {
        return mode == Mode::AddingText || mode == Mode::AddingImage || mode == Mode::AddingReminder;
    }

    // The stored item shown, if any: none while adding, in the admin view or after the last row
    // of a list was deleted.
    std::optional<Row> storedOnScreen() const;

    SelectionFields& selection() { return m_state.sel; }
    QString& pictureChoice() { return m_state.picture; }

    // ---- Commands ---------------------------------------------------------------------------
    // A row was chosen in a list: it is shown read-only, every field from the stored item. A
    // shortcut has no due: its pickers are unticked at `now`, ready for a due to be given.
    Outcome show(const StoredItem& item, const QDateTime& now) const;
    // The item on screen shown again as the file holds it now; its row stays selected or not.
    Outcome showAgain(const StoredItem& item, const QDateTime& now) const;
    Outcome add(Mode kind, const QDateTime& now) const;
    Outcome edit() const;
    Outcome cancel(const Lists& lists) const;
    // `now` decides the day of a new reminder given only a time.
    Outcome save(const Inputs& inputs, const StoredKey& storedKey, const QDateTime& now = {}) const;
    // Admin: `fileRead` is false when copy.ini could not be read into the memo.
    Outcome admin(bool fileRead) const;
    Outcome snooze(const Inputs& inputs, const QString& dueText, const QDateTime& due) const;
    // Whether Delete removes the item on screen at once (a shortcut) rather than asking how.
    bool deletesAtOnce() const;
    Outcome deleteSeries(const Lists& lists) const;
    Outcome deleteOccurrence(const Inputs& inputs, const Occurrence& step, const Lists& lists) const;
    // Undo of a delete: the item's line and the count of deletions back as they were, asking first
    // should an item of its name have come meanwhile. With nothing being edited the item is shown;
    // an edit in progress stays as it is. Nothing while the admin view is open.
    Outcome undoDelete(const DeletedItem& deleted, const StoredKey& storedKey) const;

    void commit(const Outcome& outcome) { m_state = outcome.next; }
    // The selection fields of one list take a stored item's fields.
    void refresh(const StoredItem& item);
    // Loading rebuilt both lists: no row is selected any more.
    void listsReloaded() { m_state.selected = false; }

private:
    static void toReadOnly(State& state);
    // The fields of the item's list take its stored fields; the other list's keep theirs.
    static void fillFrom(SelectionFields& sel, const StoredItem& item);
    Outcome removeOnScreen(const Lists& lists, bool countDeletion) const;
    ItemWrite rewriteOnScreen(const Inputs& inputs, const QString& pendingDue) const;

    State m_state;
};
