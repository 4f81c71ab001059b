#pragma once

// The plain model the random command sequences run against: the stored items, and what the user
// sees of the item view. It says what each user command should leave; the test drives the real
// window with the same commands and compares.

#include "MainWindowTestAccess.h"
#include "editor/Catalog.h"
#include "store/DateTimeText.h"
#include "store/ItemValue.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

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

    // The stored reminder on screen written again with a new due (snooze, Delete Occurrence).
    QString rewritten(const QString& due, const QString& day, const QString& rest, bool rotated) {
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(reminders.value(onScreen.name));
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
};

} // namespace SequenceModel
