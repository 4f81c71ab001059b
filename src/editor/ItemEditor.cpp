#include "editor/ItemEditor.h"

#include "editor/Catalog.h"

#include <QFileInfo>

namespace {

using Boxes = ItemEditor::Boxes;
using List = ItemEditor::List;
using Mode = ItemEditor::Mode;
using Row = ItemEditor::Row;
using Show = ItemEditor::Show;
using StoreOp = ItemEditor::StoreOp;

// An empty item view: nothing on screen any more, so nothing there can be saved again.
Show clearedFields() {
    Show show;
    show.name = QString();
    show.text = QString();
    show.dateChecked = false;
    show.timeChecked = false;
    show.boxes = Boxes{};
    show.forgetWeekdays = true;
    show.picture = QString();
    return show;
}

// A reminder written with a new due: the pickers show that due, so an Edit and Save right after
// keeps it.
Show movedOn(const QString& text, const QDateTime& due) {
    Show show;
    show.text = text;
    show.date = due.date();
    show.time = due.time();
    show.dateChecked = true;
    show.timeChecked = true;
    return show;
}

// The recurrence boxes that stand for a stored kind.
Boxes boxesOfKind(const QString& kind) {
    return {kind == QLatin1String("Daily"), kind == QLatin1String("Monthly"), kind == QLatin1String("Yearly")};
}

StoreOp writeOp(const ItemEditor::ItemWrite& item) {
    StoreOp op;
    op.kind = StoreOp::Kind::WriteItem;
    op.item = item;
    return op;
}

StoreOp removeOp(const Row& row) {
    StoreOp op;
    op.kind = StoreOp::Kind::RemoveItem;
    op.section = ItemEditor::sectionOf(row.list);
    op.key = row.name;
    return op;
}

StoreOp plainOp(StoreOp::Kind kind) {
    StoreOp op;
    op.kind = kind;
    return op;
}

} // namespace

ItemEditor::Look ItemEditor::look() const {
    return lookOf(m_state);
}

ItemEditor::Look ItemEditor::lookOf(const State& state) {
    Look look;
    look.itemView = !state.adminView;
    look.modeLabel = state.mode == Mode::ReadOnly ? ReadOnlyLabel : EditLabel;
    look.nameLabel = state.reminderName ? ReminderNameLabel : ShortcutNameLabel;
    look.nameRow = state.nameRow;
    look.dueRows = state.dueRows;
    look.formattingBar = state.formattingBar;
    look.editorEditable = state.mode != Mode::ReadOnly;
    // Adding names the item; editing may rename it.
    look.nameEditable = isAdding(state.mode) || (state.mode == Mode::Editing && state.onScreen.list != List::None);
    look.memoEditable = state.memoEditable;
    look.adminHints = state.adminHints;
    look.pane = state.pane;
    if (state.mode == Mode::AddingText || state.mode == Mode::AddingReminder)
        look.placeholder = PlaceholderText;
    if (state.selected)
        look.selectedRow = state.onScreen;
    return look;
}

std::optional<ItemEditor::Row> ItemEditor::storedOnScreen() const {
    if (m_state.adminView || isAdding(m_state.mode) || m_state.onScreen.list == List::None)
        return std::nullopt;
    return m_state.onScreen;
}

void ItemEditor::toReadOnly(State& state) {
    state.mode = Mode::ReadOnly;
    state.adminView = false;
    state.beforeAdd = {};
    state.picture.clear();
    state.nameRow = false;
    state.dueRows = false;
    state.formattingBar = false;
}

void ItemEditor::refresh(const StoredItem& item) {
    fillFrom(m_state.sel, item);
}

void ItemEditor::fillFrom(SelectionFields& sel, const StoredItem& item) {
    if (item.row.list == List::Shortcut) {
        sel.shortcutName = item.row.name;
        sel.shortcutText = item.text;
    } else if (item.row.list == List::Reminder) {
        sel.reminderName = item.row.name;
        sel.reminderText = item.text;
        sel.reminderDue = item.due;
        sel.dueFormat = item.dueFormat;
        sel.recurKind = item.kind;
        sel.recurDay = item.day;
        sel.recurRest = item.rest;
    }
}

ItemEditor::Outcome ItemEditor::show(const StoredItem& item, const QDateTime& now) const {
    Outcome o;
    o.changed = true;
    o.next = m_state;
    State& next = o.next;
    toReadOnly(next);
    const bool reminder = item.row.list == List::Reminder;
    next.onScreen = item.row;
    next.image = !reminder && item.image;
    next.selected = true;
    next.reminderName = reminder;
    next.pane = next.image ? Pane::ImageFills : Pane::TextWithImageBelow;
    // Without its text, a picture is known by its name.
    next.nameRow = next.image;
    fillFrom(next.sel, item);

    Show show;
    show.name = item.row.name;
    show.text = item.text;
    const QDateTime due = reminder ? item.dueValue : now;
    show.date = due.date();
    show.time = due.time();
    // Every field the item view has comes from this item; nothing of the last one stays.
    show.dateChecked = reminder;
    show.timeChecked = reminder;
    show.boxes = reminder ? boxesOfKind(item.kind) : Boxes{};
    show.forgetWeekdays = true;
    const QString picture = next.image ? Catalog::picturePath(item.text) : QString();
    show.picture = next.image && picture.isEmpty() ? item.text : picture;
    o.show = show;
    return o;
}

ItemEditor::Outcome ItemEditor::showAgain(const StoredItem& item, const QDateTime& now) const {
    Outcome o = show(item, now);
    o.next.selected = m_state.selected;
    return o;
}

ItemEditor::Outcome ItemEditor::add(Mode kind, const QDateTime& now) const {
    Outcome o;
    if (!isAdding(kind))
        return o;
    o.changed = true;
    o.next = m_state;
    State& next = o.next;
    next.beforeAdd = isAdding(m_state.mode) ? m_state.beforeAdd : m_state.onScreen;
    next.mode = kind;
    next.adminView = false;
    next.onScreen = {};
    next.image = false;
    next.selected = false;
    next.picture.clear();
    next.nameRow = true;
    next.dueRows = kind == Mode::AddingReminder;
    next.formattingBar = kind != Mode::AddingImage;
    next.reminderName = kind == Mode::AddingReminder;
    next.pane = kind == Mode::AddingText    ? Pane::TextOnly
                : kind == Mode::AddingImage ? Pane::ImageFills
                                            : Pane::TextWithImageBelow;
    const QString pendingDue = next.sel.pendingDue;
    next.sel = {};
    next.sel.pendingDue = pendingDue;

    Show show;
    show.name = QString();
    // The new item's text starts empty; the editor shows the placeholder until the first keystroke.
    show.text = QString();
    show.date = now.date();
    show.time = now.time();
    show.dateChecked = false;
    show.timeChecked = false;
    show.boxes = Boxes{};
    show.forgetWeekdays = true;
    show.picture = QString();
    o.show = show;
    return o;
}

ItemEditor::Outcome ItemEditor::edit() const {
    Outcome o;
    o.changed = true;
    o.next = m_state;
    State& next = o.next;
    if (next.mode == Mode::ReadOnly)
        next.mode = Mode::Editing;
    const bool picture =
        isAdding(next.mode) ? next.mode == Mode::AddingImage : next.onScreen.list == List::Shortcut && next.image;
    next.nameRow = true;
    next.dueRows = !picture;
    next.formattingBar = true;
    next.memoEditable = true;
    return o;
}

ItemEditor::Outcome ItemEditor::cancel(const Lists& lists) const {
    Outcome o;
    o.changed = true;
    o.next = m_state;
    if (!editMode()) {
        o.next.adminView = false;
        return o;
    }
    // The shortcut that was on screen, else the first one; a reminder only while there is no
    // shortcut to show.
    Row target = isAdding(m_state.mode) ? m_state.beforeAdd : m_state.onScreen;
    if (target.list != List::None && !lists.of(target.list).contains(target.name))
        target = {};
    if (target.list != List::Shortcut && !lists.shortcuts.isEmpty())
        target = {List::Shortcut, lists.shortcuts.first()};
    toReadOnly(o.next);
    if (target.list != List::None) {
        // Shown again from the store, so the edit is dropped.
        o.then = Then::ShowItem;
        o.thenRow = target;
        return o;
    }
    o.next.onScreen = {};
    o.next.image = false;
    o.next.selected = false;
    o.next.pane = Pane::TextWithImageBelow;
    o.show = clearedFields();
    return o;
}

ItemEditor::Outcome ItemEditor::save(const Inputs& inputs, const StoredKey& storedKey, const QDateTime& now) const {
    Outcome o;
    o.disableUndo = true;
    if (!editMode())
        return o;
    o.changed = true;
    o.next = m_state;
    State& next = o.next;
    next.memoEditable = false;
    next.adminHints = false;

    if (m_state.adminView) {
        // The whole file is written; nothing of an edit begun before the admin view survives it.
        o.writes << plainOp(StoreOp::Kind::WriteAdmin);
        toReadOnly(next);
        next.onScreen = {};
        next.image = false;
        next.selected = false;
        next.pane = Pane::TextWithImageBelow;
        o.show = clearedFields();
        o.reload = true;
        o.then = Then::ShowFirst;
        o.thenRow = {List::Shortcut, {}};
        return o;
    }

    const bool adding = isAdding(m_state.mode);
    if (!adding && m_state.onScreen.list == List::None) {
        // No stored item on screen and no Add under way: there is nothing this Save could write.
        toReadOnly(next);
        return o;
    }

    const SelectionFields& sel = m_state.sel;
    // Add Reminder makes a reminder: given only a time it falls due today at that time (tomorrow
    // once that time has passed); given neither, Save says so and the edit stays.
    Inputs given = inputs;
    if (m_state.mode == Mode::AddingReminder && sel.pendingDue.isEmpty() && !inputs.dateChecked) {
        if (!inputs.timeChecked) {
            Outcome refused;
            refused.disableUndo = true;
            refused.refusal = NoDueMessage;
            return refused;
        }
        given.dateChecked = true;
        if (now.isValid()) {
            const DateTimeText::WallClock today{now.date(), inputs.time};
            const bool past = DateTimeText::reached(today, DateTimeText::latestReading(now));
            given.date = past ? now.date().addDays(1) : now.date();
        }
    }
    const bool reminder = !sel.pendingDue.isEmpty() || (m_state.dueRows && given.dateChecked);
    ItemWrite item;
    item.section = reminder ? CopyIni::ReminderSection : CopyIni::ShortcutItemsSection;
    // A name typed over in Edit moves the item to its new name, with its text, due and recurrence.
    const bool renamed = !adding && inputs.name != m_state.onScreen.name;
    // Only the spelling changes: the same key, written anew.
    const bool respelled =
        renamed && inputs.name.trimmed().compare(m_state.onScreen.name.trimmed(), Qt::CaseInsensitive) == 0;
    item.key = adding || renamed ? inputs.name : m_state.onScreen.name;
    if (adding && item.key.isEmpty() && !m_state.picture.isEmpty())
        item.key = QFileInfo(m_state.picture).fileName();
    // A picture in the data folder's pictures/ is stored relative to the data folder.
    item.picturePath = m_state.picture.isEmpty() ? QString() : Catalog::storedPicturePath(m_state.picture);
    item.text = m_state.picture.isEmpty() ? inputs.text : item.picturePath;
    item.expireChecked = reminder;
    item.expireDate = given.date;
    item.expTimeChecked = inputs.timeChecked;
    item.expTime = inputs.time;
    if (m_state.dueRows) {
        item.boxes = inputs.boxes;
        item.weekdays = inputs.weekdays;
    }
    item.pendingDue = sel.pendingDue;
    if (!adding && m_state.onScreen.list == List::Reminder) {
        item.recurKind = sel.recurKind;
        item.recurDay = sel.recurDay;
        item.recurRest = sel.recurRest;
    }

    Row target{reminder ? List::Reminder : List::Shortcut, item.key};
    const bool moved = !adding && m_state.onScreen.list != target.list;
    if ((adding || moved || (renamed && !respelled)) && storedKey) {
        if (const std::optional<QString> existing = storedKey(item.section, item.key)) {
            o.askReplace = item.key;
            // The stored line is replaced where it is, under its own spelling.
            item.key = *existing;
            target.name = *existing;
        }
    }
    // The new line first: should the removal then fail, the item is in both lists, not in none.
    // A new spelling of the same key is the one exception: the old line goes first, else the
    // write would land on it (keys ignore case) and the removal take it away.
    if (respelled && !moved)
        o.writes << removeOp(m_state.onScreen);
    o.writes << writeOp(item);
    if (moved || (renamed && !respelled))
        o.writes << removeOp(m_state.onScreen);
    if (moved || renamed)
        o.removeRows << m_state.onScreen;
    // Listed in every case: the item may have been removed from outside while it was edited, and
    // the Save writes it back.
    o.addRows << target;

    const bool newPicture = !m_state.picture.isEmpty();
    toReadOnly(next);
    next.onScreen = target;
    next.image = !reminder && (newPicture || (!adding && m_state.image));
    next.selected = true;
    next.reminderName = reminder;
    // A picture is shown as the picture, also right after the Save that chose it.
    next.pane = next.image ? Pane::ImageFills : Pane::TextWithImageBelow;
    next.nameRow = next.image;

    Show show;
    show.name = target.name;
    show.text = item.text;
    if (newPicture)
        show.picture = m_state.picture;
    if (given.dateChecked != inputs.dateChecked) {
        // The day a time alone fell on is shown as given, so an Edit and Save keeps the reminder.
        show.date = given.date;
        show.dateChecked = true;
    }
    if (!reminder) {
        show.boxes = Boxes{};
        show.forgetWeekdays = true;
    }
    o.show = show;
    o.then = Then::Refresh;
    o.thenRow = target;
    return o;
}

ItemEditor::Outcome ItemEditor::admin(bool fileRead) const {
    Outcome o;
    o.changed = true;
    o.next = m_state;
    o.next.adminView = true;
    if (fileRead)
        o.next.adminHints = true;
    return o;
}

ItemEditor::ItemWrite ItemEditor::rewriteOnScreen(const Inputs& inputs, const QString& pendingDue) const {
    // While the reminder is being edited its edits go with it; otherwise it is written as stored.
    const bool editing = m_state.mode == Mode::Editing;
    ItemWrite item;
    item.section = CopyIni::ReminderSection;
    item.key = m_state.onScreen.name;
    item.text = editing ? inputs.text : m_state.sel.reminderText;
    item.expireChecked = true;
    item.expireDate = inputs.date;
    item.expTimeChecked = true;
    item.expTime = inputs.time;
    if (editing && m_state.dueRows) {
        item.boxes = inputs.boxes;
        item.weekdays = inputs.weekdays;
    }
    item.pendingDue = pendingDue;
    item.recurKind = m_state.sel.recurKind;
    item.recurDay = m_state.sel.recurDay;
    item.recurRest = m_state.sel.recurRest;
    return item;
}

ItemEditor::Outcome ItemEditor::snooze(const Inputs& inputs, const QString& dueText, const QDateTime& due) const {
    Outcome o;
    const std::optional<Row> row = storedOnScreen();
    if (!row || row->list != List::Reminder)
        return o;
    o.changed = true;
    o.next = m_state;
    const ItemWrite item = rewriteOnScreen(inputs, dueText);
    o.writes << writeOp(item);
    // As for Save: a reminder removed from outside while shown comes back with its row.
    o.addRows << *row;
    toReadOnly(o.next);
    o.next.selected = true;

    o.show = movedOn(item.text, due);
    // A name typed over in the edit goes with the edit: the reminder keeps its stored name.
    o.show->name = row->name;
    o.then = Then::Refresh;
    o.thenRow = *row;
    return o;
}

bool ItemEditor::deletesAtOnce() const {
    const std::optional<Row> row = storedOnScreen();
    return row && row->list == List::Shortcut;
}

ItemEditor::Outcome ItemEditor::removeOnScreen(const Lists& lists, bool countDeletion) const {
    Outcome o;
    const std::optional<Row> row = storedOnScreen();
    if (!row)
        return o;
    o.changed = true;
    o.next = m_state;
    o.writes << removeOp(*row);
    if (countDeletion)
        o.writes << plainOp(StoreOp::Kind::CountDeletion);
    o.removeRows << *row;
    o.deleted = *row;
    toReadOnly(o.next);
    o.next.onScreen = {};
    o.next.image = false;
    o.next.selected = false;
    o.next.pane = Pane::TextWithImageBelow;

    // The deleted item leaves the item view at once, also should showing the next one fail.
    o.show = clearedFields();
    QStringList remaining = lists.of(row->list);
    remaining.removeOne(row->name);
    if (remaining.isEmpty())
        return o; // nothing else to show, and nothing to save
    // The next item is shown; no item is saved again.
    o.writePlacement = true;
    o.reload = true;
    o.then = Then::ShowFirst;
    o.thenRow = {row->list, {}};
    return o;
}

ItemEditor::Outcome ItemEditor::deleteSeries(const Lists& lists) const {
    const std::optional<Row> row = storedOnScreen();
    return removeOnScreen(lists, row && row->list == List::Shortcut);
}

ItemEditor::Outcome ItemEditor::deleteOccurrence(const Inputs& inputs, const Occurrence& step,
                                                 const Lists& lists) const {
    const std::optional<Row> row = storedOnScreen();
    if (!row)
        return {};
    if (row->list == List::Shortcut)
        return removeOnScreen(lists, true);
    switch (step.action) {
    case Occurrence::Action::Delete:
        return removeOnScreen(lists, false);
    case Occurrence::Action::Keep:
        // A kind that has no next occurrence: nothing moves on, nothing is written.
        return {};
    case Occurrence::Action::Reschedule:
        break;
    }
    Outcome o;
    o.changed = true;
    o.next = m_state;
    ItemWrite item = rewriteOnScreen(inputs, step.pendingDue);
    item.recurDay = step.day;
    item.recurRest = step.rest;
    o.writes << writeOp(item);
    toReadOnly(o.next);
    o.next.selected = false; // the lists are loaded again
    o.next.sel.recurDay = step.day;
    o.next.sel.recurRest = step.rest;

    o.show = movedOn(item.text, step.due);
    o.show->name = row->name;
    o.writePlacement = true;
    o.reload = true;
    o.then = Then::Refresh;
    o.thenRow = *row;
    return o;
}

ItemEditor::Outcome ItemEditor::undoDelete(const DeletedItem& deleted, const StoredKey& storedKey) const {
    Outcome o;
    if (m_state.adminView || deleted.row.list == List::None)
        return o;
    o.changed = true;
    o.next = m_state;
    Row row = deleted.row;
    if (storedKey) {
        if (const std::optional<QString> existing = storedKey(sectionOf(row.list), row.name)) {
            o.askReplace = row.name;
            row.name = *existing;
        }
    }
    StoreOp restore;
    restore.kind = StoreOp::Kind::RestoreItem;
    restore.section = sectionOf(row.list);
    restore.key = row.name;
    restore.value = deleted.value;
    o.writes << restore;
    StoreOp count;
    count.kind = StoreOp::Kind::RestoreCount;
    count.value = deleted.deletedCount.value_or(QString());
    count.remove = !deleted.deletedCount;
    o.writes << count;
    o.addRows << row;
    o.writePlacement = true;
    if (editMode())
        return o; // the edit stays on screen; the row comes back at the end of its list
    // Listed where it belongs and shown, as choosing its row does.
    o.reload = true;
    o.then = Then::ShowItem;
    o.thenRow = row;
    return o;
}
