// The recurrence pattern dialog: its layout and tab order, how each way of closing it leaves the
// weekday ticks and the caption, and where it shows.

#include "app/RecurrenceDialog.h"
#include "platform/Scripted.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A stand-in for the main window: the dialog is centred on it and repeats the tick of its
// "Daily/Weekly" box.
struct OwnerWindow {
    // The check box is a child of window, so window deletes it and daily must not be used after
    // the owner is gone. The fixed geometry gives the centring test a known frame to measure
    // against.
    explicit OwnerWindow(bool dailyChecked) {
        window.setGeometry(200, 150, 905, 630);
        daily = new QCheckBox(QStringLiteral("Daily/Weekly"), &window);
        daily->setChecked(dailyChecked);
        window.show();
    }
    QWidget window;
    QCheckBox* daily = nullptr;
};

// What the dialog showed when its event loop began, before the test's own steps. It has to be
// taken then, because closing the dialog takes the suffix off the caption again and Cancel clears
// the ticks.
struct Seen {
    QString caption;
    bool dailyBox = false;
    std::array<bool, 7> weekdays{};
    QRect geometry;
};

// Runs the dialog as a real modal dialog; `act` runs inside its event loop. A dialog left open
// is closed after a few seconds, so a broken step fails instead of hanging.
int runModal(RecurrenceDialog& dialog, Seen& seen, const std::function<void()>& act) {
    // A zero timer fires only once exec() below has started the event loop, so the snapshot is of
    // the open dialog. Capturing by reference is fine because exec() blocks until the dialog
    // closes.
    QTimer::singleShot(0, &dialog, [&] {
        seen.caption = dialog.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title();
        seen.dailyBox = dialog.findChild<QCheckBox*>(QStringLiteral("DailyCheck"))->isChecked();
        seen.weekdays = dialog.weekdaysChecked();
        seen.geometry = dialog.geometry();
        act();
    });
    QTimer safety;
    safety.setSingleShot(true);
    // The result -1 is neither Accepted (1) nor Rejected (0), so a test that compares the result
    // fails on a timeout. The timer is local, so it cannot fire into a later run of the same
    // dialog.
    QObject::connect(&safety, &QTimer::timeout, &dialog, [&dialog] { dialog.done(-1); });
    safety.start(5000);
    return dialog.exec();
}

// Clicks at the left end of the box, halfway down, where the indicator is: (8, 13) for a box 26
// pixels high. A click toggles, so a second call for the same day would clear it.
void tick(RecurrenceDialog& dialog, const char* name) {
    auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

QString title(const RecurrenceDialog& dialog) {
    return dialog.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title();
}

// Indexed as weekdaysChecked() is, Monday first: 0 is Monday and 4 is Friday.
constexpr std::array<bool, 7> MondayFriday = {true, false, false, false, true, false, false};
constexpr std::array<bool, 7> NoDay = {};

} // namespace

// Checks the dialog as built, without showing it, for layout and tab order, and as a running modal
// dialog for the rest. The modal tests go through runModal(), which records the opening state in
// Seen, performs the clicks and returns the result of exec(). The dialog outlives its closing, so
// its ticks and caption can then be compared with what was seen while it was open.
class RecurrenceDialogTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dialogLayout();
    void dialogTabOrder();
    void dialogOkKeepsTicksAndResetsCaption();
    void dialogCancelClearsTicks();
    void dialogClosedByTitleBarKeepsTicks();
    void dialogWithoutMainDailyCheckShowsNoSuffix();
    void dialogIsCentredOnTheMainWindow();

private:
    ScopedPlatform m_platform;
};

void RecurrenceDialogTests::initTestCase() {
    m_platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 50, 10)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void RecurrenceDialogTests::dialogLayout() {
    RecurrenceDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Recurrence Properties"));
    QCOMPARE(dialog.size(), QSize(573, 264));
    QCOMPARE(dialog.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(dialog.font().pixelSize(), 11);

    // Geometry is relative to the named parent, not to the dialog: Monday at (32, 16) in
    // WeeklyPanel, itself at (16, 86), lies at (48, 102) in GroupBox1.
    struct Control {
        const char* name;
        const char* parent;
        QRect geometry;
        QString caption;
        int pixelSize;
    };
    const QList<Control> controls = {
        {"GroupBox1", "Recurrence", {8, 8, 557, 193}, "Recurrence Pattern", 19},
        {"DailyCheck", "GroupBox1", {205, 32, 143, 28}, "Daily/Weekly", 19},
        {"JvxSplitter1", "GroupBox1", {16, 75, 529, 5}, {}, 19},
        {"WeeklyPanel", "GroupBox1", {16, 86, 529, 96}, {}, 19},
        {"Monday", "WeeklyPanel", {32, 16, 135, 26}, "Monday", 19},
        {"Tuesday", "WeeklyPanel", {149, 16, 135, 26}, "Tuesday", 19},
        {"Wednesday", "WeeklyPanel", {266, 16, 135, 26}, "Wednesday", 19},
        {"Thursday", "WeeklyPanel", {400, 16, 125, 26}, "Thursday", 19},
        {"Friday", "WeeklyPanel", {32, 48, 135, 26}, "Friday", 19},
        {"Saturday", "WeeklyPanel", {149, 48, 135, 26}, "Saturday", 19},
        {"Sunday", "WeeklyPanel", {266, 48, 135, 26}, "Sunday", 19},
        {"BitBtn1", "Recurrence", {177, 224, 96, 32}, " OK", 11},
        {"BitBtn2", "Recurrence", {281, 224, 96, 32}, "Cancel", 11},
    };
    for (const Control& c : controls) {
        const QString name = QString::fromLatin1(c.name);
        auto* widget = dialog.findChild<QWidget*>(name);
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        QCOMPARE(widget->geometry(), c.geometry);
        QCOMPARE(widget->font().pixelSize(), c.pixelSize);
        // Check boxes and push buttons both arrive here. JvxSplitter1 and WeeklyPanel match
        // neither branch, so their empty captions are not compared.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), c.caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), c.caption);
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            QVERIFY2(!box->isChecked(), c.name);
    }
    QVERIFY(qobject_cast<QPushButton*>(dialog.findChild<QWidget*>(QStringLiteral("BitBtn1")))->isDefault());
    // Each box stands for its day, Monday first.
    const QStringList days = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // One box is ticked at a time and cleared at the end of the pass, so a swapped pair shows up:
    // for i = 4 only Friday's entry may be true.
    for (int i = 0; i < 7; ++i) {
        auto* box = dialog.findChild<QCheckBox*>(days.at(i));
        box->setChecked(true);
        std::array<bool, 7> only{};
        only.at(static_cast<std::size_t>(i)) = true;
        QCOMPARE(dialog.weekdaysChecked(), only);
        box->setChecked(false);
    }
}

void RecurrenceDialogTests::dialogTabOrder() {
    RecurrenceDialog dialog;
    QWidget* start = dialog.findChild<QWidget*>(QStringLiteral("DailyCheck"));
    QStringList order;
    QWidget* w = start;
    // The focus chain is a ring that also holds widgets Tab does not stop at, which the policy
    // test leaves out. The walk ends back at the start, or at 20 names if the chain never returns
    // there.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != start && order.size() < 20);
    QCOMPARE(order, (QStringList{"DailyCheck", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                                 "Sunday", "BitBtn1", "BitBtn2"}));
}

void RecurrenceDialogTests::dialogOkKeepsTicksAndResetsCaption() {
    OwnerWindow main(true);
    RecurrenceDialog dialog(&main.window, main.daily);
    Seen seen;
    const int result = runModal(dialog, seen, [&] {
        tick(dialog, "Monday");
        tick(dialog, "Friday");
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(seen.caption, QStringLiteral("Recurrence Pattern  [Daily / Weekly]"));
    QVERIFY(seen.dailyBox);
    // The snapshot precedes the two clicks, so no day is ticked in it yet.
    QCOMPARE(seen.weekdays, NoDay);
    QVERIFY(dialog.isHidden());
    // The suffix goes on closing. If it stayed, the next opening would add it a second time.
    QCOMPARE(title(dialog), QStringLiteral("Recurrence Pattern"));
    QCOMPARE(dialog.weekdaysChecked(), MondayFriday);

    // Shown again, the caption gains the suffix once, and the ticks are still there.
    const int again = runModal(dialog, seen, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    QCOMPARE(again, int(QDialog::Accepted));
    QCOMPARE(seen.caption, QStringLiteral("Recurrence Pattern  [Daily / Weekly]"));
    // Nothing was ticked in this second run, so these days can only come from the first one.
    QCOMPARE(seen.weekdays, MondayFriday);
    QCOMPARE(title(dialog), QStringLiteral("Recurrence Pattern"));
}

void RecurrenceDialogTests::dialogCancelClearsTicks() {
    OwnerWindow main(true);
    RecurrenceDialog dialog(&main.window, main.daily);
    Seen seen;
    const int result = runModal(dialog, seen, [&] {
        tick(dialog, "Tuesday");
        tick(dialog, "Sunday");
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dialog.weekdaysChecked(), NoDay);
    QCOMPARE(title(dialog), QStringLiteral("Recurrence Pattern"));
    // Cancel clears the dialog's own weekdays but leaves the main window's box alone.
    QVERIFY(main.daily->isChecked());
}

void RecurrenceDialogTests::dialogClosedByTitleBarKeepsTicks() {
    OwnerWindow main(true);
    // The title bar's close button and Escape both close without clearing, as " OK" does.
    const QList<std::pair<const char*, std::function<void(RecurrenceDialog&)>>> ways = {
        {"title bar", [](RecurrenceDialog& d) { d.close(); }},
        {"Escape", [](RecurrenceDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }},
    };
    for (const auto& [way, closeIt] : ways) {
        // A new dialog for each way, so that ticks kept from the first cannot make the second
        // pass.
        RecurrenceDialog dialog(&main.window, main.daily);
        Seen seen;
        // Captured by an alias: clang before 16 cannot capture a structured binding itself.
        const int result = runModal(dialog, seen, [&, &closeDialog = closeIt] {
            tick(dialog, "Monday");
            tick(dialog, "Friday");
            closeDialog(dialog);
        });
        // Both ways return Rejected, just as Cancel does, so a caller cannot tell them apart by
        // the result; only the kept ticks differ.
        QVERIFY2(result == QDialog::Rejected, way);
        QVERIFY2(dialog.isHidden(), way);
        QVERIFY2(dialog.weekdaysChecked() == MondayFriday, way);
        QVERIFY2(title(dialog) == QStringLiteral("Recurrence Pattern"), way);
    }
}

void RecurrenceDialogTests::dialogWithoutMainDailyCheckShowsNoSuffix() {
    OwnerWindow main(false);
    // Two cases give no suffix: a main box that is present but not ticked, and no owner and no box
    // at all. Each must also leave the dialog's own box unticked.
    for (QWidget* owner : {&main.window, static_cast<QWidget*>(nullptr)}) {
        RecurrenceDialog dialog(owner, owner != nullptr ? main.daily : nullptr);
        Seen seen;
        runModal(dialog, seen, [&] { dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
        QCOMPARE(seen.caption, QStringLiteral("Recurrence Pattern"));
        QVERIFY(!seen.dailyBox);
    }
}

void RecurrenceDialogTests::dialogIsCentredOnTheMainWindow() {
    OwnerWindow main(true);
    RecurrenceDialog dialog(&main.window, main.daily);
    Seen seen;
    runModal(dialog, seen, [&] { dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
    QCOMPARE(seen.geometry.size(), QSize(573, 264));
    // The owner at (200, 150), 905 by 630, has its centre at (652, 464), and so has a 573 by 264
    // dialog placed at (366, 333). One pixel in all is allowed for integer rounding.
    const QPoint offset = seen.geometry.center() - main.window.geometry().center();
    QVERIFY2(offset.manhattanLength() <= 1, qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
    QVERIFY(!main.window.findChild<QCheckBox*>(QStringLiteral("Monday"))); // not a child of the main window
}

// The macro supplies main() with a QApplication, which widgets need. The .moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(RecurrenceDialogTests)
#include "tst_recurrencedialog.moc"
