#pragma once

// The plain model the random command sequences run against: the stored items, and what the user
// sees of the item view. It says what each user command should leave; the test drives the real
// window with the same commands and compares.

#include "MainWindowTestAccess.h"
#include "editor/Catalog.h"
#include "reminders/NextOccurrence.h"
#include "store/DateTimeText.h"
#include "store/ItemValue.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace SequenceModel {

const std::array<QString, 7> kWeekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

enum class List { None, Shortcut, Reminder };
enum class Mode { ReadOnly, Editing, AddText, AddImage, AddReminder };
enum class Focus { Other, Shortcuts, Reminders, Editor, Name };

struct Row {
    List list = List::None;
    QString name;
    bool operator==(const Row&) const = default;
};

struct Boxes {
    bool daily = false;
    bool monthly = false;
    bool yearly = false;
};

// What the recurrence boxes and the pattern dialog make of a reminder's tag; a recurrence the
// reminder already has is carried over unless "Monthly" or "Yearly" is ticked.
QString tagOf(const Boxes& boxes, const std::array<bool, 7>& weekdays, const QString& kind, const QString& day,
              const QString& rest) {
    QString tag;
    if (boxes.daily) {
        tag = "Daily";
        for (size_t i = 0; i < kWeekdays.size(); ++i)
            if (weekdays[i])
                tag += "~" + kWeekdays[i];
    }
    if (!kind.isEmpty()) {
        QString further = rest;
        while (further.endsWith('~'))
            further.chop(1);
        tag = kind + "~" + (further.isEmpty() ? day : day + "~" + further);
    }
    if (boxes.monthly)
        tag = "Monthly~";
    if (boxes.yearly)
        tag = "Yearly~";
    return tag;
}

struct Model {
    QMap<QString, QString> shortcuts; // name -> stored value
    QMap<QString, QString> reminders;
    int deleted = 0;

    Mode mode = Mode::ReadOnly;
    bool admin = false;
    Row onScreen; // the stored item shown; none while adding
    bool image = false;
    Row beforeAdd;
    bool selected = false;
    Focus focus = Focus::Other;

    // The fields as the user sees them.
    QString name;
    QString text;
    bool dateChecked = false;
    QDate date;
    bool timeChecked = false;
    QTime time;
    Boxes boxes;
    std::array<bool, 7> weekdays{};
    QString picture;
    bool nameRow = false;
    bool dueRows = false;
    bool textPane = true;

    // Set by a step that expects Save to ask before replacing an item.
    bool expectQuestion = false;

    // The last delete, while its Undo is offered: the item's line and the count as they were.
    struct Deleted {
        Row row;
        QString value;
        int count = 0;
    };
    std::optional<Deleted> lastDeleted;

    // The search field's text: a row that lacks one of its words in its name and text is hidden,
    // except the row of the item being edited.
    QString query;
    // The stored item on screen was changed from outside since it was shown; a command that writes
    // its edit keeps that version too, under a new name. The edit still carries what it was shown
    // with (`shownValue`).
    bool changedOutside = false;
    QString shownValue;

    bool adding() const { return mode == Mode::AddText || mode == Mode::AddImage || mode == Mode::AddReminder; }
    bool editMode() const { return mode != Mode::ReadOnly || admin; }
    QMap<QString, QString>& items(List list) { return list == List::Reminder ? reminders : shortcuts; }
    std::optional<Row> stored() const {
        if (admin || adding() || onScreen.list == List::None)
            return std::nullopt;
        return onScreen;
    }
    // The stored key of a name in a list, whatever its case.
    std::optional<QString> keyOf(List list, const QString& key) {
        for (auto it = items(list).cbegin(); it != items(list).cend(); ++it)
            if (it.key().compare(key, Qt::CaseInsensitive) == 0)
                return it.key();
        return std::nullopt;
    }

    void readOnly() {
        mode = Mode::ReadOnly;
        admin = false;
        changedOutside = false;
        beforeAdd = {};
        picture.clear();
        nameRow = false;
        dueRows = false;
    }

    void clearFields() {
        onScreen = {};
        image = false;
        selected = false;
        textPane = true;
        name.clear();
        text.clear();
        dateChecked = false;
        timeChecked = false;
        boxes = {};
        weekdays = {};
    }

    void show(const Row& row, const QDateTime& now) {
        readOnly();
        onScreen = row;
        selected = true;
        name = row.name;
        const QString value = items(row.list).value(row.name);
        weekdays = {};
        if (row.list == List::Shortcut) {
            text = ItemValue::decodeText(ItemValue::textField(value));
            image = Catalog::namesExistingFile(text);
            date = now.date();
            time = now.time();
            dateChecked = false;
            timeChecked = false;
            boxes = {};
        } else {
            const ItemValue::ReminderFields fields = ItemValue::splitReminder(value);
            text = ItemValue::decodeText(fields.text);
            const QDateTime due = DateTimeText::parse(fields.due);
            date = due.date();
            time = due.time();
            dateChecked = true;
            timeChecked = true;
            image = false;
            boxes = {fields.kind == "Daily", fields.kind == "Monthly", fields.kind == "Yearly"};
        }
        textPane = !image;
    }

    void cancel(const QStringList& shortcutRows, const QStringList& reminderRows, const QDateTime& now) {
        if (!editMode()) {
            admin = false;
            return;
        }
        Row target = adding() ? beforeAdd : onScreen;
        const QStringList& rowsOfTarget = target.list == List::Reminder ? reminderRows : shortcutRows;
        if (target.list != List::None && !rowsOfTarget.contains(target.name))
            target = {};
        if (target.list != List::Shortcut && !shortcutRows.isEmpty())
            target = {List::Shortcut, shortcutRows.first()};
        readOnly();
        if (target.list != List::None)
            show(target, now);
        else
            clearFields();
    }

    // The first row of a list once it is loaded again.
    QString firstAfterLoad(List list, const QDateTime& now) {
        QStringList lines;
        for (auto it = items(list).cbegin(); it != items(list).cend(); ++it)
            lines << it.key() + "=" + it.value();
        if (list == List::Shortcut)
            return Catalog::orderShortcuts(lines).value(0);
        const QList<Catalog::ReminderRow> ordered = Catalog::orderReminders(lines, now);
        return ordered.isEmpty() ? QString() : ordered.first().name;
    }

    // The stored item being edited as another machine wrote it since it was shown, if it did.
    std::optional<QString> outsideVersionOfEdit() {
        if (mode != Mode::Editing || !changedOutside || !stored() || !items(onScreen.list).contains(onScreen.name))
            return std::nullopt;
        return items(onScreen.list).value(onScreen.name);
    }

    // A write of the edited item over that version keeps it too, under a free name.
    void keepOutsideVersion(const Row& edited, const std::optional<QString>& outside) {
        if (!outside || items(edited.list).value(edited.name) == *outside)
            return;
        QString copy;
        for (int n = 2; copy.isEmpty() || keyOf(edited.list, copy); ++n)
            copy = QString("%1 (%2)").arg(edited.name).arg(n);
        items(edited.list).insert(copy, *outside);
    }

    // The stored reminder on screen written again with a new due (snooze, Delete Occurrence), from
    // `value`: the item as the file holds it, or as it was shown.
    QString rewritten(const QString& value, const QString& due, const QString& day, const QString& rest, bool rotated) {
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(value);
        const bool editing = mode == Mode::Editing;
        const QString written = editing ? text : ItemValue::decodeText(fields.text);
        const Boxes counted = editing && dueRows ? boxes : Boxes{};
        const QString tag =
            tagOf(counted, weekdays, fields.kind, rotated ? day : fields.day, rotated ? rest : fields.rest);
        text = written;
        return ItemValue::composeReminder(written, due, tag);
    }

    void removeOnScreen(bool count, const QStringList& rowsOfList, const QDateTime& now) {
        const Row row = onScreen;
        // Undo puts back the latest delete; one of an item no longer stored has nothing to.
        if (items(row.list).contains(row.name))
            lastDeleted = Deleted{row, items(row.list).value(row.name), deleted};
        else
            lastDeleted.reset();
        items(row.list).remove(row.name);
        if (count)
            ++deleted;
        readOnly();
        QStringList remaining = rowsOfList;
        remaining.removeOne(row.name);
        if (remaining.isEmpty()) {
            clearFields();
            return;
        }
        show({row.list, firstAfterLoad(row.list, now)}, now);
    }

    // Undo of the last delete: its line and the count back (under the stored spelling of a name
    // that came back meanwhile, once the user says Yes); shown unless an edit is in progress.
    void undoDelete(bool replaceAnswer, const QDateTime& now) {
        if (!lastDeleted || admin)
            return;
        Row row = lastDeleted->row;
        if (const std::optional<QString> existing = keyOf(row.list, row.name)) {
            expectQuestion = true;
            if (!replaceAnswer)
                return;
            row.name = *existing;
        }
        const std::optional<QString> before =
            keyOf(row.list, row.name) ? std::optional(items(row.list).value(row.name)) : std::nullopt;
        items(row.list)[row.name] = lastDeleted->value;
        // Put back over the item being edited, it is to the edit what another machine's change is:
        // the edit's Save keeps it under a free name.
        if (before && editMode() && stored() == row) {
            if (!changedOutside)
                shownValue = *before;
            changedOutside = true;
        }
        deleted = lastDeleted->count;
        lastDeleted.reset();
        if (!editMode())
            show(row, now);
    }

    // The stored reminder on screen put off to `until`.
    void snoozeOnScreen(const QDateTime& until) {
        const auto row = stored();
        if (!row || row->list != List::Reminder)
            return;
        // Changed or removed from outside since it was shown, it is put off as it was shown.
        const QString value = changedOutside ? shownValue : reminders.value(row->name);
        const std::optional<QString> outside = outsideVersionOfEdit();
        reminders[row->name] = rewritten(value, DateTimeText::defaultForm(until), {}, {}, false);
        keepOutsideVersion(*row, outside);
        readOnly();
        selected = true;
        name = row->name; // a name typed over in the edit is dropped with it
        date = until.date();
        time = until.time();
        dateChecked = true;
        timeChecked = true;
    }

    // Delete Occurrence of the stored reminder on screen: one-off, gone; else its next occurrence.
    void occurrenceOnScreen(const QStringList& reminderRows, const QDateTime& now) {
        const auto row = stored();
        if (!row || row->list != List::Reminder)
            return;
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(reminders.value(row->name));
        // Occurrences the clock has passed meanwhile are done with too.
        const NextOccurrence::Step step =
            NextOccurrence::nextAfter(fields.kind, fields.due, fields.day, fields.rest, now);
        switch (step.action) {
        case NextOccurrence::Action::Delete:
            removeOnScreen(false, reminderRows, now);
            break;
        case NextOccurrence::Action::Reschedule: {
            // Delete Occurrence reads the item as the file holds it now.
            const std::optional<QString> outside = outsideVersionOfEdit();
            reminders[row->name] = rewritten(reminders.value(row->name), step.pendingDue, step.day, step.rest, true);
            keepOutsideVersion(*row, outside);
            readOnly();
            selected = false;
            name = row->name;
            date = step.due.date();
            time = step.due.time();
            dateChecked = true;
            timeChecked = true;
            break;
        }
        case NextOccurrence::Action::Keep:
            break;
        }
    }

    // A reminder acted on while another item is edited: the stored one changes, the screen stays.
    void snoozeAside(const QString& reminder, const QDateTime& until) {
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(reminders.value(reminder));
        reminders[reminder] =
            ItemValue::composeReminder(ItemValue::decodeText(fields.text), DateTimeText::defaultForm(until),
                                       tagOf({}, {}, fields.kind, fields.day, fields.rest));
    }

    void occurrenceAside(const QString& reminder, const QDateTime& now) {
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(reminders.value(reminder));
        const NextOccurrence::Step step =
            NextOccurrence::nextAfter(fields.kind, fields.due, fields.day, fields.rest, now);
        if (step.action == NextOccurrence::Action::Delete)
            reminders.remove(reminder);
        else if (step.action == NextOccurrence::Action::Reschedule)
            reminders[reminder] = ItemValue::composeReminder(ItemValue::decodeText(fields.text), step.pendingDue,
                                                             tagOf({}, {}, fields.kind, step.day, step.rest));
    }

    // Another program wrote copy.ini: `value` is the item's new line, none when it removed it. The
    // window then shows the file again, but an edit stays as the user left it.
    void changeOutside(List list, const QString& itemName, const std::optional<QString>& value, const QDateTime& now) {
        const QString key = keyOf(list, itemName).value_or(itemName);
        const QString before = items(list).value(key);
        if (value)
            items(list)[key] = *value;
        else
            items(list).remove(key);
        const std::optional<Row> row = stored();
        if (!row)
            return;
        const bool itsOwn = *row == Row{list, key};
        // Read Only, the item on screen is shown again as the file holds it, whatever changed; its
        // row stays selected or not. Removed, it stays on screen without a row (a row of its name
        // coming back is its own again), as do the edit's fields whatever changed.
        if (mode == Mode::ReadOnly && items(row->list).contains(row->name)) {
            const bool wasSelected = selected;
            show(*row, now);
            selected = wasSelected;
        } else if (itsOwn) {
            if (!changedOutside)
                shownValue = before;
            changedOutside = true;
        }
    }

    // The text the search looks at: none for a picture.
    QString searchedText(List list, const QString& row) const {
        const QString value = list == List::Reminder ? reminders.value(row) : shortcuts.value(row);
        if (list == List::Reminder)
            return ItemValue::decodeText(ItemValue::splitReminder(value).text);
        const QString stored = ItemValue::decodeText(ItemValue::textField(value));
        return Catalog::namesExistingFile(stored) ? QString() : stored;
    }

    // The rows that match the search, in list order (not the item being edited kept in sight).
    QStringList matchingRows(List list, const QStringList& rowsOfList) const {
        const QStringList words = query.toLower().split(' ', Qt::SkipEmptyParts);
        QStringList matching;
        for (const QString& row : rowsOfList) {
            const QString searched = searchedText(list, row).toLower();
            if (std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
                    return row.toLower().contains(word) || searched.contains(word);
                }))
                matching << row;
        }
        return matching;
    }

    // The rows the search leaves in sight, in list order.
    QStringList shownRows(List list, const QStringList& rowsOfList) const {
        const QStringList words = query.toLower().split(' ', Qt::SkipEmptyParts);
        QStringList shown;
        for (const QString& row : rowsOfList) {
            const QString searched = searchedText(list, row).toLower();
            const bool all = std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
                return row.toLower().contains(word) || searched.contains(word);
            });
            // Only the item being edited stays in sight without a match.
            if (all || (mode == Mode::Editing && stored() && onScreen == Row{list, row}))
                shown << row;
        }
        return shown;
    }
};

} // namespace SequenceModel
