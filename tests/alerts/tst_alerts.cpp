// The alert presenter and its pop-ups, offscreen, with the seams scripted.
#include "alerts/AlertPresenter.h"
#include "alerts/AlertSettingsForm.h"
#include "alerts/AlertStack.h"
#include "alerts/DesktopAlertPopup.h"
#include "alerts/PlatformChoice.h"
#include "platform/CanberraSound.h"
#include "platform/Scripted.h"
#include "store/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The section's header line, brackets included, as it stands in Settings.ini. The round-trip test
// compares it with the first line of the file.
const QString Section = QStringLiteral("[JvDesktopAlertDemoFrm]");

// Looks through all descendants and ends the whole run when the name or the type does not match.
// Callers can therefore use the result without a null check, but a renamed control stops every
// remaining test, not just one.
template <typename T> T* control(const QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// The presenter's title once it has counted alerts. Before the first one the title is plain
// "DesktopAlert", so caption(0) is right only after an alert has come and gone.
QString caption(int count) {
    return QStringLiteral("JvDesktopAlert Demo: showing %1 alerts").arg(count);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller. Without the Text flag, "\r\n" comes back unchanged, which the byte
// comparisons rely on.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here marks the test as failed but returns only from this helper; the calling test
// carries on with whatever is on disk. The bytes go out untranslated, so a test decides its own
// line ends.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The size a pop-up takes when the width and height settings are 0 or cannot be read as numbers.
QSize standardSize() {
    return QSize(329, 76);
}

// The order of the members matters. The scripted platform and the folder exist before the
// presenter is built from them, and as members are destroyed in reverse, both are still there
// while the presenter shuts down.
struct Fixture {
    Fixture()
        : presenter(dir.path()) {}
    ScopedPlatform platform;
    QTemporaryDir dir;
    AlertPresenter presenter;

    void preview() { control<QPushButton>(presenter, "btnPreview")->click(); }
    QString settingsPath() const { return dir.filePath(QStringLiteral("Settings.ini")); }
};

// A pop-up on its own, fast, for the timing tests.
DesktopAlertPopup* quickPopup(AlertStyle style, int steps, int displayTime) {
    // Nobody deletes this pop-up: it frees itself once it has been executed and has closed. With
    // start interval 0 it reaches the Showing phase inside execute(), so tests that want to watch
    // the opening set a longer interval first.
    auto* popup = new DesktopAlertPopup;
    popup->setHeaderText(QStringLiteral("Header"));
    popup->setMessageText(QStringLiteral("Message"));
    popup->setStyle(style);
    popup->setStartInterval(0);
    popup->setStartSteps(steps);
    popup->setDisplayTime(displayTime);
    popup->setEndInterval(0);
    popup->setEndSteps(steps);
    popup->setOptions(AlertOption::CanClick | AlertOption::CanClose);
    return popup;
}

// Every setting away from its default (and within the controls' ranges).
AlertSettings unusualSettings() {
    // The paired numbers differ from each other (7 and 9 for the intervals, 4 and 5 for the steps,
    // 400 and 120 for the size), so a start value mixed up with an end value, or a width with a
    // height, shows in the comparisons.
    AlertSettings s;
    s.header = QStringLiteral("Dentist");
    s.message = QStringLiteral("Tuesday at 3");
    s.pictureFileName = QStringLiteral("/pictures/tooth.png");
    s.customButtons = 2;
    s.windowCount = 3;
    s.clickable = false;
    s.movable = true;
    s.closable = false;
    s.showDropDown = true;
    s.style = AlertStyle::CenterGrow;
    s.startInterval = 7;
    s.startSteps = 4;
    s.displayTime = 1234;
    s.endInterval = 9;
    s.endSteps = 5;
    s.placement = AlertPlacement::DesktopCenter;
    s.width = 400;
    s.height = 120;
    return s;
}

// How many times the file at path was saved while work ran: replaced by a rename, or written in place.
int savesDuring(const QString& path, const std::function<void()>& work) {
    // The watch is on the folder, not on the file, because a rename puts a new file under the old
    // name and a watch on the old file would miss it. IN_NONBLOCK lets the reading loop below end
    // when no events are left.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                       IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        qFatal("no inotify");
    // The kernel queues the events while the work runs, so they can all be read afterwards. The
    // watch must already be in place here, or early saves would go uncounted.
    work();
    int count = 0;
    // The bytes are read through inotify_event pointers below, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t got = 0;
    // One read can return several events. When the queue is empty, read() gives -1 on this
    // non-blocking descriptor and the loop ends.
    while ((got = read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Only events under the file's own name count. A save through a temporary file closes
            // that file under another name, which is passed over, and then renames it, which
            // counts once. An event without a name has len 0.
            if (event->len > 0 && QFile::decodeName(event->name) == QFileInfo(path).fileName())
                ++count;
            // Events vary in length: the fixed header is followed by len bytes of name, padding
            // included. Stepping by the header alone would land inside the name.
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    close(watch);
    return count;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its row with QFETCH.
class TestAlerts : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The expected texts "6,000" and "1,234" need a locale that groups
    // thousands with a comma, whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void defaultSettingsGiveOneAlertAtBottomRight() {
        Fixture f;
        QCOMPARE(f.presenter.windowTitle(), QStringLiteral("DesktopAlert"));
        QCOMPARE(control<QLineEdit>(f.presenter, "edDisplayTime")->text(), QStringLiteral("6,000"));
        // The header and the cleared message show nothing by themselves; the alert comes with the
        // message and picks up the header set before it.
        f.presenter.setAlertHeader(QStringLiteral("Dentist"));
        f.presenter.clearAlertMessage();
        QVERIFY(f.presenter.openAlerts().isEmpty());
        f.presenter.setAlertMessage(QStringLiteral("Tuesday at 3"));

        const QList<DesktopAlertPopup*> alerts = f.presenter.openAlerts();
        QCOMPARE(alerts.size(), 1);
        DesktopAlertPopup* alert = alerts.first();
        QCOMPARE(alert->headerText(), QStringLiteral("Dentist"));
        QCOMPARE(alert->messageText(), QStringLiteral("Tuesday at 3"));
        QVERIFY(alert->isVisible());
        const QRect area = AlertStack::workArea();
        // QRect::right() and bottom() name the last pixel inside, so a width of 329 starts 328 to
        // the left of it. With a right edge of 799 the pop-up starts at 471, and 471 + 329 - 1 is
        // 799 again. The height works the same way with 76 and 75.
        QCOMPARE(alert->geometry(), QRect(area.right() - 328, area.bottom() - 75, 329, 76));
        QCOMPARE(alert->alertStyle(), AlertStyle::Fade);
        QCOMPARE(alert->startInterval(), 25);
        QCOMPARE(alert->startSteps(), 10);
        QCOMPARE(alert->displayTime(), 6000);
        QCOMPARE(alert->endInterval(), 50);
        QCOMPARE(alert->endSteps(), 10);
        QCOMPARE(alert->options(), AlertOptions(AlertOption::CanClick | AlertOption::CanClose));
        // isVisible() is true only if the parents are visible too, so this also relies on the
        // alert itself being shown.
        QVERIFY(control<QToolButton>(*alert, "closeButton")->isVisible());
        QVERIFY(!control<QToolButton>(*alert, "dropDownButton")->isVisible());
        QCOMPARE(alert->buttonCount(), 0);
        QVERIFY(!alert->picture().isNull());
        // The scripted sound records event names instead of playing them; one alert makes one
        // entry.
        QCOMPARE(f.platform.sound.played, QStringList{QStringLiteral("dialog-warning")});
        QCOMPARE(f.presenter.alertCount(), 1);
        QCOMPARE(f.presenter.windowTitle(), caption(1));
    }

    void emptyMessageTriggersNothingButPreviewStillShows() {
        Fixture f;
        // An empty message is how the caller clears the text, so it must neither show an alert nor
        // make a sound. The preview button does not apply that rule and shows a pop-up with no
        // message.
        f.presenter.setAlertMessage(QString());
        QVERIFY(f.presenter.openAlerts().isEmpty());
        QVERIFY(f.platform.sound.played.isEmpty());
        f.preview();
        QCOMPARE(f.presenter.openAlerts().size(), 1);
        QCOMPARE(f.presenter.openAlerts().first()->messageText(), QString());
    }

    void windowCountGivesThatManyAlertsPerTrigger() {
        Fixture f;
        control<QSpinBox>(f.presenter, "udWindowCount")->setValue(3);
        f.presenter.setAlertMessage(QStringLiteral("Three of these"));
        const QList<DesktopAlertPopup*> alerts = f.presenter.openAlerts();
        QCOMPARE(alerts.size(), 3);
        // The sound is played once per pop-up, not once per trigger.
        QCOMPARE(f.platform.sound.played.size(), 3);
        QCOMPARE(f.presenter.alertCount(), 3);
        QCOMPARE(f.presenter.windowTitle(), caption(3));
        // Each later alert sits above the one before it. As bottom() is the last row inside, the
        // extra 1 leaves exactly Gap empty rows between the two.
        for (int i = 1; i < 3; ++i)
            QCOMPARE(alerts.at(i)->geometry().bottom(), alerts.at(i - 1)->geometry().top() - 1 - AlertStack::Gap);
    }

    // The location is the index in the cbLocation box. The two flags tell which edges of the work
    // area the first pop-up must touch.
    void cornersStackInwardsAndCloseUp_data() {
        QTest::addColumn<int>("location");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("right");
        QTest::newRow("top left") << 0 << false << false;
        QTest::newRow("top right") << 1 << false << true;
        QTest::newRow("bottom left") << 2 << true << false;
        QTest::newRow("bottom right") << 3 << true << true;
    }
    void cornersStackInwardsAndCloseUp() {
        QFETCH(int, location);
        QFETCH(bool, bottom);
        QFETCH(bool, right);
        Fixture f;
        control<QComboBox>(f.presenter, "cbLocation")->setCurrentIndex(location);
        f.presenter.setAlertHeader(QStringLiteral("first"));
        f.presenter.setAlertMessage(QStringLiteral("one"));
        // Clearing the message between the two alerts shows nothing, so exactly two pop-ups are
        // open afterwards.
        f.presenter.clearAlertMessage();
        f.presenter.setAlertHeader(QStringLiteral("second"));
        f.presenter.setAlertMessage(QStringLiteral("two"));
        // The list is in order of appearance: the first alert holds the corner and the second is
        // stacked on it.
        QList<DesktopAlertPopup*> alerts = f.presenter.openAlerts();
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.at(1)->headerText(), QStringLiteral("second"));

        const QRect area = AlertStack::workArea();
        const QRect first = alerts.at(0)->geometry();
        const QRect second = alerts.at(1)->geometry();
        QCOMPARE(first.size(), standardSize());
        QCOMPARE(right ? first.right() : first.left(), right ? area.right() : area.left());
        QCOMPARE(bottom ? first.bottom() : first.top(), bottom ? area.bottom() : area.top());
        QCOMPARE(second.x(), first.x());
        // Inwards: upwards from a bottom corner, downwards from a top corner.
        if (bottom)
            QCOMPARE(second.bottom() + 1 + AlertStack::Gap, first.top());
        else
            QCOMPARE(second.top(), first.bottom() + 1 + AlertStack::Gap);

        // The spy is set up before the click because the closed pop-up deletes itself. After the
        // wait below, alerts.at(0) is a dangling pointer and must not be used.
        QSignalSpy gone(alerts.at(0), &QObject::destroyed);
        control<QToolButton>(*alerts.at(0), "closeButton")->click();
        // The count, the title and the stack change during the click, while the closed object
        // still exists. The second alert takes over the exact place of the first without any wait.
        QCOMPARE(f.presenter.alertCount(), 1);
        QCOMPARE(f.presenter.windowTitle(), caption(1));
        QCOMPARE(alerts.at(1)->geometry(), first);
        QVERIFY(gone.wait(2000));
        QCOMPARE(f.presenter.openAlerts().size(), 1);
    }

    void otherPlacements_data() {
        QTest::addColumn<int>("location");
        QTest::newRow("custom") << 4;
        QTest::newRow("desktop centre") << 5;
        QTest::newRow("main window centre") << 6;
        QTest::newRow("presenter centre") << 7;
    }
    void otherPlacements() {
        QFETCH(int, location);
        Fixture f;
        QWidget mainWindow;
        // The window is never shown, so it has no frame and its frame geometry equals this
        // rectangle. Its centre is at (349, 269), the point that the main window row aims for.
        mainWindow.setGeometry(100, 120, 500, 300);
        f.presenter.setMainWindow(&mainWindow);
        control<QComboBox>(f.presenter, "cbLocation")->setCurrentIndex(location);
        control<QSpinBox>(f.presenter, "udWindowCount")->setValue(2);
        f.preview();
        const QList<DesktopAlertPopup*> alerts = f.presenter.openAlerts();
        QCOMPARE(alerts.size(), 2);
        const QRect area = AlertStack::workArea();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        for (DesktopAlertPopup* alert : alerts) {
            // None of these placements may enter a pop-up in the corner stack, or later corner
            // alerts would be pushed away from their place.
            QVERIFY(AlertStack::instance().popups(AlertPlacement::BottomRight).isEmpty());
            const QPoint centre = alert->geometry().center();
            switch (location) {
            case 4:
                // For the custom placement the test fixes no exact spot, only the range: at least
                // 200 pixels from the right edge of the screen and 100 from the bottom one.
                QVERIFY(alert->x() >= 0 && alert->x() < screen.width() - 200);
                QVERIFY(alert->y() >= 0 && alert->y() < screen.height() - 100);
                break;
            case 5:
                // Halving odd and even sizes can put the centre one pixel off in each direction,
                // so a total distance of 2 is accepted.
                QVERIFY((centre - area.center()).manhattanLength() <= 2);
                break;
            case 6:
                QVERIFY((centre - mainWindow.frameGeometry().center()).manhattanLength() <= 2);
                break;
            case 7:
                QVERIFY((centre - f.presenter.frameGeometry().center()).manhattanLength() <= 2);
                break;
            }
        }
        // Centred pop-ups do not stack: both sit on the same spot.
        if (location != 4)
            QCOMPARE(alerts.at(0)->geometry(), alerts.at(1)->geometry());
    }

    void sizeAndCustomButtons_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("size");
        QTest::newRow("standard") << "0"
                                  << "0" << standardSize();
        QTest::newRow("given") << "400"
                               << "120" << QSize(400, 120);
        // Text that is not a number, and an empty field, count as 0, which stands for the standard
        // size.
        QTest::newRow("not numbers") << "wide"
                                     << "" << standardSize();
    }
    void sizeAndCustomButtons() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, size);
        Fixture f;
        control<QLineEdit>(f.presenter, "edWidth")->setText(width);
        control<QLineEdit>(f.presenter, "edHeight")->setText(height);
        control<QSpinBox>(f.presenter, "udButtons")->setValue(3);
        f.preview();
        // value(0) gives a null pointer for an empty list, so a missing alert fails at the next
        // check instead of crashing the run.
        DesktopAlertPopup* alert = f.presenter.openAlerts().value(0);
        QVERIFY(alert);
        QCOMPARE(alert->size(), size);
        QCOMPARE(alert->buttonCount(), 3);
        QSignalSpy clicks(alert, &DesktopAlertPopup::buttonClicked);
        for (int tag = 0; tag < 3; ++tag) {
            // The byte array made from the name lives until the end of this whole statement, so
            // the pointer taken from it stays valid during the lookup.
            auto* button =
                control<QToolButton>(*alert, QStringLiteral("alertButton%1").arg(tag).toLatin1().constData());
            // The buttons are 21 pixels square and start 22 apart from x = 2, so the three stand
            // at 2, 24 and 46. At the standard height of 76 they start at y = 53 and leave two
            // free rows below them.
            QCOMPARE(button->geometry(), QRect(2 + 22 * tag, size.height() - 23, 21, 21));
            QVERIFY(!button->icon().isNull());
            button->click();
        }
        QCOMPARE(clicks.size(), 3);
        // The signal carries the number of the button: the third click reports 2, as the count
        // starts at 0.
        QCOMPARE(clicks.at(2).at(0).toInt(), 2);
        // A custom button click does nothing else.
        QCOMPARE(alert->phase(), DesktopAlertPopup::Phase::Opening);
    }

    void messageClickShowsEveryWindow() {
        Fixture f;
        QWidget mainWindow;
        mainWindow.setObjectName(QStringLiteral("fmCopy"));
        // Starting minimized makes the click do more than show the window: it has to be restored
        // as well.
        mainWindow.showMinimized();
        // The presenter knows this dialog too, but it is the exception: the click must leave it
        // hidden.
        QWidget suggestions(nullptr, Qt::Dialog);
        suggestions.setObjectName(QStringLiteral("frSpellCheck"));
        f.presenter.setMainWindow(&mainWindow);
        f.presenter.setSuggestionDialog(&suggestions);
        QVERIFY(!f.presenter.isVisible());

        f.presenter.setAlertMessage(QStringLiteral("Click me"));
        DesktopAlertPopup* alert = f.presenter.openAlerts().value(0);
        QVERIFY(alert);
        // Set up before the click, since the click starts the closing that ends in the pop-up
        // deleting itself.
        QSignalSpy gone(alert, &QObject::destroyed);
        QTest::mouseClick(control<QLabel>(*alert, "message"), Qt::LeftButton);

        QVERIFY(f.presenter.isVisible());
        // The title still counts one alert here, because the pop-up is only fading out. It falls
        // to 0 once the pop-up has gone.
        QCOMPARE(f.presenter.windowTitle(), caption(1));
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!mainWindow.isMinimized());
        QVERIFY(!suggestions.isVisible());
        // After the handler the pop-up fades out and goes.
        QCOMPARE(alert->phase(), DesktopAlertPopup::Phase::Closing);
        QVERIFY(gone.wait(3000));
        QCOMPARE(f.presenter.alertCount(), 0);
        QCOMPARE(f.presenter.windowTitle(), caption(0));
    }

    void messageClickIgnoredWhenNotClickable() {
        Fixture f;
        control<QCheckBox>(f.presenter, "chkClickable")->setChecked(false);
        f.presenter.setAlertMessage(QStringLiteral("Not clickable"));
        DesktopAlertPopup* alert = f.presenter.openAlerts().value(0);
        QVERIFY(alert);
        QSignalSpy clicked(alert, &DesktopAlertPopup::messageClicked);
        QTest::mouseClick(control<QLabel>(*alert, "message"), Qt::LeftButton);
        QCOMPARE(clicked.size(), 0);
        QVERIFY(!f.presenter.isVisible());
        // The default fade-in is still running, so Opening shows that the click did not start the
        // closing.
        QCOMPARE(alert->phase(), DesktopAlertPopup::Phase::Opening);
    }

    void optionsFollowTheCheckBoxes() {
        Fixture f;
        control<QCheckBox>(f.presenter, "chkClose")->setChecked(false);
        control<QCheckBox>(f.presenter, "chkMovable")->setChecked(true);
        control<QCheckBox>(f.presenter, "chkShowDropDown")->setChecked(true);
        control<QComboBox>(f.presenter, "cmbStyle")->setCurrentIndex(1);
        f.preview();
        DesktopAlertPopup* alert = f.presenter.openAlerts().value(0);
        QVERIFY(alert);
        // CanClick comes from the box left at its default, CanMove from the one just ticked. The
        // drop-down is no option flag: it shows in the button's visibility and in the menu handed
        // to the pop-up.
        QCOMPARE(alert->options(), AlertOptions(AlertOption::CanClick | AlertOption::CanMove));
        QCOMPARE(alert->alertStyle(), AlertStyle::CenterGrow);
        QVERIFY(!control<QToolButton>(*alert, "closeButton")->isVisible());
        QVERIFY(control<QToolButton>(*alert, "dropDownButton")->isVisible());
        QCOMPARE(alert->dropDownMenu(), f.presenter.popupMenu());

        // Dragged by its title bar, it leaves its corner for good and is no click.
        QSignalSpy clicked(alert, &DesktopAlertPopup::messageClicked);
        const QPoint start = alert->pos();
        // Measured from the pop-up's own top left corner, and low enough in y to fall in the title
        // bar.
        const QPoint grip(60, 8);
        const QPoint globalGrip = alert->mapToGlobal(grip);
        // The events are built by hand so that local and global positions agree exactly. A move
        // names no button of its own but lists the left one as held; the release names the left
        // one and lists none as held.
        QMouseEvent press(QEvent::MouseButtonPress, grip, globalGrip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alert, &press);
        const QPoint delta(-150, -200);
        QMouseEvent move(QEvent::MouseMove, grip + delta, globalGrip + delta, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(alert, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, grip + delta, globalGrip + delta, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(alert, &release);
        // The pop-up follows the pointer by the exact distance, so the place where it was gripped
        // makes no difference.
        QCOMPARE(alert->pos(), start + delta);
        QCOMPARE(clicked.size(), 0);
        // Once dragged away it is out of the stack, so the stack can no longer move it back or
        // keep its old place for it.
        QVERIFY(AlertStack::instance().popups(AlertPlacement::BottomRight).isEmpty());
    }

    void menuEntries() {
        Fixture f;
        QMenu* menu = f.presenter.popupMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu1"));
        QStringList texts;
        // A separator has no text worth comparing, so it is written as a dash to keep its position
        // in the list visible.
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("Example menu"), QStringLiteral("-"), QStringLiteral("Click me!")}));
        // Index 2 is the last entry, after the separator; the comparison above has already
        // confirmed the order.
        menu->actions().at(2)->trigger();
        // The scripted dialogs record the message instead of opening a box, which would block the
        // test.
        QCOMPARE(f.platform.dialogs.messages(), QStringList{QStringLiteral("You clicked the menu!")});
    }

    void browseLoadsAPictureOrReportsIt() {
        Fixture f;
        auto* image = control<QLabel>(f.presenter, "Image1");
        // The cache key identifies a pixmap's contents, so an unchanged key shows that the picture
        // was not replaced, without comparing pixels.
        const qint64 original = image->pixmap().cacheKey();

        const QString notAPicture = f.dir.filePath(QStringLiteral("notes.jpg"));
        // The name ends like a picture but the contents are plain text, so the failure comes from
        // reading the file and not from its extension.
        writeFile(notAPicture, "this is text");
        // The answers for the file dialog are queued ahead, because the click below asks for one
        // and deals with it before returning.
        f.platform.dialogs.files.enqueue(notAPicture);
        control<QPushButton>(f.presenter, "btnBrowse")->click();
        QCOMPARE(f.platform.dialogs.errors().size(), 1);
        QVERIFY(f.platform.dialogs.errors().at(0).contains(QStringLiteral("notes.jpg")));
        QCOMPARE(image->pixmap().cacheKey(), original);

        const QString picture = f.dir.filePath(QStringLiteral("dot.bmp"));
        // An uneven size of 20 by 10, so the check on the alert's picture would notice a swapped
        // or scaled image.
        QImage dot(20, 10, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(picture));
        f.platform.dialogs.files.enqueue(picture);
        control<QPushButton>(f.presenter, "btnBrowse")->click();
        // Still the one error from the text file: the good picture added none.
        QCOMPARE(f.platform.dialogs.errors().size(), 1);
        QCOMPARE(f.presenter.pictureFileName(), picture);
        QVERIFY(image->pixmap().cacheKey() != original);
        f.preview();
        QCOMPARE(f.presenter.openAlerts().value(0)->picture().size(), QSize(20, 10));

        // Cancelled: nothing changes.
        f.platform.dialogs.files.enqueue(std::nullopt);
        // An empty answer stands for a cancelled dialog, which must not be taken for an empty file
        // name.
        control<QPushButton>(f.presenter, "btnBrowse")->click();
        QCOMPARE(f.presenter.pictureFileName(), picture);
    }

    // The step is the progress times the number of steps, rounded down: with 4 steps, 0.24 gives
    // 0.96 and so step 0, while 0.6 gives 2.4 and so step 2. Zero steps count as one, which is
    // reached only at full progress.
    void fadeGoesInWholeSteps_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<int>("step");
        QTest::newRow("start") << 4 << 0.0 << 0;
        QTest::newRow("just before the first step") << 4 << 0.24 << 0;
        QTest::newRow("first step") << 4 << 0.25 << 1;
        QTest::newRow("middle") << 4 << 0.6 << 2;
        QTest::newRow("end") << 4 << 1.0 << 4;
        QTest::newRow("zero steps count as one") << 0 << 0.99 << 0;
        QTest::newRow("zero steps, end") << 0 << 1.0 << 1;
    }
    void fadeGoesInWholeSteps() {
        QFETCH(int, steps);
        QFETCH(qreal, progress);
        QFETCH(int, step);
        // A long fade-in that never moves on by itself while we look at it.
        for (AlertStyle style : {AlertStyle::Fade, AlertStyle::CenterGrow}) {
            auto* popup = quickPopup(style, steps, 0);
            // Replaces the interval of 0 from quickPopup, with which the opening would be over
            // before setProgress() could place it.
            popup->setStartInterval(100000);
            popup->execute();
            popup->setProgress(progress);
            // The same lower limit as in the pop-up, and it also keeps the divisions below from
            // dividing by zero.
            const int total = qMax(1, steps);
            QCOMPARE(popup->currentStep(), step);
            if (style == AlertStyle::Fade) {
                // Qt keeps the opacity in 8 bits.
                QVERIFY(qAbs(popup->windowOpacity() - qreal(step) / total) < 0.005);
            } else {
                const QRect visible = popup->visibleRect();
                // The visible part grows in both directions by the same share: at step 1 of 4 it
                // is 82 by 19, from 82.25 rounded and from 19 exactly.
                QCOMPARE(visible.width(), qRound(329.0 * step / total));
                QCOMPARE(visible.height(), qRound(76.0 * step / total));
                // At step 0 nothing is visible and an empty rectangle has no meaningful centre.
                // Otherwise rounding may move the centre by one pixel.
                if (!visible.isEmpty())
                    QVERIFY((visible.center() - popup->rect().center()).manhattanLength() <= 1);
            }
            // With this long fade-in and no display time the pop-up would not go by itself, so
            // each round closes its own before the next begins.
            popup->closeNow();
        }
    }

    void runsItsCourseAndFreesItself() {
        auto* popup = quickPopup(AlertStyle::Fade, 3, 30);
        popup->setStartInterval(10);
        popup->setEndInterval(10);
        // A copy of the state at the moment of each step. The pop-up no longer exists when the
        // steps are checked, so nothing can be asked of it then.
        struct Seen {
            DesktopAlertPopup::Phase phase;
            int step;
            qreal opacity;
        };
        QList<Seen> seen;
        // The pop-up is also the context object, so the connection ends with it. The list is
        // declared before the pop-up runs and outlives it, which keeps the captured reference
        // valid.
        connect(popup, &DesktopAlertPopup::stepApplied, popup, [&](int step, int) {
            seen.append({popup->phase(), step, popup->windowOpacity()});
        });
        // All spies are in place before execute(), because shown is emitted during that call and
        // would otherwise be missed.
        QSignalSpy shown(popup, &DesktopAlertPopup::shown);
        QSignalSpy closed(popup, &DesktopAlertPopup::closed);
        QSignalSpy gone(popup, &QObject::destroyed);
        popup->execute();
        QCOMPARE(shown.size(), 1);
        QVERIFY(gone.wait(5000));
        QCOMPARE(closed.size(), 1);
        // Up to opaque in thirds, then down to nothing in thirds; a busy machine may skip a step, never go back.
        QMap<DesktopAlertPopup::Phase, int> last{{DesktopAlertPopup::Phase::Opening, -1},
                                                 {DesktopAlertPopup::Phase::Closing, -1}};
        for (const Seen& s : seen) {
            // Steps are reported only while opening and closing; one reported in any other phase
            // fails here.
            QVERIFY(last.contains(s.phase));
            // Starting from -1 lets a first step of 0 pass. After that each step must be higher
            // than the one before, so repeats fail as well.
            QVERIFY(s.step > last[s.phase]);
            last[s.phase] = s.step;
            // Step 1 of 3 means an opacity of about 0.33 while opening and about 0.67 while
            // closing.
            const qreal level = s.phase == DesktopAlertPopup::Phase::Opening ? s.step / 3.0 : 1 - s.step / 3.0;
            QVERIFY(qAbs(s.opacity - level) < 0.005);
        }
        // Steps between may be skipped, but the last step of each phase must always be reported,
        // or the pop-up would stop short of opaque or of invisible.
        QCOMPARE(last[DesktopAlertPopup::Phase::Opening], 3);
        QCOMPARE(last[DesktopAlertPopup::Phase::Closing], 3);
        QCOMPARE(seen.last().phase, DesktopAlertPopup::Phase::Closing);
    }

    void displayTimeZeroStaysUntilClosed() {
        auto* popup = quickPopup(AlertStyle::CenterGrow, 0, 0);
        QSignalSpy closed(popup, &DesktopAlertPopup::closed);
        QSignalSpy gone(popup, &QObject::destroyed);
        popup->execute();
        // No waiting is needed: with start interval 0 the opening is over when execute() returns,
        // and the grown shape already covers the whole pop-up.
        QCOMPARE(popup->phase(), DesktopAlertPopup::Phase::Showing);
        QCOMPARE(popup->visibleRect(), popup->rect());
        // Long enough for a display timer of 0 to have fired if 0 were taken as "at once" instead
        // of "no limit".
        QTest::qWait(300);
        QCOMPARE(popup->phase(), DesktopAlertPopup::Phase::Showing);
        QVERIFY(popup->isVisible());
        control<QToolButton>(*popup, "closeButton")->click();
        // Closed is reported during the click, as the end interval is 0; the object itself is
        // deleted a little later, hence the wait.
        QCOMPARE(closed.size(), 1);
        QVERIFY(gone.wait(2000));
    }

    void pointerRestingOnItKeepsItOpen() {
        auto* popup = quickPopup(AlertStyle::Fade, 1, 100);
        QSignalSpy gone(popup, &QObject::destroyed);
        popup->execute();
        QCOMPARE(popup->phase(), DesktopAlertPopup::Phase::Showing);
        // The test moves no real pointer, so entering and leaving are sent as events.
        QEnterEvent enter(QPointF(10, 30), QPointF(10, 30), popup->mapToGlobal(QPointF(10, 30)));
        QApplication::sendEvent(popup, &enter);
        // Becomes null if the pop-up deletes itself. It is checked before the phase is asked for,
        // because the plain pointer would then be dangling.
        QPointer<DesktopAlertPopup> alive(popup);
        // Four times the display time of 100, so a pop-up that ignored the pointer would have
        // closed by now.
        QTest::qWait(400);
        QVERIFY(alive);
        QCOMPARE(popup->phase(), DesktopAlertPopup::Phase::Showing);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(popup, &leave);
        // Leaving lets the display time count again, and the pop-up goes without any click.
        QVERIFY(gone.wait(3000));
    }

    // The settings window's controls show a settings value and give the same value back, each
    // control under its design name.
    void formShowsAndGivesBackEverySetting() {
        QWidget window;
        AlertSettingsForm form(window);
        // Freshly built controls must read back as the default settings, so the defaults in the
        // form and in AlertSettings have to be changed together.
        QCOMPARE(form.settings(), AlertSettings());
        const AlertSettings settings = unusualSettings();
        form.show(settings);
        // Comparing the whole value finds a field lost on the way; the checks below then tie each
        // field to its own control, which two swapped fields would pass unnoticed here.
        QCOMPARE(form.settings(), settings);
        QCOMPARE(control<QLineEdit>(window, "edHeader")->text(), settings.header);
        QCOMPARE(control<QLineEdit>(window, "edMessage")->text(), settings.message);
        QCOMPARE(control<QSpinBox>(window, "udButtons")->value(), 2);
        QCOMPARE(control<QSpinBox>(window, "udWindowCount")->value(), 3);
        QVERIFY(!control<QCheckBox>(window, "chkClickable")->isChecked());
        QVERIFY(control<QCheckBox>(window, "chkMovable")->isChecked());
        QVERIFY(!control<QCheckBox>(window, "chkClose")->isChecked());
        QVERIFY(control<QCheckBox>(window, "chkShowDropDown")->isChecked());
        QCOMPARE(control<QComboBox>(window, "cmbStyle")->currentText(), QStringLiteral("asCenterGrow"));
        QCOMPARE(control<QSpinBox>(window, "udFadeIn")->value(), 7);
        QCOMPARE(control<QSpinBox>(window, "udStartSteps")->value(), 4);
        QCOMPARE(control<QLineEdit>(window, "edDisplayTime")->text(), QStringLiteral("1,234"));
        QCOMPARE(control<QSpinBox>(window, "udFadeOut")->value(), 9);
        QCOMPARE(control<QSpinBox>(window, "udEndSteps")->value(), 5);
        QCOMPARE(control<QComboBox>(window, "cbLocation")->currentText(), QStringLiteral("dapDesktopCenter"));
        QCOMPARE(control<QLineEdit>(window, "edWidth")->text(), QStringLiteral("400"));
        QCOMPARE(control<QLineEdit>(window, "edHeight")->text(), QStringLiteral("120"));

        // Out of a box's range, a number is brought into it; a size edit that already shows the
        // size keeps its text.
        AlertSettings wide = settings;
        // Both values lie outside the boxes: 99999 comes back as the upper limit 32767, and 0
        // windows come back as 1.
        wide.displayTime = 99999;
        wide.windowCount = 0;
        // The leading space still reads as 400. Showing the same width again must leave the text
        // alone, and the space gives away any rewriting.
        control<QLineEdit>(window, "edWidth")->setText(QStringLiteral(" 400"));
        form.show(wide);
        QCOMPARE(form.settings().displayTime, 32767);
        QCOMPARE(form.settings().windowCount, 1);
        QCOMPARE(control<QLineEdit>(window, "edWidth")->text(), QStringLiteral(" 400"));
    }

    // The pop-ups take every setting from the value they are given, not from the window.
    void alertsFollowTheSettingsGiven() {
        Fixture f;
        QWidget mainWindow;
        f.presenter.setMainWindow(&mainWindow);
        const AlertSettings settings = unusualSettings();
        // The settings go straight to the pop-ups while the window's controls stay at their
        // defaults, so any value taken from the controls by mistake shows up below.
        f.presenter.showAlerts(settings);
        const QList<DesktopAlertPopup*> alerts = f.presenter.openAlerts();
        QCOMPARE(alerts.size(), 3);
        QCOMPARE(f.platform.sound.played.size(), 3);
        for (DesktopAlertPopup* alert : alerts) {
            QCOMPARE(alert->headerText(), settings.header);
            QCOMPARE(alert->messageText(), settings.message);
            QCOMPARE(alert->alertStyle(), AlertStyle::CenterGrow);
            QCOMPARE(alert->startInterval(), 7);
            QCOMPARE(alert->startSteps(), 4);
            QCOMPARE(alert->displayTime(), 1234);
            QCOMPARE(alert->endInterval(), 9);
            QCOMPARE(alert->endSteps(), 5);
            // Clickable and closable are both off in these settings, which leaves only CanMove.
            QCOMPARE(alert->options(), AlertOptions(AlertOption::CanMove));
            QCOMPARE(alert->placement(), AlertPlacement::DesktopCenter);
            QCOMPARE(alert->size(), QSize(400, 120));
            QCOMPARE(alert->buttonCount(), 2);
            QCOMPARE(alert->dropDownMenu(), f.presenter.popupMenu());
        }
        // The window still shows its own settings.
        QCOMPARE(f.presenter.settings(), AlertSettings());
    }

    // Settings.ini holds every kept setting and the window's place, written in one save; what it
    // does not keep comes from the value read over.
    void settingsFileKeepsWhatItShould() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.ini"));
        // A file with another section, Windows line ends and one key already present. Writing has
        // to keep the first two as they are and change the third where it stands.
        writeFile(path, "[Other]\r\nkeep=1\r\n[JvDesktopAlertDemoFrm]\r\nudWait_Position=5\r\n");
        const AlertSettings settings = unusualSettings();
        int saves = savesDuring(path, [&] {
            // The IniFile lives only inside the lambda, so a save made while it is destroyed is
            // counted too.
            IniFile ini(path);
            SettingsIni::write(ini, settings, {true, 120, QRect(10, 20, 300, 400)});
        });
        QCOMPARE(saves, 1);
        const QByteArray written = readFile(path);
        // The old udWait_Position line gets its new value in place and stays first in its section,
        // although new keys are written as well.
        QVERIFY(written.startsWith("[Other]\r\nkeep=1\r\n[JvDesktopAlertDemoFrm]\r\nudWait_Position=1234\r\n"));
        // NormPos holds edges, not a size: the frame at 10,20 of 300 by 400 is written with right
        // 310 and bottom 420. The 120 passed in comes out as PixelsPerInch.
        QVERIFY(written.endsWith("\r\nFormVersion=0\r\nShowCmd=2\r\nFlags=0\r\nPixelsPerInch=120\r\n"
                                 "MinMaxPos=-1,-1,-1,-1\r\nNormPos=10,20,310,420\r\n"));

        // Style, width and height are not in the file. They are set here to values that differ
        // from those written, so the result shows that they come from this object.
        AlertSettings current;
        current.style = AlertStyle::Fade;
        current.width = 7;
        current.height = 8;
        const SettingsIni::Stored stored = SettingsIni::read(IniFile(path), current);
        AlertSettings expected = settings;
        expected.style = current.style;
        expected.width = current.width;
        expected.height = current.height;
        QCOMPARE(stored.settings, expected);
        // The edges are turned back into the same position and size, so a frame does not grow or
        // shrink by a pixel from run to run.
        QCOMPARE(stored.normalFrame, std::optional<QRect>(QRect(10, 20, 300, 400)));

        // The end of a run after the window was used: the settings and the form version, one save.
        saves = savesDuring(path, [&] {
            // The presenter is destroyed inside the lambda as well, so a second save from its
            // destructor would raise the count above one.
            AlertPresenter presenter(dir.path());
            presenter.show();
            control<QSpinBox>(presenter, "udButtons")->setValue(4);
            presenter.saveSettingsAtEnd();
        });
        QCOMPARE(saves, 1);
        QCOMPARE(SettingsIni::read(IniFile(path), current).settings.customButtons, 4);
    }

    void settingsRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.ini"));
        const QString picture = dir.filePath(QStringLiteral("pic.bmp"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(picture));
        {
            // The first run has a block of its own: the presenter must have been destroyed before
            // the file is read and before the second run starts on the same folder.
            ScopedPlatform platform;
            AlertPresenter presenter(dir.path());
            presenter.show();
            control<QComboBox>(presenter, "cbLocation")->setCurrentIndex(1);
            control<QCheckBox>(presenter, "chkClickable")->setChecked(false);
            control<QCheckBox>(presenter, "chkClose")->setChecked(false);
            control<QCheckBox>(presenter, "chkMovable")->setChecked(true);
            control<QCheckBox>(presenter, "chkShowDropDown")->setChecked(true);
            control<QLineEdit>(presenter, "edHeader")->setText(QStringLiteral("Kept header"));
            control<QLineEdit>(presenter, "edMessage")->setText(QStringLiteral("Kept message"));
            platform.dialogs.files.enqueue(picture);
            control<QPushButton>(presenter, "btnBrowse")->click();
            control<QSpinBox>(presenter, "udButtons")->setValue(5);
            control<QSpinBox>(presenter, "udFadeIn")->setValue(30);
            control<QSpinBox>(presenter, "udFadeOut")->setValue(70);
            control<QSpinBox>(presenter, "udWait")->setValue(12345);
            control<QSpinBox>(presenter, "udWindowCount")->setValue(2);
            control<QSpinBox>(presenter, "udEndSteps")->setValue(3);
            control<QSpinBox>(presenter, "udStartSteps")->setValue(4);
            // Not kept.
            control<QComboBox>(presenter, "cmbStyle")->setCurrentIndex(1);
            // A changed value that must be back at its default in the second run, like the style
            // above.
            control<QLineEdit>(presenter, "edWidth")->setText(QStringLiteral("444"));
            // Closing the window writes the settings. The 7 set afterwards must not reach the
            // file, where 5 is expected.
            presenter.close();
            // Written at the first close only.
            control<QSpinBox>(presenter, "udButtons")->setValue(7);
        }
        // With no earlier file to follow, lines end in a plain line feed. Empty parts are skipped,
        // so the final line end adds no extra entry.
        const QStringList lines = QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), Section);
        const QStringList kept = lines.mid(1, 15);
        QCOMPARE(kept, (QStringList{
                           QStringLiteral("cbLocation_ItemIndex=1"),
                           QStringLiteral("chkClickable_Checked=FALSE"),
                           QStringLiteral("chkClose_Checked=FALSE"),
                           QStringLiteral("chkMovable_Checked=TRUE"),
                           QStringLiteral("chkShowDropDown_Checked=TRUE"),
                           QStringLiteral("edHeader_Text=Kept header"),
                           QStringLiteral("edMessage_Text=Kept message"),
                           QStringLiteral("OpenPictureDialog1_FileName=") + picture,
                           QStringLiteral("udButtons_Position=5"),
                           QStringLiteral("udFadeIn_Position=30"),
                           QStringLiteral("udFadeOut_Position=70"),
                           QStringLiteral("udWait_Position=12345"),
                           QStringLiteral("udWindowCount_Position=2"),
                           QStringLiteral("udEndSteps_Position=3"),
                           QStringLiteral("udStartSteps_Position=4"),
                       }));
        QStringList placementKeys;
        // Only the names of the window's place are compared, as most of the values depend on the
        // screen and on where the window came up.
        for (const QString& line : lines.mid(16))
            placementKeys << line.section(QLatin1Char('='), 0, 0);
        QCOMPARE(placementKeys, (QStringList{QStringLiteral("FormVersion"), QStringLiteral("ShowCmd"),
                                             QStringLiteral("Flags"), QStringLiteral("PixelsPerInch"),
                                             QStringLiteral("MinMaxPos"), QStringLiteral("NormPos")}));
        QVERIFY(lines.contains(QStringLiteral("FormVersion=0")));

        ScopedPlatform platform;
        AlertPresenter presenter(dir.path());
        // The saved settings are in the controls from the start, before the window first shows.
        QCOMPARE(control<QSpinBox>(presenter, "udButtons")->value(), 5);
        // The settings were already loaded by the constructor; showing the window is what brings
        // up the preview checked at the end.
        presenter.show();
        QCOMPARE(control<QComboBox>(presenter, "cbLocation")->currentIndex(), 1);
        QVERIFY(!control<QCheckBox>(presenter, "chkClickable")->isChecked());
        QVERIFY(!control<QCheckBox>(presenter, "chkClose")->isChecked());
        QVERIFY(control<QCheckBox>(presenter, "chkMovable")->isChecked());
        QVERIFY(control<QCheckBox>(presenter, "chkShowDropDown")->isChecked());
        QCOMPARE(control<QLineEdit>(presenter, "edHeader")->text(), QStringLiteral("Kept header"));
        QCOMPARE(control<QLineEdit>(presenter, "edMessage")->text(), QStringLiteral("Kept message"));
        QCOMPARE(presenter.pictureFileName(), picture);
        QCOMPARE(control<QSpinBox>(presenter, "udButtons")->value(), 5);
        QCOMPARE(control<QSpinBox>(presenter, "udFadeIn")->value(), 30);
        QCOMPARE(control<QSpinBox>(presenter, "udFadeOut")->value(), 70);
        QCOMPARE(control<QSpinBox>(presenter, "udWait")->value(), 12345);
        QCOMPARE(control<QSpinBox>(presenter, "udWindowCount")->value(), 2);
        QCOMPARE(control<QSpinBox>(presenter, "udEndSteps")->value(), 3);
        QCOMPARE(control<QSpinBox>(presenter, "udStartSteps")->value(), 4);
        // Neither the style nor the width was stored, so a new run starts them at their defaults.
        QCOMPARE(control<QComboBox>(presenter, "cmbStyle")->currentIndex(), 0);
        QCOMPARE(control<QLineEdit>(presenter, "edWidth")->text(), QStringLiteral("0"));
        // The restored message differs from the default one: it previews at once, with the restored settings.
        const QList<DesktopAlertPopup*> alerts = presenter.openAlerts();
        // Two alerts, because the restored window count is 2.
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.at(0)->headerText(), QStringLiteral("Kept header"));
        QCOMPARE(alerts.at(0)->buttonCount(), 5);
        QCOMPARE(alerts.at(0)->placement(), AlertPlacement::TopRight);
    }

    // The saved corner and settings apply from the first pop-up of a run, the window never shown.
    void savedSettingsApplyFromTheFirstAlert() {
        QTemporaryDir dir;
        // Only four settings are stored; those left out keep their defaults, which is why a single
        // alert appears below.
        const QByteArray saved = "[JvDesktopAlertDemoFrm]\r\ncbLocation_ItemIndex=0\r\nudButtons_Position=2\r\n"
                                 "chkClose_Checked=FALSE\r\nedMessage_Text=Saved message\r\n";
        // Written before the presenter is built, since its constructor reads the file.
        writeFile(dir.filePath(QStringLiteral("Settings.ini")), saved);
        ScopedPlatform platform;
        AlertPresenter presenter(dir.path());
        // Taking the settings in previews nothing.
        QVERIFY(presenter.openAlerts().isEmpty());
        presenter.setAlertHeader(QStringLiteral("Dentist"));
        presenter.clearAlertMessage();
        presenter.setAlertMessage(QStringLiteral("Tuesday at 3"));
        const QList<DesktopAlertPopup*> alerts = presenter.openAlerts();
        QCOMPARE(alerts.size(), 1);
        QVERIFY(!presenter.isVisible());
        QCOMPARE(alerts.at(0)->placement(), AlertPlacement::TopLeft);
        QCOMPARE(alerts.at(0)->geometry().topLeft(), AlertStack::workArea().topLeft());
        QCOMPARE(alerts.at(0)->buttonCount(), 2);
        // The header comes from the call, while the corner and the buttons come from the file.
        QCOMPARE(alerts.at(0)->headerText(), QStringLiteral("Dentist"));
        presenter.clearAlertMessage();
    }

    void aRunWithoutTheWindowOnlySetsFormVersion_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // An empty section and a switch written as "yes" are not what the program writes itself.
        // Both must survive byte for byte, which shows that the run did not rewrite the settings.
        const QByteArray kept = "[Settings]\r\n[JvDesktopAlertDemoFrm]\r\nudWait_Position=900\r\n"
                                "chkMovable_Checked=yes\r\n";
        // The version is changed where it stands, with the line after it untouched; without one it
        // is added at the end with the file's own line ends.
        QTest::newRow("other version") << kept + "FormVersion=7\r\nNormPos=1,2,3,4\r\n"
                                       << kept + "FormVersion=0\r\nNormPos=1,2,3,4\r\n";
        QTest::newRow("no version yet") << kept << kept + "FormVersion=0\r\n";
        // An empty "before" stands for no file at all. The run then creates one with plain line
        // feeds.
        QTest::newRow("no file") << QByteArray() << QByteArray("[JvDesktopAlertDemoFrm]\nFormVersion=0\n");
    }
    void aRunWithoutTheWindowOnlySetsFormVersion() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.ini"));
        if (!before.isEmpty())
            writeFile(path, before);
        {
            // The presenter goes at the end of this block, so the version is on disk when the file
            // is read below.
            ScopedPlatform platform;
            AlertPresenter presenter(dir.path());
            presenter.setAlertMessage(QStringLiteral("an alert, but the window stays hidden"));
        }
        QCOMPARE(readFile(path), after);
    }

    void storedSwitchesReadInAnyCase_data() {
        QTest::addColumn<QString>("stored");
        // The two switches have opposite defaults, so unreadable text must give false for one and
        // true for the other. A reader that turned it into a fixed value would fail on one of
        // them.
        QTest::addColumn<bool>("movable");   // off by default
        QTest::addColumn<bool>("clickable"); // on by default
        QTest::newRow("TRUE") << "TRUE" << true << true;
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("Yes") << "Yes" << true << true;
        QTest::newRow("y") << "y" << true << true;
        QTest::newRow("False") << "False" << false << false;
        QTest::newRow("NO") << "NO" << false << false;
        QTest::newRow("n") << "n" << false << false;
        QTest::newRow("unreadable keeps the window's own") << "maybe" << false << true;
    }
    void storedSwitchesReadInAnyCase() {
        QFETCH(QString, stored);
        QFETCH(bool, movable);
        QFETCH(bool, clickable);
        Fixture f;
        // The fixture has already built its presenter, so this file arrives late, and the checks
        // need show() to take the settings in. Both switches get the same text through %1.
        writeFile(f.settingsPath(), QStringLiteral("[JvDesktopAlertDemoFrm]\nchkMovable_Checked=%1\n"
                                                   "chkClickable_Checked=%1\nudWait_Position=abc\n")
                                        .arg(stored)
                                        .toUtf8());
        f.presenter.show();
        QCOMPARE(control<QCheckBox>(f.presenter, "chkMovable")->isChecked(), movable);
        QCOMPARE(control<QCheckBox>(f.presenter, "chkClickable")->isChecked(), clickable);
        // "abc" is not a number and leaves the default of 6000; the location is not in the file
        // and stays at index 3, the bottom right corner.
        QCOMPARE(control<QSpinBox>(f.presenter, "udWait")->value(), 6000);
        QCOMPARE(control<QComboBox>(f.presenter, "cbLocation")->currentIndex(), 3);
        // The default message is not "restored" from a file without one: nothing previews.
        QVERIFY(f.presenter.openAlerts().isEmpty());
    }

    // An empty result leaves the choice to Qt. The list "xcb;wayland" has Qt try X11 first and
    // fall back to Wayland.
    void waylandRunsThroughXWayland_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("platform");
        QTest::newRow("wayland with XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QByteArray("xcb;wayland");
        QTest::newRow("session type only")
            << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << QByteArray("xcb;wayland");
        // Without DISPLAY there is no X server to connect to, so X11 must not be asked for.
        QTest::newRow("wayland without XWayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QByteArray();
        // A platform set by the user wins, even where the other variables would lead to X11.
        QTest::newRow("chosen explicitly")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << QByteArray();
        QTest::newRow("X11 session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << QByteArray();
    }
    void waylandRunsThroughXWayland() {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, platform);
        // The variables go into an object of the test's own, so the result does not depend on the
        // session the tests run in.
        QProcessEnvironment env;
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        QCOMPARE(PlatformChoice::platformFor(env), platform);
    }

    void soundNeverKeepsTheCallerWaiting() {
        // Whatever the machine has (no sound server here), playing returns and silence is fine.
        // The library itself is installed with the program and must open.
        QVERIFY(CanberraSound::libraryLoaded());
        // Held by pointer so that the test can choose the moment of destruction below.
        auto sound = std::make_unique<CanberraSound>();
        for (int i = 0; i < 20; ++i)
            sound->play(QStringLiteral("dialog-warning"));
        // Starts at 1, which the check below refuses, so waitIdle() must really have stored a
        // result. Zero is success and negative values are errors in libcanberra, and both are
        // accepted.
        int result = 1;
        QVERIFY(sound->waitIdle(60000, &result));
        QVERIFY(result <= 0);
        // The object is destroyed right after a sound was asked for, without waiting for it, so
        // the destructor has to cope with one still under way.
        sound->play(QStringLiteral("no-such-event-anywhere"));
        sound.reset();
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
