// Random sequences of what a user does in the main window (choosing and right-clicking rows,
// Add, Edit, typing, the date and recurrence boxes, Save, Cancel, Snooze, the delete commands,
// the admin view and back, a reminder's alert acted on from its pop-up, the search field, "Insert
// Fill-in"), mixed with copy.ini written by another program, run through the real window against a
// plain model of the items.
// After every step copy.ini holds exactly the model's items, each list has a row for each of its
// items, the selected row is the item on screen and an edit in progress keeps its text; right
// after the search filters, the rows in sight are the model's.
//
// SNIPDOCK_SEQUENCE_SEED (first seed, default 1), SNIPDOCK_SEQUENCE_RUNS (default 25) and
// SNIPDOCK_SEQUENCE_STEPS (steps per run, default 100) size the run; a failure prints its seed and
// every step up to it, so `SNIPDOCK_SEQUENCE_SEED=<seed> SNIPDOCK_SEQUENCE_RUNS=1` repeats it.

#include "MainWindowTestAccess.h"
#include "SequenceModel.h"
#include "WindowTestSupport.h"
#include "alerts/AlertActionBar.h"
#include "alerts/AlertPresenter.h"
#include "alerts/DesktopAlertPopup.h"
#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/RecurrenceDialog.h"
#include "app/ReminderAlertActions.h"
#include "editor/Catalog.h"
#include "editor/Placement.h"
#include "fillins/FillInForm.h"
#include "platform/Guard.h"
#include "platform/Scripted.h"
#include "reminders/NextOccurrence.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "sync/FolderSync.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace {

// Names an Add may type: new ones, and others that differ from stored ones only in case.
const QStringList kNewNames = {"Greeting", "Call Bob", "Zed", "alpha", "TEA", "rent", "Memo", "Bills"};

// What the user types into the search field: parts of names and texts (typed text is " w<n>",
// another program's text "remote <n>"), two words, other case, and words nothing holds.
const QStringList kQueries = {"e", "te", "w", "w1", "remote", "re 1", "ALP", "gym", "pay", "o", "zz", "cup of"};

// How another program writes copy.ini: a new file renamed over the old one.
QString replacedLine(const QString& file, const QString& section, const QString& key,
                     const std::optional<QString>& value) {
    QStringList lines = file.split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString header = "[" + section + "]";
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).compare(header, Qt::CaseInsensitive) == 0)
            start = i;
    if (start < 0) {
        lines << header;
        start = lines.size() - 1;
    }
    qsizetype end = start + 1;
    while (end < lines.size() && !lines.at(end).startsWith('['))
        ++end;
    qsizetype found = -1;
    for (qsizetype i = start + 1; i < end; ++i)
        if (lines.at(i).section('=', 0, 0).compare(key, Qt::CaseInsensitive) == 0)
            found = i;
    if (found >= 0 && value)
        lines[found] = key + "=" + *value;
    else if (found >= 0)
        lines.removeAt(found);
    else if (value)
        lines.insert(end, key + "=" + *value);
    return lines.join("\r\n") + "\r\n";
}

int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

using namespace SequenceModel;

} // namespace

class SequenceTests : public WindowTest {
    Q_OBJECT

    QString m_picture;
    std::unique_ptr<QTemporaryDir> m_state;
    std::unique_ptr<MainWindowTestAccess> m_window;
    // The alerts wired to the window as the program wires them.
    std::unique_ptr<ReminderAlerts> m_alerts;
    AlertPresenter* m_presenter = nullptr;
    FolderSync* m_sync = nullptr;
    QLineEdit* m_search = nullptr;
    int m_outsideWrites = 0;
    Model m_model;
    QRandomGenerator m_random;
    QRandomGenerator m_fillInRandom; // "Insert Fill-in" between the steps
    QStringList m_log;
    QString m_failure;

    MainWindowTestAccess& w() { return *m_window; }
    int pick(qsizetype count) { return static_cast<int>(m_random.bounded(static_cast<quint32>(count))); }
    bool coin() { return pick(2) == 0; }

    QString sampleFile() const {
        return (kCopyIniHead +
                QStringLiteral("[ShortcutItems]\r\nAlpha=First~~\r\nbeta=Second~~\r\nTea=Cup of tea~~\r\n"
                               "Picture=%1~~\r\n"
                               "[Reminder]\r\n"
                               "Once=Soon~3/5/2026 9:00:00 AM~\r\n"
                               "Weekly=Gym~3/2/2026 7:00:00 AM~Daily~Monday~Friday~\r\n"
                               "Rent=Pay~1/31/2026 9:00:00 AM~Monthly~~\r\n"
                               "Birthday=Cake~3/10/2026 00:00~Yearly~~\r\n"
                               "Tea=Brew~3/3/2026 4:00:00 PM~\r\n"))
            .arg(m_picture);
    }

    // Waits for what the pending events bring; QTest's waits sleep a while first, which the many
    // runs would add up.
    static bool soon(const std::function<bool()>& done) {
        QCoreApplication::processEvents();
        return done() || QTest::qWaitFor(done);
    }

    // The window in a watched data folder, with the alert presenter and its actions, as the
    // program wires them; the watch checks only when a step says so.
    void openSequenceWindow() {
        m_window = std::make_unique<MainWindowTestAccess>();
        w().enableFolderSync();
        w().show();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            fail("the main window did not become active");
        w().Timer1->stop();
        m_alerts = std::make_unique<ReminderAlerts>(w(), m_dir->path());
        m_presenter = &m_alerts->presenter();
        m_sync = w().findChild<FolderSync*>();
        m_sync->setSettleTime(24 * 3600 * 1000);
        if (!soon([this] { return !m_sync->folder().isEmpty(); }))
            fail("the data folder is not watched");
        m_search = w().control<QLineEdit>("SearchField");
    }

    void closeWindow() {
        m_presenter = nullptr;
        m_alerts.reset();
        m_window.reset();
    }

    void loadModel() {
        const IniFile store(copyIni());
        m_model = Model{};
        for (const QString& key : store.sectionKeys("ShortcutItems"))
            m_model.shortcuts.insert(key, store.readString("ShortcutItems", key));
        for (const QString& key : store.sectionKeys("Reminder"))
            m_model.reminders.insert(key, store.readString("Reminder", key));
    }

    ListBox* listOf(List list) { return list == List::Reminder ? w().Reminder : w().Shortcut; }

    void fail(const QString& what) {
        if (m_failure.isEmpty())
            m_failure = what;
    }

    void expect(bool ok, const QString& what) {
        if (!ok)
            fail(what);
    }

    // ---- The user's steps ------------------------------------------------------------------

    void clickRow(List list, const QString& name, Qt::MouseButton button) {
        ListBox* box = listOf(list);
        const QModelIndex found = shownRow(box, name);
        if (!found.isValid())
            return fail("no row " + name);
        QTest::mouseClick(box->viewport(), button, {}, rowCentre(box, found));
        QCoreApplication::processEvents();
    }

    // The list takes the focus by the click; coming from elsewhere that leaves an edit.
    void focusList(List list) {
        const Focus wanted = list == List::Reminder ? Focus::Reminders : Focus::Shortcuts;
        if (m_model.focus != wanted) {
            m_model.focus = wanted;
            if (m_model.editMode())
                m_model.cancel(rows(w().Shortcut), rows(w().Reminder), m_platform->clock.now());
        }
    }

    void hideMenus() {
        for (QMenu* menu : w().findChildren<QMenu*>())
            if (menu->isVisible())
                menu->hide();
        QCoreApplication::processEvents();
    }

    // A row of either list, as the user sees them; none when that list is empty.
    std::optional<Row> pickRow() {
        const List list = coin() ? List::Shortcut : List::Reminder;
        const QStringList names = shownRows(listOf(list));
        if (names.isEmpty())
            return std::nullopt;
        return Row{list, names.at(pick(names.size()))};
    }

    void chooseRow() {
        const std::optional<Row> row = pickRow();
        if (!row)
            return;
        const auto [list, name] = *row;
        m_log << QString("choose %1 '%2'").arg(list == List::Reminder ? "reminder" : "shortcut", name);
        focusList(list);
        m_model.show({list, name}, m_platform->clock.now());
        clickRow(list, name, Qt::LeftButton);
    }

    // A right-click opens the list's menu; from the Reminder list's menu the user may snooze or
    // delete, which act on the item on screen.
    void rightClickRow() {
        const std::optional<Row> row = pickRow();
        if (!row)
            return;
        const auto [list, name] = *row;
        const int entry = pick(list == List::Reminder ? 6 : 1);
        m_log << QString("right-click %1 '%2'%3")
                     .arg(list == List::Reminder ? "reminder" : "shortcut", name,
                          entry == 1   ? ", 15 Minutes"
                          : entry == 2 ? ", 1 Hour"
                          : entry == 3 ? ", 1 Day"
                          : entry == 4 ? ", Delete"
                                       : "");
        focusList(list);
        clickRow(list, name, Qt::RightButton);
        hideMenus();
        if (entry >= 1 && entry <= 3)
            snooze(entry == 1   ? w().N15Minutes1
                   : entry == 2 ? w().N1Hour1
                                : w().N1Day1,
                   entry == 1   ? NextOccurrence::Snooze::Minutes15
                   : entry == 2 ? NextOccurrence::Snooze::Hour1
                                : NextOccurrence::Snooze::Day1);
        else if (entry == 4)
            deleteVia(w().Snoozefor1Hour1);
    }

    void snooze(QAction* action, NextOccurrence::Snooze period) {
        m_model.snoozeOnScreen(NextOccurrence::snoozeUntil(m_platform->clock.now(), period));
        action->trigger();
    }

    void add() {
        // 0 text, 1 image, 2 reminder, 3 a text shortcut from the clipboard
        const int kind = pick(4);
        const QString& name = kNewNames.at(pick(kNewNames.size()));
        const QDateTime now = m_platform->clock.now();
        m_log << QString("add %1 '%2'")
                     .arg(kind == 0   ? "text"
                          : kind == 1 ? "image"
                          : kind == 2 ? "reminder"
                                      : "text from the clipboard",
                          name);
        Model& m = m_model;
        m.beforeAdd = m.adding() ? m.beforeAdd : m.onScreen;
        m.mode = kind == 1 ? Mode::AddImage : kind == 2 ? Mode::AddReminder : Mode::AddText;
        m.admin = false;
        m.onScreen = {};
        m.image = false;
        m.selected = false;
        m.picture.clear();
        m.nameRow = true;
        m.dueRows = kind == 2;
        m.textPane = kind != 1;
        m.name = name;
        m.text.clear(); // the placeholder is no text
        if (kind == 3) {
            // The clipboard's text, and a name suggested from it, selected to be typed over.
            m.text = QStringLiteral("Pasted from the clipboard");
            QGuiApplication::clipboard()->setText(m.text);
        }
        m.date = now.date();
        m.time = now.time();
        m.dateChecked = false;
        m.timeChecked = false;
        m.boxes = {};
        m.weekdays = {};
        m.focus = Focus::Name;
        (kind == 0   ? w().ext1
         : kind == 1 ? w().Image5
         : kind == 2 ? w().Reminder1
                     : w().control<QAction>("FromClipboard1"))
            ->trigger();
        // The Add puts the focus in the name field, whatever had it: the name is typed where it is.
        if (QApplication::focusWidget() != w().ShortcutName)
            return fail("the Add left the focus in " +
                        (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("nothing")));
        QTest::keyClicks(QApplication::focusWidget(), name);
        if (kind == 1) {
            // The picture is chosen by a double click on the image pane.
            m.picture = m_picture;
            m_platform->dialogs.files.enqueue(m_picture);
            QTest::mouseDClick(w().Image4, Qt::LeftButton);
            m_platform->dialogs.files.clear();
        }
    }

    void edit() {
        m_log << "edit";
        Model& m = m_model;
        if (m.mode == Mode::ReadOnly)
            m.mode = Mode::Editing;
        m.nameRow = true;
        m.dueRows = !(m.adding() ? m.mode == Mode::AddImage : m.onScreen.list == List::Shortcut && m.image);
        // The focus goes to the text, or the name of a picture.
        if (!m.admin)
            m.focus = m.textPane ? Focus::Editor : Focus::Name;
        w().EditButton->click();
    }

    // F2: Edit with the name selected (already editing: the name selected), and a new name typed
    // over it: a new one, another item's, or the same in another case.
    void rename() {
        Model& m = m_model;
        if (m.admin || m.adding() || !m.stored())
            return;
        const QStringList others = m.items(m.onScreen.list).keys();
        const int how = pick(3);
        const QString name = how == 0   ? kNewNames.at(pick(kNewNames.size()))
                             : how == 1 ? others.at(pick(others.size()))
                                        : m.onScreen.name.toUpper();
        m_log << "rename to '" + name + "'";
        if (m.mode == Mode::ReadOnly) {
            m.mode = Mode::Editing;
            m.nameRow = true;
            m.dueRows = !(m.onScreen.list == List::Shortcut && m.image);
        }
        m.focus = Focus::Name;
        m.name = name;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get(), Qt::Key_F2);
        if (QApplication::focusWidget() != w().ShortcutName)
            return fail("F2 did not put the focus in the name field");
        QTest::keyClicks(w().ShortcutName, name);
    }

    void typeText() {
        if (m_model.admin || !m_model.textPane)
            return;
        const QString typed = QString(" w%1").arg(pick(100));
        m_log << "type '" + typed + "'";
        m_model.focus = Focus::Editor;
        if (m_model.mode != Mode::ReadOnly)
            m_model.text += typed;
        QTest::mouseClick(w().CopyText->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(w().CopyText, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w().CopyText, typed);
    }

    // "Insert Fill-in" at the end of the text: the user name at once, or a date through its form.
    // Offered only while the text can be edited. Drawn from a generator of its own, so that each
    // seed runs the other commands as it did before the command came.
    void insertFillIn() {
        if (m_model.admin || !m_model.textPane)
            return;
        const bool date = m_fillInRandom.bounded(2u) == 0;
        const QString written = date ? QStringLiteral("{{date+3d}}") : QStringLiteral("{{user}}");
        m_log << "insert " + written;
        QTest::mouseClick(w().CopyText->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(w().CopyText, Qt::Key_End, Qt::ControlModifier);
        m_model.focus = Focus::Editor;
        Q_EMIT w().PopupMenu1->aboutToShow();
        const bool offered = w().control<QMenu>("InsertFillIn")->isEnabled();
        expect(offered == (m_model.mode != Mode::ReadOnly),
               QString("Insert Fill-in is %1").arg(offered ? "offered while reading" : "not offered while editing"));
        if (!offered)
            return;
        m_model.text += written;
        if (!date) {
            w().control<QAction>("InsertFillInUser")->trigger();
            return;
        }
        w().control<QAction>("InsertFillInDate")->trigger();
        auto* form = qobject_cast<FillInForm*>(QApplication::activeModalWidget());
        if (form == nullptr)
            return fail("the date's form did not come up");
        form->findChild<QSpinBox*>(QStringLiteral("FillInFormOffset"))->setValue(3);
        form->findChild<QPushButton*>(QStringLiteral("FillInFormInsert"))->click();
        // As a window manager does once a dialog has gone (the offscreen platform does not).
        w().activateWindow();
        if (!QTest::qWaitForWindowActive(&w()))
            fail("the window did not become active again after the form");
    }

    // What a copy makes of the fill-ins insertFillIn() writes.
    static QString filledIn(QString text, const QDateTime& now) {
        text.replace(QStringLiteral("{{date+3d}}"),
                     QLocale().toString(now.date().addDays(3), DateTimeText::shortDateFormat()));
        return text.replace(QStringLiteral("{{user}}"), Placement::loggedOnUser());
    }

    void toggleBox() {
        if (m_model.admin || !m_model.dueRows)
            return;
        Model& m = m_model;
        // The date box decides the kind of item, so it is the one ticked most.
        const int box = std::max(0, pick(7) - 2);
        m.focus = Focus::Other;
        switch (box) {
        case 0:
            m_log << "toggle date";
            m.dateChecked = !m.dateChecked;
            QTest::mouseClick(w().Expire->checkBox(), Qt::LeftButton);
            break;
        case 1:
            m_log << "toggle time";
            m.timeChecked = !m.timeChecked;
            QTest::mouseClick(w().ExpTime->checkBox(), Qt::LeftButton);
            break;
        case 2: {
            std::array<bool, 7> ticked{};
            for (bool& day : ticked)
                day = pick(3) == 0;
            const bool ok = coin();
            m_log << QString("toggle Daily/Weekly (%1)").arg(ok ? "OK" : "Cancel");
            const bool opens = !m.boxes.daily;
            if (opens) {
                m.boxes = {true, false, false};
                m.weekdays = ok ? ticked : std::array<bool, 7>{};
                // The main window is active again once the dialog has closed, and loads the lists.
                m.selected = false;
            } else {
                m.boxes.daily = false;
            }
            QTimer::singleShot(0, w().DailyCheck, [ticked, ok] {
                if (auto* dialog = qobject_cast<RecurrenceDialog*>(QApplication::activeModalWidget())) {
                    for (int i = 0; i < 7; ++i)
                        dialog->findChild<QCheckBox*>(DateTimeText::englishWeekdayName(i + 1))
                            ->setChecked(ticked[static_cast<size_t>(i)]);
                    dialog->findChild<QPushButton*>(ok ? "BitBtn1" : "BitBtn2")->click();
                }
            });
            QTest::mouseClick(w().DailyCheck, Qt::LeftButton, {}, QPoint(6, w().DailyCheck->height() / 2));
            if (opens) {
                w().activateWindow();
                if (!QTest::qWaitForWindowActive(m_window.get()))
                    fail("the main window did not become active again");
            }
            break;
        }
        case 3:
        case 4: {
            const bool monthly = box == 3;
            m_log << (monthly ? "toggle Monthly" : "toggle Yearly");
            bool& on = monthly ? m.boxes.monthly : m.boxes.yearly;
            if (on)
                on = false;
            else
                m.boxes = {false, monthly, !monthly};
            QCheckBox* check = monthly ? w().MonthlyCheck : w().YearlyCheck;
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
            break;
        }
        }
        QCoreApplication::processEvents();
    }

    void save() {
        const bool yes = coin();
        m_log << QString("save (a question is answered %1)").arg(yes ? "Yes" : "No");
        Model& m = m_model;
        const QDateTime now = m_platform->clock.now();
        [&] {
            if (!m.editMode())
                return;
            if (m.admin) {
                m.readOnly();
                const QString first = m.firstAfterLoad(List::Shortcut, now);
                if (first.isEmpty())
                    m.clearFields();
                else
                    m.show({List::Shortcut, first}, now);
                return;
            }
            const bool adding = m.adding();
            if (!adding && m.onScreen.list == List::None) {
                m.readOnly();
                return;
            }
            // Add Reminder makes a reminder: a time alone falls due today, or tomorrow once that
            // time has passed; with neither, Save says so and the Add stays.
            QDate date = m.date;
            bool dateChecked = m.dateChecked;
            if (m.mode == Mode::AddReminder && !m.dateChecked) {
                if (!m.timeChecked)
                    return;
                dateChecked = true;
                date = DateTimeText::reached({now.date(), m.time}, DateTimeText::latestReading(now))
                           ? now.date().addDays(1)
                           : now.date();
            }
            const bool reminder = m.dueRows && dateChecked;
            const List target = reminder ? List::Reminder : List::Shortcut;
            // A name typed over in Edit renames the item; a new spelling only is the same key.
            const bool renamed = !adding && m.name != m.onScreen.name;
            const bool respelled = renamed && m.name.compare(m.onScreen.name, Qt::CaseInsensitive) == 0;
            QString key = adding || renamed ? m.name : m.onScreen.name;
            const QString text = m.picture.isEmpty() ? m.text : m.picture;
            const bool moved = !adding && m.onScreen.list != target;
            if (adding || moved || (renamed && !respelled)) {
                if (const auto existing = m.keyOf(target, key)) {
                    m.expectQuestion = true;
                    m_platform->dialogs.answers.enqueue(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
                    if (!yes)
                        return;
                    key = *existing;
                }
            }
            QString value;
            if (!reminder) {
                value = ItemValue::composeShortcut(text);
            } else if (!m.timeChecked) {
                value = ItemValue::composeReminder(text, DateTimeText::dateOnlyForm(date), {});
            } else {
                ItemValue::ReminderFields carried;
                if (!adding && m.onScreen.list == List::Reminder)
                    carried =
                        ItemValue::splitReminder(m.changedOutside ? m.shownValue : m.reminders.value(m.onScreen.name));
                value = ItemValue::composeReminder(text, DateTimeText::pickerForm(date, m.time),
                                                   tagOf(m.boxes, m.weekdays, carried.kind, carried.day, carried.rest));
            }
            // Changed from outside while edited here: that version is kept under a new name.
            const Row edited = m.onScreen;
            const std::optional<QString> outside = m.outsideVersionOfEdit();
            if (respelled && !moved)
                m.items(m.onScreen.list).remove(m.onScreen.name);
            m.items(target)[key] = value;
            if (moved || (renamed && !respelled))
                m.items(m.onScreen.list).remove(m.onScreen.name);
            m.keepOutsideVersion(edited, outside);
            const bool newPicture = !m.picture.isEmpty();
            const bool wasImage = m.image;
            m.readOnly();
            m.onScreen = {target, key};
            m.selected = true;
            m.image = !reminder && (newPicture || (!adding && wasImage));
            m.textPane = !m.image; // a picture shows as the picture, also a new one
            m.name = key;
            m.text = text;
            m.date = date;
            m.dateChecked = dateChecked;
            if (!reminder) {
                m.boxes = {};
                m.weekdays = {};
            }
        }();
        w().SaveButton->click();
    }

    void cancel() {
        m_log << "cancel";
        m_model.cancel(rows(w().Shortcut), rows(w().Reminder), m_platform->clock.now());
        w().CancelButton->click();
    }

    void deleteVia(QAction* entry) {
        // The Delete button, or the Reminder list's "&Delete": a shortcut goes at once, else the
        // menu asks for Delete Series or Delete Occurrence.
        const bool series = coin();
        m_log << QString("delete (%1 if the menu asks)").arg(series ? "Delete Series" : "Delete Occurrence");
        Model& m = m_model;
        const QDateTime now = m_platform->clock.now();
        const std::optional<Row> row = m.stored();
        const bool atOnce = row && row->list == List::Shortcut;
        if (!m.admin && (atOnce || series)) {
            if (row)
                m.removeOnScreen(row->list == List::Shortcut, rows(listOf(row->list)), now);
        } else if (!m.admin && row) {
            m.occurrenceOnScreen(rows(w().Reminder), now);
        }
        if (entry)
            entry->trigger();
        else
            w().DeleteButton->click();
        QCoreApplication::processEvents();
        if (w().PopupMenu6->isVisible()) {
            w().PopupMenu6->hide();
            QCoreApplication::processEvents();
            (series ? w().Delete1 : w().DeleteOccurrence1)->trigger();
        } else if (!atOnce && row && !m.admin) {
            fail("Delete neither deleted the shortcut on screen nor opened its menu");
        }
    }

    // Undo on the line under the lists, while it is offered (its 15 seconds are real time).
    void undoDelete() {
        auto* line = w().control<QLabel>("UndoLine");
        if (!line->isVisible()) {
            m_log << "undo (nothing offered)";
            m_model.lastDeleted.reset();
            return;
        }
        const bool yes = coin();
        m_log << QString("undo the delete (a question is answered %1)").arg(yes ? "Yes" : "No");
        if (m_model.lastDeleted && !m_model.admin &&
            m_model.keyOf(m_model.lastDeleted->row.list, m_model.lastDeleted->row.name))
            m_platform->dialogs.answers.enqueue(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        m_model.undoDelete(yes, m_platform->clock.now());
        Q_EMIT line->linkActivated(QStringLiteral("undo"));
        QCoreApplication::processEvents();
    }

    void adminAndBack() {
        const int back = pick(3);
        m_log << QString("admin, then %1").arg(back == 0 ? "cancel" : back == 1 ? "save" : "edit and save");
        m_model.admin = true;
        m_model.focus = Focus::Other;
        w().AdminButton->click();
        if (back == 0) {
            m_model.cancel(rows(w().Shortcut), rows(w().Reminder), m_platform->clock.now());
            w().CancelButton->click();
            return;
        }
        if (back == 2) {
            if (m_model.mode == Mode::ReadOnly)
                m_model.mode = Mode::Editing;
            w().EditButton->click();
        }
        // Another machine's change may arrive while the admin view is open: its Save merges the
        // lines into the newer file, so the change stays.
        if (coin())
            changeOutside();
        Model& m = m_model;
        const QDateTime now = m_platform->clock.now();
        m.readOnly();
        const QString first = m.firstAfterLoad(List::Shortcut, now);
        if (first.isEmpty())
            m.clearFields();
        else
            m.show({List::Shortcut, first}, now);
        w().SaveButton->click();
    }

    // The due check announces what is due; the user acts on one reminder's pop-up: a Snooze
    // entry, or Done (a one-off asks first, in the pop-up: Delete or Keep). While that reminder is
    // the one being edited the pop-up refuses and says why.
    void actOnAlert() {
        guarded([&] { w().checkDue(); });
        QStringList announced;
        for (const QString& name : rows(w().Reminder))
            if (!m_presenter->alertsOf(name).isEmpty())
                announced << name;
        if (announced.isEmpty()) {
            m_log << "due check (nothing due)";
            return;
        }
        // The reminder being edited, when it is due, often: its pop-up must refuse.
        const Row edited = m_model.onScreen;
        const bool ownEdit =
            m_model.mode == Mode::Editing && edited.list == List::Reminder && announced.contains(edited.name) && coin();
        const QString name = ownEdit ? edited.name : announced.at(pick(announced.size()));
        const int act = pick(5);
        static const char* const kEntries[] = {"snooze15Minutes", "snooze1Hour", "snooze1Day"};
        static const NextOccurrence::Snooze kPeriods[] = {NextOccurrence::Snooze::Minutes15,
                                                          NextOccurrence::Snooze::Hour1, NextOccurrence::Snooze::Day1};
        m_log << QString("alert of '%1': %2")
                     .arg(name, act < 3    ? QString("Snooze ") + kEntries[act]
                                : act == 3 ? QString("Done (Delete if asked)")
                                           : QString("Done (Keep if asked)"));
        Model& m = m_model;
        const QDateTime now = m_platform->clock.now();
        const ItemValue::ReminderFields fields = ItemValue::splitReminder(m.reminders.value(name));
        const bool oneOff = NextOccurrence::isOneOff(fields.kind, fields.day);
        const bool kept = act == 4 && oneOff;
        QString refusal;
        if (kept)
            ; // Keep answers the question: nothing is asked of the window
        else if (m.admin)
            refusal = "copy.ini is open for editing in the main window. Save or cancel it there first.";
        else if (m.mode == Mode::Editing && m.onScreen == Row{List::Reminder, name})
            refusal =
                QString("\"%1\" is being edited in the main window. Save or cancel the edit there first.").arg(name);
        else if (!m.editMode()) {
            // As if the user chose the reminder and then the command.
            m.show({List::Reminder, name}, now);
            if (act < 3)
                m.snoozeOnScreen(NextOccurrence::snoozeUntil(now, kPeriods[act]));
            else
                m.occurrenceOnScreen(rows(w().Reminder), now);
        } else if (act < 3) {
            m.snoozeAside(name, NextOccurrence::snoozeUntil(now, kPeriods[act]));
        } else {
            m.occurrenceAside(name, now);
        }

        DesktopAlertPopup* popup = m_presenter->alertsOf(name).constLast();
        auto* bar = qobject_cast<AlertActionBar*>(popup->actionRow());
        if (bar == nullptr)
            return fail("the pop-up of " + name + " has no buttons");
        if (act < 3) {
            bar->snoozeMenu()->findChild<QAction*>(QLatin1String(kEntries[act]))->trigger();
        } else {
            QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
            expect(bar->confirming() == oneOff,
                   QString("Done %1 before it acted").arg(bar->confirming() ? "asked" : "did not ask"));
            if (bar->confirming())
                QTest::mouseClick(kept ? bar->keepButton() : bar->deleteButton(), Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        if (!refusal.isEmpty()) {
            const QList<DesktopAlertPopup*> left = m_presenter->alertsOf(name);
            expect(!left.isEmpty() && left.constLast()->messageText() == refusal,
                   "the pop-up says '" + (left.isEmpty() ? QString() : left.constLast()->messageText()) +
                       "', expected '" + refusal + "'");
        } else if (!kept) {
            expect(m_presenter->alertsOf(name).isEmpty(), "the pop-up of " + name + " is still open");
        }
        // The next due check makes new pop-ups: these are done with. The offscreen platform
        // activates every window it shows, a pop-up too: the main window is made active again, as
        // the pop-up never takes the focus on a desktop.
        qDeleteAll(m_presenter->openAlerts());
        if (QApplication::activeWindow() != m_window.get()) {
            w().activateWindow();
            if (!soon([this] { return QApplication::activeWindow() == m_window.get(); }))
                fail("the main window did not become active again");
        }
    }

    // As a sync engine replaces a file: a new one renamed over the old.
    bool writeOutside(const QByteArray& bytes) {
        QSaveFile file(copyIni());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }

    // Another program changes one item line of copy.ini (none: removes it) and writes the file.
    bool writeLineOutside(const QString& section, const QString& key, const std::optional<QString>& value) {
        return writeOutside(replacedLine(QString::fromUtf8(readBytes(copyIni())), section, key, value).toUtf8());
    }

    // Another program or machine writes copy.ini: an item line added, changed or removed. The
    // folder watch's check finds it and the window shows the file again.
    void changeOutside() {
        Model& m = m_model;
        // The item being edited, often: its edit stays, and its Save keeps the other version too.
        const bool edited = m.mode == Mode::Editing && m.stored() && coin();
        const List list = edited ? m.onScreen.list : coin() ? List::Shortcut : List::Reminder;
        const QStringList keys = edited ? QStringList{m.onScreen.name} : m.items(list).keys();
        const int op = edited ? 1 : keys.isEmpty() ? 0 : pick(3);
        QString key = op != 0        ? keys.at(pick(keys.size()))
                      : pick(3) == 0 ? kNewNames.at(pick(kNewNames.size()))
                                     : QString("Remote %1").arg(pick(4));
        key = m.keyOf(list, key).value_or(key);
        const QDateTime now = m_platform->clock.now();
        std::optional<QString> value;
        if (op != 2) {
            // Each write its own text, so every write changes the file and the check tells of it.
            const QString text = QString("remote %1").arg(++m_outsideWrites);
            static const QStringList kTags = {"", "Daily~Tuesday~Thursday", "Monthly~", "Yearly~"};
            value =
                list == List::Shortcut
                    ? ItemValue::composeShortcut(text)
                    : ItemValue::composeReminder(text, DateTimeText::defaultForm(now.addSecs(3600LL * (pick(48) - 12))),
                                                 kTags.at(pick(kTags.size())));
        }
        m_log << QString("outside: %1 %2 '%3'%4")
                     .arg(value ? (m.keyOf(list, key) ? "change" : "add") : "remove",
                          list == List::Reminder ? "reminder" : "shortcut", key, value ? " = " + *value : QString());
        m.changeOutside(list, key, value, now);

        if (!writeLineOutside(list == List::Reminder ? "Reminder" : "ShortcutItems", key, value))
            return fail("cannot write copy.ini from outside");
        QSignalSpy changed(m_sync, &FolderSync::changedOutside);
        m_sync->check();
        expect(changed.size() == 1, "the folder check did not tell of the change");
        // The search filters the rows loaded again once the load is over. An open admin view
        // leaves the lists as they are until it closes.
        QCoreApplication::processEvents();
        if (!m.admin)
            checkShownRows();
    }

    // Typing in the search field (Ctrl+F selects what is there), taking a letter off, or Escape.
    void search() {
        Model& m = m_model;
        const int how = m.query.isEmpty() ? 0 : pick(3);
        m.focus = Focus::Other;
        if (how == 0) {
            const QString& query = kQueries.at(pick(kQueries.size()));
            m_log << "search '" + query + "'";
            m.query = query;
            QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
            expect(m_search->hasFocus(), "Ctrl+F did not go to the search field");
            QTest::keyClicks(m_search, query);
        } else if (how == 1) {
            m_log << "search: a letter off";
            m.query.chop(1);
            QTest::mouseClick(m_search, Qt::LeftButton);
            QTest::keyClick(m_search, Qt::Key_End);
            QTest::keyClick(m_search, Qt::Key_Backspace);
        } else {
            m_log << "search: Escape";
            m.query.clear();
            QTest::mouseClick(m_search, Qt::LeftButton);
            QTest::keyClick(m_search, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        expect(m_search->text() == m.query, "the search field holds '" + m_search->text() + "'");
        checkShownRows();
    }

    // Enter or Down in the search field: Enter copies the first match (shown first, unless an edit is
    // in progress, which stays), Down goes into its list and chooses it (leaving an edit).
    void searchKey() {
        Model& m = m_model;
        if (m.query.trimmed().isEmpty() || m.admin)
            return;
        const bool enter = coin();
        m_log << (enter ? "search: Enter" : "search: Down");
        m.focus = Focus::Other;
        QTest::mouseClick(m_search, Qt::LeftButton);
        const QDateTime now = m_platform->clock.now();
        const auto firstMatch = [&]() -> std::optional<Row> {
            for (const List list : {List::Shortcut, List::Reminder})
                if (const QStringList match = m.matchingRows(list, rows(listOf(list))); !match.isEmpty())
                    return Row{list, match.first()};
            return std::nullopt;
        };
        std::optional<Row> match = firstMatch();
        QString copied;
        bool editedPicture = false; // the picture of the item being edited is what Enter copies
        if (match && enter) {
            const QString value = m.items(match->list).value(match->name);
            copied = ItemValue::decodeText(match->list == List::Reminder ? ItemValue::splitReminder(value).text
                                                                         : ItemValue::textField(value));
            if (!m.editMode())
                m.show(*match, now);
            else if (m.onScreen == *match && m.textPane)
                copied = m.text; // the item being edited: what its editor holds
            else if (m.onScreen == *match)
                editedPicture = true;
            copied = filledIn(copied, now);
            QGuiApplication::clipboard()->setText(QStringLiteral("before the Enter"));
        } else if (match) {
            focusList(match->list);
            // Leaving an edit may have changed what matches first (the edited item's row went).
            match = firstMatch();
            if (match && !(m.selected && m.onScreen == *match))
                m.show(*match, now);
        }
        QTest::keyClick(m_search, enter ? Qt::Key_Return : Qt::Key_Down);
        QCoreApplication::processEvents();
        const bool picture =
            match && match->list == List::Shortcut && m.searchedText(List::Shortcut, match->name).isEmpty() &&
            Catalog::namesExistingFile(ItemValue::decodeText(ItemValue::textField(m.shortcuts.value(match->name))));
        // An empty text copies nothing: the clipboard keeps what it held.
        if (match && enter && copied.isEmpty() && !editedPicture)
            copied = QStringLiteral("before the Enter");
        if (editedPicture)
            expect(QGuiApplication::clipboard()->mimeData()->hasImage(), "Enter did not copy the edited picture");
        else if (match && enter && !picture)
            expect(QGuiApplication::clipboard()->text() == copied,
                   "Enter copied '" + QGuiApplication::clipboard()->text() + "', expected '" + copied + "'");
        checkShownRows();
    }

    // What a user does next depends on what is on screen: editing, mostly typing, ticking boxes
    // and saving; reading, mostly choosing rows and starting commands.
    void step() {
        enum Command {
            Choose,
            RightClick,
            Add,
            Edit,
            Type,
            Toggle,
            Save,
            Cancel,
            Delete,
            Admin,
            Alert,
            Outside,
            Search,
            Undo,
            Rename,
            SearchKey
        };
        struct Weighted {
            Command command;
            int reading;
            int editing;
        };
        static constexpr Weighted kWeights[] = {
            {Choose, 5, 1}, {RightClick, 2, 1}, {Add, 2, 1},    {Edit, 3, 1},      {Type, 1, 3},  {Toggle, 0, 5},
            {Save, 1, 4},   {Cancel, 1, 1},     {Delete, 1, 1}, {Admin, 1, 1},     {Alert, 1, 1}, {Outside, 1, 1},
            {Search, 1, 1}, {Undo, 1, 1},       {Rename, 1, 1}, {SearchKey, 1, 1},
        };
        const bool editing = m_model.editMode();
        int total = 0;
        for (const Weighted& w : kWeights)
            total += editing ? w.editing : w.reading;
        int roll = pick(total);
        Command chosen = Choose;
        for (const Weighted& w : kWeights) {
            roll -= editing ? w.editing : w.reading;
            if (roll < 0) {
                chosen = w.command;
                break;
            }
        }
        switch (chosen) {
        case Choose:
            chooseRow();
            break;
        case RightClick:
            rightClickRow();
            break;
        case Add:
            add();
            break;
        case Edit:
            edit();
            break;
        case Type:
            typeText();
            break;
        case Toggle:
            toggleBox();
            break;
        case Save:
            save();
            break;
        case Cancel:
            cancel();
            break;
        case Delete:
            deleteVia(nullptr);
            break;
        case Admin:
            adminAndBack();
            break;
        case Alert:
            actOnAlert();
            break;
        case Outside:
            changeOutside();
            break;
        case Search:
            search();
            break;
        case Undo:
            undoDelete();
            break;
        case Rename:
            rename();
            break;
        case SearchKey:
            searchKey();
            break;
        }
    }

    // ---- After every step ----------------------------------------------------------------------

    // Right after the search filtered: the rows in sight are the model's.
    void checkShownRows() {
        for (const List list : {List::Shortcut, List::Reminder}) {
            const QStringList shown = shownRows(listOf(list));
            const QStringList expected = m_model.shownRows(list, rows(listOf(list)));
            expect(shown == expected, QString("searching '%1', the %2 list shows %3, expected %4")
                                          .arg(m_model.query, list == List::Reminder ? "Reminder" : "Shortcut",
                                               shown.join(", "), expected.join(", ")));
        }
    }

    void check() {
        const IniFile store(copyIni());
        QMap<QString, QString> shortcuts;
        QMap<QString, QString> reminders;
        for (const QString& key : store.sectionKeys("ShortcutItems"))
            shortcuts.insert(key, store.readString("ShortcutItems", key));
        for (const QString& key : store.sectionKeys("Reminder"))
            reminders.insert(key, store.readString("Reminder", key));
        auto describe = [](const QMap<QString, QString>& items) {
            QStringList lines;
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                lines << it.key() + "=" + it.value();
            return lines.join(" | ");
        };
        expect(shortcuts == m_model.shortcuts,
               "[ShortcutItems] holds " + describe(shortcuts) + "\n   expected " + describe(m_model.shortcuts));
        expect(reminders == m_model.reminders,
               "[Reminder] holds " + describe(reminders) + "\n   expected " + describe(m_model.reminders));
        expect(store.readInteger("Shortcut", "Deleted", 0) == m_model.deleted,
               QString("[Shortcut] Deleted is %1, expected %2")
                   .arg(store.readString("Shortcut", "Deleted"))
                   .arg(m_model.deleted));

        // Outside the admin view each list has a row for every stored item, and no other.
        if (!m_model.admin) {
            for (const List list : {List::Shortcut, List::Reminder}) {
                QStringList listed = rows(listOf(list));
                QStringList storedNames = m_model.items(list).keys();
                listed.sort();
                storedNames.sort();
                expect(listed == storedNames, QString("the %1 list has rows %2, expected %3")
                                                  .arg(list == List::Reminder ? "Reminder" : "Shortcut",
                                                       listed.join(", "), storedNames.join(", ")));
            }
        }

        QList<Row> selected;
        for (const List list : {List::Shortcut, List::Reminder})
            if (const QString name = selectedText(listOf(list)); !name.isEmpty())
                selected << Row{list, name};
        auto rowText = [](const Row& row) {
            return QString("%1 '%2'").arg(row.list == List::Reminder ? "reminder" : "shortcut", row.name);
        };
        QStringList selectedText;
        for (const Row& row : selected)
            selectedText << rowText(row);
        // The item on screen removed from outside has no row to select until one of its name is back.
        // Nor while the search hides it.
        if (m_model.selected && m_model.items(m_model.onScreen.list).contains(m_model.onScreen.name) &&
            m_model.shownRows(m_model.onScreen.list, rows(listOf(m_model.onScreen.list)))
                .contains(m_model.onScreen.name))
            expect(selected == QList<Row>{m_model.onScreen},
                   "selected: " + selectedText.join(", ") + "; on screen: " + rowText(m_model.onScreen));
        else
            expect(selected.isEmpty(), "selected: " + selectedText.join(", ") + "; expected no row");
        // While an edit renames it, the name field holds the new name until the Save.
        if (selected.size() == 1 && !(m_model.mode == Mode::Editing && m_model.name != m_model.onScreen.name))
            expect(selected.first().name == w().ShortcutName->text(), "the selected row " + rowText(selected.first()) +
                                                                          " is not on screen ('" +
                                                                          w().ShortcutName->text() + "' is)");

        expect(w().editMode == m_model.editMode(), QString("EditMode is %1").arg(bool(w().editMode)));
        expect(w().addPending == m_model.adding(), QString("AddPending is %1").arg(bool(w().addPending)));
        if (!m_model.admin) {
            expect(!w().Panel3->isHidden(), "the admin view is still shown");
            const QString label = m_model.mode == Mode::ReadOnly ? "Read Only Mode" : "Edit Mode";
            expect(w().Label1->text() == label, "the mode label reads " + w().Label1->text());
            expect(w().ShortcutName->text() == m_model.name,
                   "the name field shows '" + w().ShortcutName->text() + "', expected '" + m_model.name + "'");
            expect(!w().Panel8->isHidden() == m_model.dueRows,
                   QString("the due row is %1").arg(w().Panel8->isHidden() ? "hidden" : "shown"));
            // What Save writes next depends on the due boxes as much as on the text.
            if (m_model.dueRows)
                expect(w().Expire->checkBox()->isChecked() == m_model.dateChecked &&
                           w().ExpTime->checkBox()->isChecked() == m_model.timeChecked,
                       QString("the date and time boxes are %1 and %2")
                           .arg(w().Expire->checkBox()->isChecked() ? "ticked" : "unticked",
                                w().ExpTime->checkBox()->isChecked() ? "ticked" : "unticked"));
            // An edit in progress keeps what the user typed, whatever else went on meanwhile.
            if (m_model.mode != Mode::ReadOnly && m_model.textPane)
                expect(EditorText::text(w().CopyText) == m_model.text,
                       "the editor shows '" + EditorText::text(w().CopyText) + "', expected '" + m_model.text + "'");
        }
        const qsizetype questions = m_platform->dialogs.questions().size();
        expect(questions == (m_model.expectQuestion ? 1 : 0),
               QString("%1 question(s) asked: %2").arg(questions).arg(m_platform->dialogs.questions().join(" / ")));
        expect(m_platform->dialogs.errors().isEmpty(), "error shown: " + m_platform->dialogs.errors().join(" / "));
        m_model.expectQuestion = false;
        m_platform->dialogs.clear();
        m_platform->dialogs.answers.clear();
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        // The folder sync's own state goes to a folder of the test's.
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("SNIPDOCK_STATE_DIR", m_state->path().toUtf8());
        startFixture();
        m_picture = m_dir->filePath("pic.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(m_picture));
    }

    void cleanup() {
        closeWindow();
        endFixture();
        qunsetenv("SNIPDOCK_STATE_DIR");
        m_state.reset();
    }

    // ---- Faults the random runs found, each in its shortest form ---------------------------------

    void openSample() {
        writeBytes(copyIni(), sampleFile().toUtf8());
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        m_failure.clear();
        openSequenceWindow();
        QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
    }

    // The item on screen is removed by another machine; the user edits and saves it, which writes it
    // back: its row must come back too.
    void anItemRemovedOutsideThenSavedIsListedAgain() {
        openSample();
        select(w().Shortcut, "beta");
        QVERIFY(writeLineOutside("ShortcutItems", "beta", std::nullopt));
        m_sync->check();
        QVERIFY(!rows(w().Shortcut).contains("beta"));
        w().EditButton->click();
        EditorText::setText(w().CopyText, "Second, kept");
        w().SaveButton->click();
        QCOMPARE(IniFile(copyIni()).readString("ShortcutItems", "beta"), QStringLiteral("Second, kept~~"));
        QVERIFY(rows(w().Shortcut).contains("beta"));
        QCOMPARE(selectedText(w().Shortcut), QStringLiteral("beta"));
    }

    // The same for a reminder snoozed from its list's menu: the snooze writes it back.
    void aReminderRemovedOutsideThenSnoozedIsListedAgain() {
        openSample();
        select(w().Reminder, "Birthday");
        QVERIFY(writeLineOutside("Reminder", "Birthday", std::nullopt));
        m_sync->check();
        QVERIFY(!rows(w().Reminder).contains("Birthday"));
        w().N15Minutes1->trigger();
        QCOMPARE(IniFile(copyIni()).readString("Reminder", "Birthday"),
                 QStringLiteral("Cake~3/2/2026 9:15:00 AM~Yearly~~"));
        QVERIFY(rows(w().Reminder).contains("Birthday"));
        QCOMPARE(selectedText(w().Reminder), QStringLiteral("Birthday"));
    }

    // After Delete Occurrence the reminder stays on screen with no row selected; another machine
    // changes it, and a snooze must put off that version, not write back the one shown before.
    void aReminderChangedOutsideAfterDeleteOccurrenceIsSnoozedAsTheFileHoldsIt() {
        openSample();
        select(w().Reminder, "Weekly");
        w().DeleteButton->click();
        QCoreApplication::processEvents();
        QVERIFY(w().PopupMenu6->isVisible());
        w().PopupMenu6->hide();
        w().DeleteOccurrence1->trigger();
        QCOMPARE(selectedText(w().Reminder), QString());
        QVERIFY(writeLineOutside("Reminder", "Weekly", QStringLiteral("Swim~3/7/2026 8:00:00 AM~Monthly~~")));
        m_sync->check();
        QCOMPARE(EditorText::text(w().CopyText), QStringLiteral("Swim"));
        QVERIFY(w().MonthlyCheck->isChecked());
        QCOMPARE(selectedText(w().Reminder), QString());
        w().N1Day1->trigger();
        QCOMPARE(IniFile(copyIni()).readString("Reminder", "Weekly"),
                 QStringLiteral("Swim~3/3/2026 9:00:00 AM~Monthly~~"));
    }

    // A shortcut given a date and no time, changed on another machine while edited: its Save keeps
    // the other version under a new name and leaves the screen as any Save does, the time unticked,
    // so saving again writes the same date-only due.
    void anEditSavedOverAnOutsideChangeStaysAsSaved() {
        openSample();
        select(w().Shortcut, "Alpha");
        w().EditButton->click();
        QTest::mouseClick(w().Expire->checkBox(), Qt::LeftButton);
        QVERIFY(w().Expire->checkBox()->isChecked());
        QVERIFY(!w().ExpTime->checkBox()->isChecked());
        QVERIFY(writeLineOutside("ShortcutItems", "Alpha", QStringLiteral("remote~~")));
        m_sync->check();
        w().SaveButton->click();
        const IniFile saved(copyIni());
        QCOMPARE(saved.readString("Reminder", "Alpha"), QStringLiteral("First~3/2/2026 00:00~"));
        QCOMPARE(saved.readString("ShortcutItems", "Alpha (2)"), QStringLiteral("remote~~"));
        QVERIFY(w().Expire->checkBox()->isChecked());
        QVERIFY(!w().ExpTime->checkBox()->isChecked());
        w().EditButton->click();
        w().SaveButton->click();
        QCOMPARE(IniFile(copyIni()).readString("Reminder", "Alpha"), QStringLiteral("First~3/2/2026 00:00~"));
    }

    // A reminder being edited is changed on another machine; a Snooze or Delete Occurrence from its
    // list's menu writes the edit with its new due, and keeps the other version too, as Save does.
    void aCommandThatWritesAnEditKeepsTheOutsideVersion_data() {
        QTest::addColumn<bool>("snooze");
        QTest::addColumn<QString>("written");
        QTest::newRow("snooze 1 day") << true << "Gym, edited~3/3/2026 9:00:00 AM~Daily~Monday~Friday~";
        // Delete Occurrence moves on from the schedule the file holds now, the other machine's.
        QTest::newRow("delete occurrence") << false << "Gym, edited~4/7/2026 8:00:00 AM~Monthly~~";
    }

    void aCommandThatWritesAnEditKeepsTheOutsideVersion() {
        QFETCH(bool, snooze);
        QFETCH(QString, written);
        openSample();
        select(w().Reminder, "Weekly");
        w().EditButton->click();
        EditorText::setText(w().CopyText, "Gym, edited");
        const QString outside = QStringLiteral("Swim~3/7/2026 8:00:00 AM~Monthly~~");
        QVERIFY(writeLineOutside("Reminder", "Weekly", outside));
        m_sync->check();
        if (snooze)
            w().N1Day1->trigger();
        else
            w().DeleteOccurrence1->trigger();
        const IniFile file(copyIni());
        QCOMPARE(file.readString("Reminder", "Weekly"), written);
        QCOMPARE(file.readString("Reminder", "Weekly (2)"), outside);
        QVERIFY(rows(w().Reminder).contains("Weekly (2)"));
    }

    // Another machine takes back what this one just added, leaving the file exactly as this window
    // wrote it before the Add: that is a change from outside all the same.
    void aFileBackAsThisWindowWroteItEarlierIsShown() {
        openSample();
        select(w().Shortcut, "Alpha");
        w().EditButton->click();
        EditorText::setText(w().CopyText, "First, edited");
        w().SaveButton->click();
        const QByteArray beforeAdd = readBytes(copyIni());
        w().ext1->trigger();
        QTest::mouseClick(w().ShortcutName, Qt::LeftButton);
        QTest::keyClicks(w().ShortcutName, "Memo");
        EditorText::setText(w().CopyText, "note");
        w().SaveButton->click();
        QVERIFY(rows(w().Shortcut).contains("Memo"));

        QVERIFY(writeOutside(beforeAdd));
        QSignalSpy changed(m_sync, &FolderSync::changedOutside);
        m_sync->check();
        QCOMPARE(changed.size(), 1);
        QVERIFY(!rows(w().Shortcut).contains("Memo"));
    }

    // Cancel brings back the item the Add started from; a search that hid its row meanwhile keeps
    // it hidden (a row in sight is a match), and the row is selected again once the search shows it.
    void cancellingAnAddShowsTheItemsRowOnceTheSearchDoes() {
        openSample();
        select(w().Shortcut, "beta");
        w().ext1->trigger();
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(m_search, "w1");
        w().CancelButton->click();
        QCoreApplication::processEvents();
        QCOMPARE(w().ShortcutName->text(), QStringLiteral("beta"));
        QVERIFY(!shownRows(w().Shortcut).contains("beta"));
        QCOMPARE(selectedText(w().Shortcut), QString());
        QTest::keyClick(m_search, Qt::Key_Escape);
        QCOMPARE(selectedText(w().Shortcut), QStringLiteral("beta"));
    }

    // A click into a list leaves an Add and shows the item the Add began from, selecting its row;
    // that must not scroll the list before the click chooses the row under the pointer.
    void aClickThatLeavesAnAddChoosesTheRowUnderThePointer() {
        QString file = sampleFile();
        QString more;
        for (int n = 1; n <= 30; ++n)
            more += QString("Note %1=text~~\r\n").arg(n, 2, 10, QLatin1Char('0'));
        file.replace("[Reminder]", more + "[Reminder]");
        writeBytes(copyIni(), file.toUtf8());
        m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        openSequenceWindow();
        const QStringList names = rows(w().Shortcut);
        select(w().Shortcut, names.constLast());
        QVERIFY(w().Shortcut->verticalScrollBar()->value() > 0);
        w().ext1->trigger();
        QTest::mouseClick(w().ShortcutName, Qt::LeftButton);
        QTest::keyClicks(w().ShortcutName, "Memo");
        w().Shortcut->verticalScrollBar()->setValue(0);
        QTest::mouseClick(w().Shortcut->viewport(), Qt::LeftButton, {},
                          w().Shortcut->visualRect(w().Shortcut->model()->index(0, 0)).center());
        QCOMPARE(selectedText(w().Shortcut), names.constFirst());
        QCOMPARE(w().ShortcutName->text(), names.constFirst());
    }

    void randomSequencesKeepTheFileAndTheScreenInStep() {
        const int firstSeed = envNumber("SNIPDOCK_SEQUENCE_SEED", 1);
        const int runs = envNumber("SNIPDOCK_SEQUENCE_RUNS", 25);
        const int steps = envNumber("SNIPDOCK_SEQUENCE_STEPS", 100);
        for (int seed = firstSeed; seed < firstSeed + runs; ++seed) {
            closeWindow();
            m_failure.clear();
            m_outsideWrites = 0;
            writeBytes(copyIni(), sampleFile().toUtf8());
            m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
            m_platform->dialogs.clear();
            openSequenceWindow();
            loadModel();
            m_random.seed(static_cast<quint32>(seed));
            m_fillInRandom.seed(static_cast<quint32>(seed) ^ 0x5eedf111u);
            m_log.clear();
            for (int i = 0; i < steps && m_failure.isEmpty(); ++i) {
                m_platform->clock.advanceSecs(qint64{60} * pick(90));
                step();
                check();
                if (m_failure.isEmpty() && m_fillInRandom.bounded(10u) == 0) {
                    insertFillIn();
                    check();
                }
            }
            if (!m_failure.isEmpty()) {
                QStringList numbered;
                for (int i = 0; i < m_log.size(); ++i)
                    numbered << QString("%1. %2").arg(i + 1).arg(m_log.at(i));
                QFAIL(qPrintable(QString("seed %1, after step %2: %3\nsteps:\n  %4")
                                     .arg(seed)
                                     .arg(m_log.size())
                                     .arg(m_failure, numbered.join("\n  "))));
            }
        }
    }
};

QTEST_MAIN(SequenceTests)
#include "tst_sequences.moc"
