// Random sequences of what a user does in the main window (choosing and right-clicking rows,
// Add, Edit, typing, the date and recurrence boxes, Save, Cancel, Snooze, the delete commands,
// the admin view and back), run through the real window against a plain model of the items.
// After every step copy.ini holds exactly the model's items and the selected row is the item on
// screen.
//
// SNIPDOCK_SEQUENCE_SEED (first seed, default 1), SNIPDOCK_SEQUENCE_RUNS (default 10) and
// SNIPDOCK_SEQUENCE_STEPS (steps per run, default 80) size the run; a failure prints its seed and
// every step up to it, so `SNIPDOCK_SEQUENCE_SEED=<seed> SNIPDOCK_SEQUENCE_RUNS=1` repeats it.

#include "MainWindowTestAccess.h"
#include "SequenceModel.h"
#include "WindowTestSupport.h"
#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/RecurrenceDialog.h"
#include "editor/Catalog.h"
#include "platform/Scripted.h"
#include "reminders/NextOccurrence.h"
#include "store/DateTimeText.h"
#include "store/IniFile.h"
#include "store/ItemValue.h"
#include "texttools/EditorText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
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
    std::unique_ptr<MainWindowTestAccess> m_window;
    Model m_model;
    QRandomGenerator m_random;
    QStringList m_log;
    QString m_failure;

    MainWindowTestAccess& w() { return *m_window; }
    int pick(int count) { return static_cast<int>(m_random.bounded(static_cast<quint32>(count))); }
    bool coin() { return pick(2) == 0; }

    QString sampleFile() const {
        return QStringLiteral("[User]\r\nUsername=someone\r\n"
                              "[Placement]\r\nTop=100\r\nLeft=50\r\nWidth=1000\r\nHeight=700\r\nMemo_Visible=True\r\n"
                              "[ShortcutItems]\r\nAlpha=First~~\r\nbeta=Second~~\r\nTea=Cup of tea~~\r\n"
                              "Picture=%1~~\r\n"
                              "[Reminder]\r\n"
                              "Once=Soon~3/5/2026 9:00:00 AM~\r\n"
                              "Weekly=Gym~3/2/2026 7:00:00 AM~Daily~Monday~Friday~\r\n"
                              "Rent=Pay~1/31/2026 9:00:00 AM~Monthly~~\r\n"
                              "Birthday=Cake~3/10/2026 00:00~Yearly~~\r\n"
                              "Tea=Brew~3/3/2026 4:00:00 PM~\r\n")
            .arg(m_picture);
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
        const auto found = box->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            return fail("no row " + name);
        box->scrollToItem(found.first());
        QTest::mouseClick(box->viewport(), button, {}, box->visualItemRect(found.first()).center());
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
        const QStringList names = rows(listOf(list));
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
        const QDateTime now = m_platform->clock.now();
        if (const auto row = m_model.stored(); row && row->list == List::Reminder) {
            const QDateTime until = NextOccurrence::snoozeUntil(now, period);
            m_model.reminders[row->name] = m_model.rewritten(DateTimeText::defaultForm(until), {}, {}, false);
            m_model.readOnly();
            m_model.selected = true;
            m_model.date = until.date();
            m_model.time = until.time();
            m_model.dateChecked = true;
            m_model.timeChecked = true;
        }
        action->trigger();
    }

    void add() {
        const int kind = pick(3);
        const QString name = kNewNames.at(pick(kNewNames.size()));
        const QDateTime now = m_platform->clock.now();
        m_log << QString("add %1 '%2'").arg(kind == 0 ? "text" : kind == 1 ? "image" : "reminder", name);
        Model& m = m_model;
        m.beforeAdd = m.adding() ? m.beforeAdd : m.onScreen;
        m.mode = kind == 0 ? Mode::AddText : kind == 1 ? Mode::AddImage : Mode::AddReminder;
        m.admin = false;
        m.onScreen = {};
        m.image = false;
        m.selected = false;
        m.picture.clear();
        m.nameRow = true;
        m.dueRows = kind == 2;
        m.textPane = kind != 1;
        m.name = name;
        m.text = ItemEditor::PlaceholderText;
        m.date = now.date();
        m.time = now.time();
        m.dateChecked = false;
        m.timeChecked = false;
        m.boxes = {};
        m.weekdays = {};
        m.focus = Focus::Name;
        (kind == 0 ? w().ext1 : kind == 1 ? w().Image5 : w().Reminder1)->trigger();
        QTest::mouseClick(w().ShortcutName, Qt::LeftButton);
        QTest::keyClicks(w().ShortcutName, name);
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
        w().EditButton->click();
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
            const bool reminder = m.dueRows && m.dateChecked;
            const List target = reminder ? List::Reminder : List::Shortcut;
            QString key = adding ? m.name : m.onScreen.name;
            const QString text = m.picture.isEmpty() ? m.text : m.picture;
            const bool moved = !adding && m.onScreen.list != target;
            if (adding || moved) {
                if (const auto existing = m.keyOf(target, key)) {
                    m.expectQuestion = true;
                    m_platform->dialogs.answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
                    if (!yes)
                        return;
                    key = *existing;
                }
            }
            QString value;
            if (!reminder) {
                value = ItemValue::composeShortcut(text);
            } else if (!m.timeChecked) {
                value = ItemValue::composeReminder(text, DateTimeText::dateOnlyForm(m.date), {});
            } else {
                ItemValue::ReminderFields carried;
                if (!adding && m.onScreen.list == List::Reminder)
                    carried = ItemValue::splitReminder(m.reminders.value(m.onScreen.name));
                value = ItemValue::composeReminder(text, DateTimeText::pickerForm(m.date, m.time),
                                                   tagOf(m.boxes, m.weekdays, carried.kind, carried.day, carried.rest));
            }
            m.items(target)[key] = value;
            if (moved)
                m.items(m.onScreen.list).remove(m.onScreen.name);
            const bool newPicture = !m.picture.isEmpty();
            const bool wasImage = m.image;
            m.readOnly();
            m.onScreen = {target, key};
            m.selected = true;
            m.image = !reminder && (newPicture || (!adding && wasImage));
            m.textPane = !(m.image && !newPicture);
            m.name = key;
            m.text = text;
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
            const ItemValue::ReminderFields fields = ItemValue::splitReminder(m.reminders.value(row->name));
            const NextOccurrence::Step step = NextOccurrence::next(fields.kind, fields.due, fields.day, fields.rest);
            switch (step.action) {
            case NextOccurrence::Action::Delete:
                m.removeOnScreen(false, rows(listOf(row->list)), now);
                break;
            case NextOccurrence::Action::Reschedule:
                m.reminders[row->name] = m.rewritten(step.pendingDue, step.day, step.rest, true);
                m.readOnly();
                m.selected = false;
                m.date = step.due.date();
                m.time = step.due.time();
                m.dateChecked = true;
                m.timeChecked = true;
                break;
            case NextOccurrence::Action::Keep:
                break;
            }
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

    // What a user does next depends on what is on screen: editing, mostly typing, ticking boxes
    // and saving; reading, mostly choosing rows and starting commands.
    void step() {
        enum Command { Choose, RightClick, Add, Edit, Type, Toggle, Save, Cancel, Delete, Admin };
        struct Weighted {
            Command command;
            int reading;
            int editing;
        };
        static constexpr Weighted kWeights[] = {
            {Choose, 5, 1}, {RightClick, 2, 1}, {Add, 2, 1},    {Edit, 3, 1},   {Type, 1, 3},
            {Toggle, 0, 5}, {Save, 1, 4},       {Cancel, 1, 1}, {Delete, 1, 1}, {Admin, 1, 1},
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
        }
    }

    // ---- After every step ----------------------------------------------------------------------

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

        QList<Row> selected;
        for (const QListWidgetItem* item : w().Shortcut->selectedItems())
            selected << Row{List::Shortcut, item->text()};
        for (const QListWidgetItem* item : w().Reminder->selectedItems())
            selected << Row{List::Reminder, item->text()};
        auto rowText = [](const Row& row) {
            return QString("%1 '%2'").arg(row.list == List::Reminder ? "reminder" : "shortcut", row.name);
        };
        QStringList selectedText;
        for (const Row& row : selected)
            selectedText << rowText(row);
        if (m_model.selected)
            expect(selected == QList<Row>{m_model.onScreen},
                   "selected: " + selectedText.join(", ") + "; on screen: " + rowText(m_model.onScreen));
        else
            expect(selected.isEmpty(), "selected: " + selectedText.join(", ") + "; expected no row");
        if (selected.size() == 1)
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
        }
        const int questions = m_platform->dialogs.questions().size();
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
        startFixture();
        m_picture = m_dir->filePath("pic.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(m_picture));
    }

    void cleanup() {
        m_window.reset();
        endFixture();
    }

    void randomSequencesKeepTheFileAndTheScreenInStep() {
        const int firstSeed = envNumber("SNIPDOCK_SEQUENCE_SEED", 1);
        const int runs = envNumber("SNIPDOCK_SEQUENCE_RUNS", 10);
        const int steps = envNumber("SNIPDOCK_SEQUENCE_STEPS", 80);
        for (int seed = firstSeed; seed < firstSeed + runs; ++seed) {
            m_window.reset();
            writeBytes(copyIni(), sampleFile().toUtf8());
            m_platform->clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
            m_platform->dialogs.clear();
            m_window = openWindow();
            w().Timer1->stop();
            loadModel();
            m_random.seed(static_cast<quint32>(seed));
            m_log.clear();
            m_failure.clear();
            for (int i = 0; i < steps && m_failure.isEmpty(); ++i) {
                m_platform->clock.advanceSecs(60 * pick(90));
                step();
                check();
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
