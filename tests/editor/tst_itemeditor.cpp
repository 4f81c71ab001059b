// The item editor's transitions without any widget: which mode and look each command leaves,
// what Save and the reminder commands write, and that no command acts on an item not on screen.

#include "editor/ItemEditor.h"

#include <QTest>

#include <functional>

namespace {

using Editor = ItemEditor;
using List = Editor::List;
using Mode = Editor::Mode;
using Kind = Editor::StoreOp::Kind;

// A fixed Monday morning, so no expected value hangs on the real clock. The reminder fixture falls
// due three days later, on 5 March at 09:00, which lets a test tell the item's own date from
// today's.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0));

// Only the row and the text are set; the image flag, due date and recurrence keep their defaults,
// and that is what makes the item a plain shortcut to the tests.
Editor::StoredItem shortcut(const QString& name, const QString& text = QStringLiteral("words")) {
    Editor::StoredItem item;
    item.row = {List::Shortcut, name};
    item.text = text;
    return item;
}

// A picture lives in the shortcut list like any text. Its text is the path of the image, which
// show() hands back as the picture to display, and the flag is what hides the due row in Edit.
Editor::StoredItem picture(const QString& name) {
    Editor::StoredItem item = shortcut(name, QStringLiteral("/pictures/logo.png"));
    item.image = true;
    return item;
}

// Left at their defaults, the last three arguments give a one-off reminder; "show:Gym" fills them
// for a recurring one. The due time is held twice, as stored text and as a parsed value, so change
// both together.
Editor::StoredItem reminder(const QString& name, const QString& kind = {}, const QString& day = {},
                            const QString& rest = {}) {
    Editor::StoredItem item;
    item.row = {List::Reminder, name};
    item.text = QStringLiteral("ring");
    item.due = QStringLiteral("3/5/2026 9:00:00 AM");
    item.dueValue = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    item.kind = kind;
    item.day = day;
    item.rest = rest;
    return item;
}

// Shortcuts come first, then reminders. Cancel's fallback is the first shortcut, so the tables
// that expect "Alpha" depend on it heading this list.
const Editor::Lists kLists{{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Logo")},
                           {QStringLiteral("Call"), QStringLiteral("Gym")}};

// Runs a command and commits what it leaves, as the window does once copy.ini took the writes.
Editor::Outcome apply(Editor& editor, const Editor::Outcome& outcome) {
    // A command only returns what should happen; the editor moves on when that outcome is
    // committed. Tests that just inspect an outcome skip this step, and can therefore try several
    // commands from the same state.
    editor.commit(outcome);
    return outcome;
}

// Commands by name; a show also commits the follow-up show a window would run (Cancel, deletes).
void run(Editor& editor, const QString& command, const Editor::Inputs& inputs = {},
         const Editor::StoredKey& stored = {}) {
    // The four items that can be shown are fixed here: a text, a picture, a one-off reminder and a
    // recurring one. Rows in the tables below rely on these exact names and kinds.
    if (command == "show:Alpha")
        apply(editor, editor.show(shortcut("Alpha"), kNow));
    else if (command == "show:Logo")
        apply(editor, editor.show(picture("Logo"), kNow));
    else if (command == "show:Call")
        apply(editor, editor.show(reminder("Call"), kNow));
    else if (command == "show:Gym")
        apply(editor, editor.show(reminder("Gym", "Daily", "Monday", "Friday~"), kNow));
    else if (command == "addText")
        apply(editor, editor.add(Mode::AddingText, kNow));
    else if (command == "addImage")
        apply(editor, editor.add(Mode::AddingImage, kNow));
    else if (command == "addReminder")
        apply(editor, editor.add(Mode::AddingReminder, kNow));
    else if (command == "edit")
        apply(editor, editor.edit());
    else if (command == "cancel") {
        // Cancel does not show the item itself. It names the row to show next, and the window
        // would read that row from the store, so the follow-up has to be run here for the
        // selection to come back.
        const Editor::Outcome outcome = apply(editor, editor.cancel(kLists));
        if (outcome.then == Editor::Then::ShowItem) {
            // Only the name is used to pick the fixture, not the list, which works because the
            // four names differ. Cancelling towards a row without a "show:" branch, such as
            // "beta", ends in the failure at the bottom.
            const QString name = outcome.thenRow.name;
            run(editor, QStringLiteral("show:") + name);
        }
    } else if (command == "save")
        apply(editor, editor.save(inputs, stored));
    else if (command == "admin")
        apply(editor, editor.admin(true));
    else if (command == "reload")
        editor.listsReloaded();
    else
        QFAIL(qPrintable("unknown command " + command));
}

// Commands are separated by spaces, so a command must not contain one. Skipping empty parts makes
// the empty string run nothing, which is how the "start" and "nothing on screen" cases get an
// untouched editor.
void runAll(Editor& editor, const QString& commands) {
    for (const QString& command : commands.split(' ', Qt::SkipEmptyParts))
        run(editor, command);
}

// What the fields hold: an Add's name typed, an edit's name as shown (so nothing is renamed).
Editor::Inputs typedFor(const Editor& editor, bool dateChecked, const Editor::Boxes& boxes = {});

// The values differ from those of the fixtures on purpose: text "typed" against "ring" or "words",
// and 1 April 08:30 against 5 March 09:00. A test can then see whether a write took the fields or
// the stored item.
Editor::Inputs typed(bool dateChecked, const Editor::Boxes& boxes = {}) {
    Editor::Inputs in;
    in.name = QStringLiteral("New");
    in.text = QStringLiteral("typed");
    in.dateChecked = dateChecked;
    // The date is filled in even when its box is unticked, since a picker holds some day either
    // way. Code that read the day without looking at the tick would show up here.
    in.date = QDate(2026, 4, 1);
    in.timeChecked = true;
    in.time = QTime(8, 30);
    in.boxes = boxes;
    return in;
}

Editor::Inputs typedFor(const Editor& editor, bool dateChecked, const Editor::Boxes& boxes) {
    Editor::Inputs in = typed(dateChecked, boxes);
    // With an Add pending the name stays "New", also after "addText edit". In a plain edit it must
    // be the item's own name, or Save would take the difference for a rename.
    if (!editor.addPending() && editor.state().onScreen.list != List::None)
        in.name = editor.state().onScreen.name;
    return in;
}

// The result points into the outcome's own list, so the outcome must outlive it and stay
// unchanged. Null means no operation of that kind, which some tests use as the expected answer,
// for example when nothing is removed.
const Editor::StoreOp* firstOf(const Editor::Outcome& outcome, Kind kind) {
    for (const Editor::StoreOp& op : outcome.writes)
        if (op.kind == kind)
            return &op;
    return nullptr;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once per row of the
// slot with the same name plus "_data". Every test builds its own editor, so no state passes from
// one row to the next.
class ItemEditorTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Modes and looks ------------------------------------------------------------------

    void commandsLeaveTheirModeAndLook_data() {
        // Column names and types must match the QFETCH and QTEST calls in the test below, which
        // look them up by string at run time; a mismatch is not caught by the compiler.
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<bool>("addPending");
        QTest::addColumn<bool>("adminView");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("dueRows");
        QTest::addColumn<bool>("nameEditable");
        QTest::addColumn<QString>("selected"); // the selected row, empty for none

        QTest::newRow("start") << "" << false << false << false << "Read Only Mode" << false << false << "";
        QTest::newRow("show") << "show:Alpha" << false << false << false << "Read Only Mode" << false << false
                              << "Alpha";
        // Edit lets the name be typed over: Save renames the item.
        QTest::newRow("edit a shortcut") << "show:Alpha edit" << true << false << false << "Edit Mode" << true << true
                                         << "Alpha";
        // A picture may be renamed but not dated, so its due row stays hidden while the name is
        // open for typing.
        QTest::newRow("edit a picture") << "show:Logo edit" << true << false << false << "Edit Mode" << false << true
                                        << "Logo";
        // Edit mode starts even without an item, but the name stays locked because there is
        // nothing to rename.
        QTest::newRow("edit with nothing on screen")
            << "edit" << true << false << false << "Edit Mode" << true << false << "";
        QTest::newRow("add text clears the selection")
            << "show:Alpha addText" << true << true << false << "Edit Mode" << false << true << "";
        QTest::newRow("add reminder") << "show:Call addReminder" << true << true << false << "Edit Mode" << true << true
                                      << "";
        // Edit during a text Add keeps the Add pending and only brings up the due row, so the new
        // text can still be turned into a reminder before it is saved.
        QTest::newRow("add text, edit shows the due row")
            << "addText edit" << true << true << false << "Edit Mode" << true << true << "";
        // The same two steps with an image leave the due row hidden, in line with the stored
        // picture above.
        QTest::newRow("add image, edit keeps it hidden")
            << "addImage edit" << true << true << false << "Edit Mode" << false << true << "";
        // Showing another row ends the edit at once, without a question and without a save.
        QTest::newRow("choosing a row leaves the edit")
            << "show:Alpha edit show:Call" << false << false << false << "Read Only Mode" << false << false << "Call";
        QTest::newRow("cancel of an edit shows the item again")
            << "show:Alpha edit cancel" << false << false << false << "Read Only Mode" << false << false << "Alpha";
        // The reminder is not shown again: Cancel goes back to shortcuts only, and with none shown
        // before, the first in the list is taken.
        QTest::newRow("cancel of a reminder's edit shows the first shortcut")
            << "show:Call edit cancel" << false << false << false << "Read Only Mode" << false << false << "Alpha";
        QTest::newRow("admin keeps the add pending")
            << "addText admin" << true << true << true << "Edit Mode" << false << true << "";
        // editMode() is true in the admin view although the label still reads "Read Only Mode". So
        // editMode() and the mode in the state are two different things, and the checks at the end
        // of the test compare with the latter.
        QTest::newRow("admin from read only")
            << "show:Alpha admin" << true << false << true << "Read Only Mode" << false << false << "Alpha";
        // A reload clears the selection but not the item on screen; the reminder commands still
        // act after "show:Call reload" further down.
        QTest::newRow("reload selects nothing")
            << "show:Alpha reload" << false << false << false << "Read Only Mode" << false << false << "";
    }

    void commandsLeaveTheirModeAndLook() {
        QFETCH(QString, commands);
        Editor editor;
        runAll(editor, commands);
        const Editor::Look look = editor.look();
        QTEST(editor.editMode(), "editMode");
        QTEST(editor.addPending(), "addPending");
        // The look has only the itemView flag, so the admin view is read as its opposite.
        QTEST(!look.itemView, "adminView");
        QTEST(look.modeLabel, "label");
        QTEST(look.dueRows, "dueRows");
        QTEST(look.nameEditable, "nameEditable");
        QTEST(look.selectedRow.name, "selected");
        // The label and the flags never disagree.
        QCOMPARE(look.modeLabel == Editor::EditLabel, editor.state().mode != Mode::ReadOnly);
        QCOMPARE(look.editorEditable, editor.state().mode != Mode::ReadOnly);
    }

    // Cancel shows the shortcut that was on screen before the edit, else the first shortcut; the
    // window reads it from the store.
    void cancelShowsTheShortcutBeforeTheEditOrTheFirst_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        // "Logo" is not the first shortcut, so this row tells a return to the earlier item apart
        // from the fallback to the first.
        QTest::newRow("edit of a shortcut") << "show:Logo edit" << int(List::Shortcut) << "Logo";
        // Two Adds in a row check that the second one does not overwrite the remembered shortcut
        // with an empty screen.
        QTest::newRow("add after a shortcut") << "show:Alpha addText addImage" << int(List::Shortcut) << "Alpha";
        QTest::newRow("edit of a reminder") << "show:Call edit" << int(List::Shortcut) << "Alpha";
        // A reminder shown before the Adds leaves no shortcut to go back to, so the fallback
        // applies here as well.
        QTest::newRow("add after a reminder") << "show:Gym addText addImage" << int(List::Shortcut) << "Alpha";
        QTest::newRow("add with nothing shown") << "addReminder" << int(List::Shortcut) << "Alpha";
        QTest::newRow("admin") << "show:Call admin" << int(List::Shortcut) << "Alpha";
    }

    void cancelShowsTheShortcutBeforeTheEditOrTheFirst() {
        QFETCH(QString, commands);
        QFETCH(int, list);
        QFETCH(QString, name);
        Editor editor;
        runAll(editor, commands);
        // Cancel is called directly rather than through run(), because run() would commit it and
        // carry out the follow-up show, leaving nothing of the outcome to look at.
        const Editor::Outcome outcome = editor.cancel(kLists);
        QVERIFY(outcome.writes.isEmpty());
        QCOMPARE(outcome.then, Editor::Then::ShowItem);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(outcome.thenRow, (Editor::Row{List(list), name}));
        QCOMPARE(outcome.next.mode, Mode::ReadOnly);
        QVERIFY(!outcome.next.adminView);
    }

    void showingAnItemSetsEveryField() {
        Editor editor;
        const Editor::Outcome weekly = editor.show(reminder("Gym", "Daily", "Monday", "Friday~"), kNow);
        QVERIFY(weekly.show);
        // Comparing with an optional also proves that the field was set at all: a value left out
        // fails the check even where it would equal a default.
        QCOMPARE(weekly.show->dateChecked, std::optional<bool>(true));
        QCOMPARE(weekly.show->date, std::optional<QDate>(QDate(2026, 3, 5)));
        QCOMPARE(weekly.show->time, std::optional<QTime>(QTime(9, 0)));
        // The kind "Daily" ticks the first of the three boxes. The kind itself is kept in the
        // selection as well, and from there Save can carry it over.
        QCOMPARE(weekly.show->boxes, std::optional<Editor::Boxes>(Editor::Boxes{true, false, false}));
        QVERIFY(weekly.show->forgetWeekdays);
        QCOMPARE(weekly.next.sel.recurKind, QStringLiteral("Daily"));
        // This outcome has to be committed before the shortcut is shown, or the selection would
        // have no reminder name for the later check to find.
        apply(editor, weekly);

        // A shortcut after it: unticked date boxes, no recurrence, the reminder's fields kept.
        const Editor::Outcome plain = editor.show(shortcut("Alpha"), kNow);
        QCOMPARE(plain.show->dateChecked, std::optional<bool>(false));
        QCOMPARE(plain.show->timeChecked, std::optional<bool>(false));
        // An undated shortcut puts the picker on today, 2 March, so the 5 March of the reminder
        // shown before does not linger.
        QCOMPARE(plain.show->date, std::optional<QDate>(kNow.date()));
        QCOMPARE(plain.show->boxes, std::optional<Editor::Boxes>(Editor::Boxes{}));
        QCOMPARE(plain.next.sel.shortcutName, QStringLiteral("Alpha"));
        QCOMPARE(plain.next.sel.reminderName, QStringLiteral("Gym"));
        // For a text the picture is set but empty, which differs from not set: it takes a picture
        // shown earlier off the screen.
        QCOMPARE(plain.show->picture, std::optional<QString>(QString()));
        QCOMPARE(editor.show(picture("Logo"), kNow).show->picture, std::optional<QString>("/pictures/logo.png"));
    }

    // ---- Save -------------------------------------------------------------------------------

    // Save decides shortcut or reminder from the item on screen and the due row as shown in this
    // edit; a kind change moves the item.
    void saveWritesTheItemOnScreen_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("dateChecked"); // as the date box holds it, shown or not
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("removedFrom"); // section the item leaves, or empty
        QTest::addColumn<QString>("recurKind");   // carried over
        // Tells whether the recurrence boxes reach the write. It is false in just the rows where
        // the due row is hidden, since boxes nobody can see must not change the item.
        QTest::addColumn<bool>("boxesCount");

        QTest::newRow("shortcut shown after a reminder") << "show:Gym show:Alpha edit" << false << "ShortcutItems"
                                                         << "Alpha"
                                                         << ""
                                                         << "" << true;
        // Edit shows the due row for a shortcut, so a ticked date counts and changes the kind. The
        // item is written to the new section and its line in the old one removed.
        QTest::newRow("shortcut given a date moves to the reminders") << "show:Alpha edit" << true << "Reminder"
                                                                      << "Alpha"
                                                                      << "ShortcutItems"
                                                                      << "" << true;
        // Clearing the date moves the item the other way, yet its "Daily" kind is still written
        // with it.
        QTest::newRow("reminder whose date is cleared moves to the shortcuts")
            << "show:Gym edit" << false << "ShortcutItems"
            << "Gym"
            << "Reminder"
            << "Daily" << true;
        QTest::newRow("reminder keeps its recurrence") << "show:Gym edit" << true << "Reminder"
                                                       << "Gym"
                                                       << ""
                                                       << "Daily" << true;
        // Compare with the shortcut given a date above: the same ticked box is ignored here,
        // because a picture's due row is not on screen.
        QTest::newRow("picture stays a shortcut: its due row is hidden") << "show:Logo edit" << true << "ShortcutItems"
                                                                         << "Logo"
                                                                         << ""
                                                                         << "" << false;
        QTest::newRow("add text: the hidden date box counts for nothing") << "addText" << true << "ShortcutItems"
                                                                          << "New"
                                                                          << ""
                                                                          << "" << false;
        // Once Edit has brought up the due row, the ticked date counts and the new text is stored
        // as a reminder.
        QTest::newRow("add text, edit, date ticked") << "addText edit" << true << "Reminder"
                                                     << "New"
                                                     << ""
                                                     << "" << true;
        // A reminder given only a time is a reminder all the same (it used to become a shortcut).
        QTest::newRow("add reminder with only a time") << "addReminder" << false << "Reminder"
                                                       << "New"
                                                       << ""
                                                       << "" << true;
        // The recurring reminder was only on screen before the Add. Its "Daily" must not leak into
        // the new item through the selection.
        QTest::newRow("add reminder after showing a weekly one carries nothing")
            << "show:Gym addReminder" << true << "Reminder"
            << "New"
            << ""
            << "" << true;
    }

    void saveWritesTheItemOnScreen() {
        QFETCH(QString, commands);
        QFETCH(bool, dateChecked);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, removedFrom);
        QFETCH(QString, recurKind);
        QFETCH(bool, boxesCount);

        Editor editor;
        runAll(editor, commands);
        // The yearly box is ticked in every row, so what arrives in the write shows whether the
        // boxes were heeded. No time is passed to save(), which is why this test checks section
        // and key but not the day written.
        const Editor::Outcome outcome = editor.save(typedFor(editor, dateChecked, {false, false, true}), {});
        QVERIFY(outcome.changed);
        QVERIFY(!outcome.askReplace);
        const Editor::StoreOp* write = firstOf(outcome, Kind::WriteItem);
        QVERIFY(write != nullptr);
        QCOMPARE(write->item.section, section);
        QCOMPARE(write->item.key, key);
        QCOMPARE(write->item.recurKind, recurKind);
        QCOMPARE(write->item.boxes.yearly, boxesCount);
        const Editor::StoreOp* removal = firstOf(outcome, Kind::RemoveItem);
        // No removal is turned into an empty string, so one column covers both the moved items and
        // those that stay in their section.
        QCOMPARE(removal ? removal->section : QString(), removedFrom);
        // The new line comes first, so a failed removal never loses the item.
        if (removal)
            QVERIFY(write < removal);
        // The row shown after Save must be in the list the item went to, not the one it came from,
        // or later commands would act on the wrong section.
        const List target = section == "Reminder" ? List::Reminder : List::Shortcut;
        QCOMPARE(outcome.next.onScreen, (Editor::Row{target, key}));
        QVERIFY(outcome.next.selected);
        QCOMPARE(outcome.next.mode, Mode::ReadOnly);
        QCOMPARE(outcome.removeRows.size(), removedFrom.isEmpty() ? 0 : 1);
        // Also an item saved where it was: its row may have gone meanwhile (removed from outside).
        QCOMPARE(outcome.addRows, QList<Editor::Row>{outcome.next.onScreen});
    }

    // Add Reminder with only a time: today at that time, tomorrow once it has passed; with neither
    // a date nor a time Save says so and the Add stays as it was.
    void aNewReminderGivenOnlyATimeFallsDueNext_data() {
        QTest::addColumn<bool>("timeChecked");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("date"); // invalid: refused
        const QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
        QTest::newRow("later today") << true << QTime(17, 30) << now.date();
        // A time equal to now counts as passed: at 09:00 on 2 March, 09:00 gives 3 March, while
        // 17:30 still gives 2 March.
        QTest::newRow("this very minute has come: tomorrow") << true << QTime(9, 0) << now.date().addDays(1);
        QTest::newRow("earlier today: tomorrow") << true << QTime(8, 15) << now.date().addDays(1);
        QTest::newRow("neither a date nor a time") << false << QTime(17, 30) << QDate();
    }

    void aNewReminderGivenOnlyATimeFallsDueNext() {
        QFETCH(bool, timeChecked);
        QFETCH(QTime, time);
        QFETCH(QDate, date);
        Editor editor;
        runAll(editor, "show:Alpha addReminder");
        Editor::Inputs in = typed(false);
        // This day lies before now, so a save that took the unticked picker's date would write 27
        // February and fail the check.
        in.date = QDate(2026, 2, 27); // the picker's day, left over from the Add
        in.timeChecked = timeChecked;
        in.time = time;
        // The present time is passed in here, since the day written depends on it.
        const Editor::Outcome outcome = editor.save(in, {}, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        // A refusal carries its message and no writes, so the window has nothing to store and the
        // Add can go on with what was typed.
        if (!date.isValid()) {
            QCOMPARE(outcome.refusal, std::optional<QString>(Editor::NoDueMessage));
            QVERIFY(!outcome.changed);
            QVERIFY(outcome.writes.isEmpty());
            QVERIFY(editor.addPending());
            return;
        }
        const Editor::StoreOp* write = firstOf(outcome, Kind::WriteItem);
        QVERIFY(write != nullptr);
        QCOMPARE(write->item.section, QStringLiteral("Reminder"));
        // Both flags are set in the written item although the date box was unticked: the day
        // worked out from the time is stored as if it had been chosen.
        QVERIFY(write->item.expireChecked && write->item.expTimeChecked);
        QCOMPARE(write->item.expireDate, date);
        QCOMPARE(write->item.expTime, time);
        // The pickers show the day the time fell on, ticked, so Edit and Save keep the reminder.
        QCOMPARE(outcome.show->date, std::optional<QDate>(date));
        QCOMPARE(outcome.show->dateChecked, std::optional<bool>(true));
        // An Add of a shortcut stays as it was: its hidden due row makes no reminder.
        Editor shortcutAdd;
        // The same inputs go through a text Add, so the only difference is the command. The ticked
        // time alone must not change the kind.
        runAll(shortcutAdd, "addText");
        const Editor::Outcome text = shortcutAdd.save(in, {}, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QCOMPARE(firstOf(text, Kind::WriteItem)->item.section, QStringLiteral("ShortcutItems"));
    }

    void saveAsksBeforeReplacingAStoredItem_data() {
        QTest::addColumn<QString>("commands");
        // Empty means the name that typedFor() gives, which is the item's own name in an edit.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dateChecked");
        QTest::addColumn<QString>("asked");   // empty: no question
        QTest::addColumn<QString>("written"); // the key written
        // The question shows the name as typed, "ALPHA", but the write goes to the stored spelling
        // "Alpha", so the existing line is the one replaced.
        QTest::newRow("add with a name in another case") << "addText"
                                                         << "ALPHA" << false << "ALPHA"
                                                         << "Alpha";
        QTest::newRow("add of a new name") << "addText"
                                           << "Fresh" << false << ""
                                           << "Fresh";
        // "Solo" exists only as a shortcut. The two sections are looked up separately, so the same
        // name may stand in both without a question.
        QTest::newRow("add reminder named like a shortcut") << "addReminder"
                                                            << "Solo" << true << ""
                                                            << "Solo";
        // Ticking the date moves "Alpha" into the reminder section, where "alpha" already stands.
        // That is a replacement, though the item kept its name.
        QTest::newRow("move onto a reminder of the same name") << "show:Alpha edit"
                                                               << "" << true << "Alpha"
                                                               << "alpha";
        QTest::newRow("saving an item again asks nothing") << "show:Alpha edit"
                                                           << "" << false << ""
                                                           << "Alpha";
        QTest::newRow("renamed onto another shortcut") << "show:Alpha edit"
                                                       << "solo" << false << "solo"
                                                       << "Solo";
        // The lookup does find "Alpha" for "ALPHA", but that is the item being edited, so there is
        // nothing foreign to replace and the typed spelling wins.
        QTest::newRow("only the spelling renamed asks nothing") << "show:Alpha edit"
                                                                << "ALPHA" << false << ""
                                                                << "ALPHA";
    }

    // Rename: Save moves the item to the name typed in Edit, with its text and recurrence, and
    // removes the old line; a new spelling of the same name removes the old line first (keys
    // ignore case), so the item is not lost.
    void renameMovesTheItemToItsNewName_data() {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QList<int>>("kinds"); // the store operations in order
        using K = Editor::StoreOp::Kind;
        // Writing first means a failure between the two steps leaves the item twice rather than
        // not at all.
        QTest::newRow("a new name") << "Workout" << QList<int>{int(K::WriteItem), int(K::RemoveItem)};
        // Here the order must turn round: "GYM" and "Gym" are the same key, so a removal after the
        // write would take away the line just written.
        QTest::newRow("a new spelling") << "GYM" << QList<int>{int(K::RemoveItem), int(K::WriteItem)};
    }

    void renameMovesTheItemToItsNewName() {
        QFETCH(QString, newName);
        QFETCH(QList<int>, kinds);
        Editor editor;
        runAll(editor, "show:Gym edit");
        QVERIFY(editor.look().nameEditable);
        // The date stays ticked so that the item remains a reminder; unticked, this would test a
        // move to the shortcuts as well as a rename.
        Editor::Inputs in = typedFor(editor, true);
        in.name = newName;
        const Editor::Outcome outcome = editor.save(in, {});
        QList<int> done;
        for (const Editor::StoreOp& op : outcome.writes)
            done << int(op.kind);
        QCOMPARE(done, kinds);
        const Editor::StoreOp* write = firstOf(outcome, Kind::WriteItem);
        QCOMPARE(write->item.key, newName);
        QCOMPARE(write->item.recurKind, QStringLiteral("Daily"));
        QCOMPARE(write->item.recurDay, QStringLiteral("Monday"));
        QCOMPARE(write->item.recurRest, QStringLiteral("Friday~"));
        const Editor::StoreOp* removed = firstOf(outcome, Kind::RemoveItem);
        QCOMPARE(removed->key, QStringLiteral("Gym"));
        // The old row leaves the list and the new one joins it, both under reminders, so the
        // window can update its lists without a reload.
        QCOMPARE(outcome.removeRows, QList<Editor::Row>{(Editor::Row{List::Reminder, "Gym"})});
        QCOMPARE(outcome.addRows, QList<Editor::Row>{(Editor::Row{List::Reminder, newName})});
        QCOMPARE(outcome.next.onScreen, (Editor::Row{List::Reminder, newName}));
        QVERIFY(outcome.next.selected);
    }

    void saveAsksBeforeReplacingAStoredItem() {
        QFETCH(QString, commands);
        QFETCH(QString, name);
        QFETCH(bool, dateChecked);
        QFETCH(QString, asked);
        QFETCH(QString, written);
        // The store holds the shortcuts "Alpha" and "Solo" and the reminder "alpha".
        const Editor::StoredKey stored = [](const QString& section, const QString& key) -> std::optional<QString> {
            // The lookup ignores case and returns the spelling held in the store, not the one
            // asked for. Save needs that spelling to write over the existing line.
            const QStringList held =
                section == CopyIni::ShortcutItemsSection ? QStringList{"Alpha", "Solo"} : QStringList{"alpha"};
            for (const QString& heldName : held)
                if (heldName.compare(key, Qt::CaseInsensitive) == 0)
                    return heldName;
            return std::nullopt;
        };
        Editor editor;
        runAll(editor, commands);
        Editor::Inputs in = typedFor(editor, dateChecked);
        if (!name.isEmpty())
            in.name = name;
        // The outcome carries the question and the writes together, so the key can be checked
        // without answering. Whoever runs it has to ask before storing anything.
        const Editor::Outcome outcome = editor.save(in, stored);
        QCOMPARE(outcome.askReplace.value_or(QString()), asked);
        QCOMPARE(firstOf(outcome, Kind::WriteItem)->item.key, written);
        // Nothing is doubled: the row is added only when its list lacks it.
        QCOMPARE(outcome.next.onScreen.name, written);
    }

    void saveOutsideEditModeOnlyDisablesUndo() {
        Editor editor;
        run(editor, "show:Alpha");
        // The inputs are complete and would make a valid item, so the empty list of writes is due
        // to the read-only mode alone.
        const Editor::Outcome outcome = editor.save(typed(true), {});
        QVERIFY(outcome.disableUndo);
        QVERIFY(!outcome.changed);
        QVERIFY(outcome.writes.isEmpty());
    }

    void saveWithNothingOnScreenWritesNothing() {
        Editor editor;
        run(editor, "edit");
        // With neither an item nor an Add there is no target for the typed fields. Save still ends
        // the edit instead of leaving the editor stuck in it.
        const Editor::Outcome outcome = editor.save(typed(true), {});
        QVERIFY(outcome.writes.isEmpty());
        QCOMPARE(outcome.next.mode, Mode::ReadOnly);
    }

    void adminSaveWritesTheFileAndShowsTheFirstShortcut() {
        Editor editor;
        // An Add is left pending under the admin view on purpose: Save must write the admin text
        // only, and must drop the Add rather than store it as an item.
        runAll(editor, "addText admin edit");
        const Editor::Outcome outcome = editor.save(typed(false), {});
        QCOMPARE(outcome.writes.size(), 1);
        QCOMPARE(outcome.writes.first().kind, Kind::WriteAdmin);
        QVERIFY(outcome.reload);
        QCOMPARE(outcome.then, Editor::Then::ShowFirst);
        QVERIFY(!outcome.next.adminView);
        QVERIFY(!Editor::isAdding(outcome.next.mode));
        QVERIFY(!outcome.next.adminHints);
        QVERIFY(!outcome.next.memoEditable);
    }

    // ---- Snooze and the delete commands -------------------------------------------------------

    // Each command acts on the stored item on screen and on nothing else.
    void reminderCommandsActOnlyOnTheItemOnScreen_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<QString>("key");
        const QStringList setups = {
            "", "show:Alpha", "show:Call", "show:Call addReminder", "show:Call admin", "show:Call reload"};
        for (const QString& command : QStringList{"snooze", "series", "occurrence"}) {
            for (const QString& setup : setups) {
                // A pending Add and the admin view both take the reminder off the screen, so the
                // commands must do nothing there. A reload only clears the selection, so they
                // still act.
                const bool reminderOnScreen = setup == "show:Call" || setup == "show:Call reload";
                // The two delete commands also work on a shortcut, while Snooze needs a reminder.
                const bool acts = reminderOnScreen || (setup == "show:Alpha" && command != QLatin1String("snooze"));
                // In rows that do not act the key is just a filler, since the test returns before
                // comparing it.
                QTest::addRow("%s after '%s'", qPrintable(command), qPrintable(setup))
                    << setup << command << acts << (setup == "show:Alpha" ? "Alpha" : "Call");
            }
        }
    }

    void reminderCommandsActOnlyOnTheItemOnScreen() {
        QFETCH(QString, commands);
        QFETCH(QString, command);
        QFETCH(bool, acts);
        QFETCH(QString, key);
        Editor editor;
        runAll(editor, commands);
        Editor::Occurrence step;
        // Only Delete Occurrence takes this step. For the shortcut it has no effect, as a shortcut
        // has no next occurrence and is simply removed.
        step.action = Editor::Occurrence::Action::Reschedule;
        step.pendingDue = QStringLiteral("3/9/2026 9:00:00 AM");
        const Editor::Outcome outcome = command == "snooze"
                                            ? editor.snooze(typed(false), QStringLiteral("3/2/2026 9:15:00 AM"), kNow)
                                        : command == "series" ? editor.deleteSeries(kLists)
                                                              : editor.deleteOccurrence(typed(false), step, kLists);
        QCOMPARE(outcome.changed, acts);
        if (!acts) {
            QVERIFY(outcome.writes.isEmpty());
            return;
        }
        QVERIFY(!outcome.writes.isEmpty());
        const Editor::StoreOp& op = outcome.writes.first();
        // A write holds its key inside the item and a removal holds it in the operation itself, so
        // the place to look depends on the kind.
        QCOMPARE(op.kind == Kind::WriteItem ? op.item.key : op.key, key);
        QCOMPARE(outcome.next.mode, Mode::ReadOnly);
    }

    // Written from the read-only view, a reminder keeps its stored text and recurrence; the
    // recurrence boxes, hidden there, count for nothing.
    void snoozeWritesTheStoredReminder() {
        Editor editor;
        run(editor, "show:Gym");
        const QDateTime until(QDate(2026, 3, 2), QTime(9, 15));
        const Editor::Outcome outcome =
            editor.snooze(typed(false, {false, true, true}), QStringLiteral("3/2/2026 9:15:00 AM"), until);
        const Editor::ItemWrite& item = outcome.writes.first().item;
        QCOMPARE(item.section, CopyIni::ReminderSection);
        QCOMPARE(item.text, QStringLiteral("ring"));
        QCOMPARE(item.pendingDue, QStringLiteral("3/2/2026 9:15:00 AM"));
        QCOMPARE(item.boxes, Editor::Boxes{});
        QCOMPARE(item.recurKind, QStringLiteral("Daily"));
        QCOMPARE(item.recurDay, QStringLiteral("Monday"));
        // The pickers follow the snooze to 2 March, away from the 5 March that the reminder was
        // first due.
        QCOMPARE(outcome.show->date, std::optional<QDate>(until.date()));
        QVERIFY(outcome.next.selected);

        // While it is edited, the edit goes with it.
        run(editor, "edit");
        // The first snooze was not committed, so "Gym" is still on screen as loaded. Only the Edit
        // in between makes the text come from the field instead of the store.
        QCOMPARE(editor.snooze(typed(false), QStringLiteral("x"), until).writes.first().item.text,
                 QStringLiteral("typed"));
    }

    void deleteRemovesAndShowsTheNextItemWithoutSavingAny_data() {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("series");
        // Held as a plain int and cast back in the test. The rows for whole deletes and for the
        // shortcut put 0 there, because the action plays no part in them.
        QTest::addColumn<int>("action"); // for Delete Occurrence
        QTest::addColumn<QList<int>>("ops");
        QTest::addColumn<bool>("reload");
        // Only deleted shortcuts are counted; the reminder rows below expect the removal alone.
        QTest::newRow("shortcut") << "show:Alpha" << true << 0
                                  << QList<int>{int(Kind::RemoveItem), int(Kind::CountDeletion)} << true;
        QTest::newRow("shortcut by Delete Occurrence")
            << "show:Alpha" << false << 0 << QList<int>{int(Kind::RemoveItem), int(Kind::CountDeletion)} << true;
        QTest::newRow("reminder") << "show:Call" << true << 0 << QList<int>{int(Kind::RemoveItem)} << true;
        QTest::newRow("one-off reminder by Delete Occurrence")
            << "show:Call" << false << int(Editor::Occurrence::Action::Delete) << QList<int>{int(Kind::RemoveItem)}
            << true;
        // Delete Occurrence on a recurring reminder removes nothing: the same item is written
        // again with its next due time.
        QTest::newRow("recurring reminder moves on")
            << "show:Gym" << false << int(Editor::Occurrence::Action::Reschedule) << QList<int>{int(Kind::WriteItem)}
            << true;
        QTest::newRow("unknown kind does nothing")
            << "show:Gym" << false << int(Editor::Occurrence::Action::Keep) << QList<int>{} << false;
    }

    void deleteRemovesAndShowsTheNextItemWithoutSavingAny() {
        QFETCH(QString, commands);
        QFETCH(bool, series);
        QFETCH(int, action);
        QFETCH(QList<int>, ops);
        QFETCH(bool, reload);
        Editor editor;
        runAll(editor, commands);
        Editor::Occurrence step;
        step.action = Editor::Occurrence::Action(action);
        step.pendingDue = QStringLiteral("3/6/2026 7:00:00 AM");
        step.day = QStringLiteral("Friday~Monday");
        const Editor::Outcome outcome =
            series ? editor.deleteSeries(kLists) : editor.deleteOccurrence(typed(false), step, kLists);
        QList<int> kinds;
        for (const Editor::StoreOp& op : outcome.writes)
            kinds << int(op.kind);
        QCOMPARE(kinds, ops);
        QCOMPARE(outcome.reload, reload);
        // The window's placement is written together with a reload in each of these rows, and
        // neither happens when the command does nothing.
        QCOMPARE(outcome.writePlacement, reload);
        // A lone write marks the rescheduled reminder, which is still stored. The other rows have
        // lost their item and must end with nothing on screen.
        if (ops == QList<int>{int(Kind::WriteItem)}) {
            // The reminder on screen, moved on, with its rotated weekdays.
            QCOMPARE(outcome.writes.first().item.key, QStringLiteral("Gym"));
            QCOMPARE(outcome.writes.first().item.recurDay, QStringLiteral("Friday~Monday"));
            QCOMPARE(outcome.then, Editor::Then::Refresh);
            QVERIFY(!outcome.next.selected);
        } else if (!ops.isEmpty()) {
            QCOMPARE(outcome.then, Editor::Then::ShowFirst);
            QCOMPARE(outcome.next.onScreen.list, List::None);
        }
    }

    void deletingTheLastRowEmptiesTheItemView() {
        Editor editor;
        run(editor, "show:Call");
        // The reminder list holds just this one row, so there is no reload even though a shortcut
        // remains. With kLists, which has a second reminder, the same delete does reload.
        const Editor::Outcome outcome = editor.deleteSeries({{QStringLiteral("Alpha")}, {QStringLiteral("Call")}});
        QVERIFY(!outcome.reload);
        QCOMPARE(outcome.then, Editor::Then::Nothing);
        QCOMPARE(outcome.show->name, std::optional<QString>(QString()));
        // The later checks read the editor itself, so the delete has to be committed for the item
        // to be gone from it.
        apply(editor, outcome);
        QVERIFY(!editor.storedOnScreen());
        // Nothing is left on screen that a later command could write back.
        runAll(editor, "edit");
        // The typed fields would make a full item, so an empty result shows that the deleted
        // reminder cannot come back through Edit and Save.
        QVERIFY(editor.save(typed(true), {}).writes.isEmpty());
        QVERIFY(!editor.deleteSeries(kLists).changed);
    }

    // A delete tells the window which item it removes; its Undo writes the line and the count back,
    // asks when the name has come back meanwhile, shows the item unless an edit is in progress,
    // and does nothing in the admin view.
    void undoOfADeleteRestoresTheLineAndTheCount() {
        Editor editor;
        runAll(editor, "show:Alpha");
        const Editor::Outcome removed = editor.deleteSeries(kLists);
        QCOMPARE(removed.deleted, std::optional<Editor::Row>(Editor::Row{List::Shortcut, "Alpha"}));
        // Undo starts from the state after the delete, with the item no longer on screen, so the
        // delete is committed first.
        editor.commit(removed);
        // The stored line is kept word for word and restored the same way. The last field is the
        // earlier count; none was stored, so Undo removes the count instead of writing a number,
        // as the remove flag below confirms.
        const Editor::DeletedItem deleted{{List::Shortcut, "Alpha"}, "First^line~~", std::nullopt};

        Editor::Outcome undo = editor.undoDelete(deleted, {});
        QCOMPARE(undo.writes.size(), 2);
        QCOMPARE(undo.writes.at(0).kind, Kind::RestoreItem);
        QCOMPARE(undo.writes.at(0).key, QStringLiteral("Alpha"));
        QCOMPARE(undo.writes.at(0).value, QStringLiteral("First^line~~"));
        QCOMPARE(undo.writes.at(1).kind, Kind::RestoreCount);
        QVERIFY(undo.writes.at(1).remove);
        QVERIFY(!undo.askReplace);
        QCOMPARE(undo.then, Editor::Then::ShowItem);
        QVERIFY(undo.reload);

        // This lookup finds "ALPHA" for whatever it is asked. As with Save, the question names the
        // deleted item while the write uses the spelling now in the store.
        const Editor::StoredKey taken = [](const QString&, const QString&) { return std::optional<QString>("ALPHA"); };
        undo = editor.undoDelete(deleted, taken);
        QCOMPARE(undo.askReplace, std::optional<QString>("Alpha"));
        QCOMPARE(undo.writes.at(0).key, QStringLiteral("ALPHA"));

        // With an Add in progress Undo still restores the line and adds the row, but neither shows
        // the item nor reloads, so what has been typed is left alone.
        runAll(editor, "addText");
        undo = editor.undoDelete(deleted, {});
        QVERIFY(undo.changed);
        QCOMPARE(undo.then, Editor::Then::Nothing);
        QVERIFY(!undo.reload);
        QVERIFY(undo.addRows.contains(Editor::Row{List::Shortcut, "Alpha"}));

        runAll(editor, "admin");
        QVERIFY(!editor.undoDelete(deleted, {}).changed);
    }

    void deleteAtOnceOnlyForAShortcutOnScreen() {
        Editor editor;
        QVERIFY(!editor.deletesAtOnce());
        run(editor, "show:Alpha");
        QVERIFY(editor.deletesAtOnce());
        run(editor, "show:Call");
        QVERIFY(!editor.deletesAtOnce());
        // The shortcut was on screen a moment ago, but the Add has replaced it, so there is
        // nothing left to delete at once.
        runAll(editor, "show:Alpha addText");
        QVERIFY(!editor.deletesAtOnce());
    }
};

// This main sets up a core application without a GUI, which is enough because the editor logic
// uses no widgets. The include after it is needed since a Q_OBJECT class defined in a .cpp file
// has its meta-object code generated there.
QTEST_GUILESS_MAIN(ItemEditorTests)
#include "tst_itemeditor.moc"
