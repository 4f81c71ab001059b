/*
 * Shows reminders and previews as desktop notifications or pop-ups, and carries out the buttons
 * chosen on them. A change of the form's message text starts a preview, so a due reminder takes
 * the same path as typing: header and note must be in place before the message, which sets
 * everything off. showAlerts then tries the notifier and falls back on pop-ups. Buttons from
 * either side meet in actOnReminder, which closes whatever still announces that reminder. The
 * settings are read again at the first showing and written at most once after that, at close or at
 * the program's end.
 */
#include "alerts/AlertPresenter.h"

#include "alerts/AlertActionBar.h"
#include "alerts/AlertImages.h"
#include "alerts/DesktopAlertPopup.h"
#include "alerts/DesktopNotifier.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "store/IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace {

const QString PictureFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
    "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;PNG Image File (*.png)");

// A random whole number in 0..range-1 (0 for an empty range).
int randomBelow(std::minstd_rand& generator, int range) {
    // Also catches a negative range, from a screen narrower than the margin taken off, which as
    // unsigned would become a huge number. With a range of 824 the result is 0 to 823.
    if (range <= 1)
        return 0;
    return static_cast<int>(generator() % static_cast<unsigned>(range));
}

} // namespace

AlertPresenter::AlertPresenter(QString settingsDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_settingsDir(std::move(settingsDir))
    , m_form(*this) {
    setObjectName(QStringLiteral("DesktopAlert"));
    setWindowTitle(QStringLiteral("DesktopAlert"));
    setAccessibleName(QStringLiteral("DesktopAlert"));
    // Only the main window's close ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Made once and handed to each pop-up in showAlerts.
    m_imageList = AlertImages::buttonImages();
    buildMenu();
    // Connected before the saved settings are applied below, so a message changed by code previews
    // just as a typed one does.
    connect(m_form.messageEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded([&] { messageChanged(text); }); });
    connect(m_form.browseButton(), &QPushButton::clicked, this, [this] { guarded([this] { browseForPicture(); }); });
    connect(m_form.previewButton(), &QPushButton::clicked, this, [this] { guarded([this] { preview(); }); });

    // 359 x 425 is the size for the classic small dialog font; larger desktop fonts get the room they need.
    setFixedSize(sizeHint().expandedTo(QSize(359, 425)));
    // Comes after the size is fixed, since rect() must have its final size for the centre to come
    // out right.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The destructor calls this as well; whichever comes first does the work and m_endDone turns
    // the other into nothing.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveSettingsAtEnd(); });
    // The pop-ups of a run take the saved settings from the first one on, shown or not.
    guarded([this] { applySavedSettings(); });
}

AlertPresenter::~AlertPresenter() {
    // Open pop-ups belong to this window and go with it.
    const auto alerts = m_alerts;
    // Each delete fires the destroyed handler, which edits m_alerts, so the loop runs over a copy.
    // A pop-up that is already gone is a null QPointer there, and deleting null does nothing.
    m_alerts.clear();
    for (const auto& alert : alerts)
        delete alert.data();
    saveSettingsAtEnd();
}

// One menu with two uses: the context menu of this window and the drop-down menu of pop-ups whose
// settings ask for one.
void AlertPresenter::buildMenu() {
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* example = m_popupMenu->addAction(QStringLiteral("Example menu"));
    example->setObjectName(QStringLiteral("Examplemenu1"));
    m_popupMenu->addSeparator();
    QAction* clickMe = m_popupMenu->addAction(QStringLiteral("Click me!"));
    clickMe->setObjectName(QStringLiteral("Clickme1"));
    connect(clickMe, &QAction::triggered, this, [this] { guarded([this] { menuExampleClicked(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position within this window, while popup() wants it on the screen.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMenu->popup(mapToGlobal(pos)); });
}

void AlertPresenter::activated() {
    m_hasBeenActive = true;
    emit becameActive();
}

bool AlertPresenter::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        guarded([this] { activated(); });
    return QWidget::event(event);
}

// The header is also the reminder's identity: notifications, action buttons and alertsOf go by
// this string. It is kept apart from the edit field, whose text the user can change.
void AlertPresenter::setAlertHeader(const QString& header) {
    m_dueReminder = header;
    m_form.headerEdit()->setText(header);
}

// An empty text previews nothing, but it makes the next message a change. Without it, two
// reminders in a row with the same text would give only one alert, as QLineEdit does not signal an
// unchanged text.
void AlertPresenter::clearAlertMessage() {
    m_form.messageEdit()->clear();
}

void AlertPresenter::setAlertMessage(const QString& message) {
    // The pop-ups this text makes announce the reminder named before it.
    m_fromDueCheck = true;
    // textChanged is delivered during this call, so preview() runs while the flag is still set.
    m_form.messageEdit()->setText(message);
    m_fromDueCheck = false;
}

void AlertPresenter::messageChanged(const QString& text) {
    if (!text.isEmpty())
        preview();
}

// A preview asked for by hand or by typing names no reminder, so it gets pop-ups without action
// buttons and does not reach the notifier.
void AlertPresenter::preview() {
    if (m_fromDueCheck)
        showAlerts(m_form.settings(), m_dueReminder, m_dueNote);
    else
        showAlerts(m_form.settings());
}

void AlertPresenter::showAlerts(const AlertSettings& settings, const QString& reminder, const QString& note) {
    // One notification stands for the set of pop-ups; it stays until it is dealt with.
    const QString body = note.isEmpty() ? settings.message : settings.message + QStringLiteral("\n") + note;
    // notify() stands last so that it is called only when all the other conditions hold. If it
    // returns false, the reminder still appears as pop-ups. A window count of 0 shows neither.
    if (!reminder.isEmpty() && m_notifier && m_notificationsWanted && settings.windowCount > 0 &&
        m_notifier->notify(reminder, settings.header, body)) {
        Platform::sound().play(QStringLiteral("dialog-warning"));
        return;
    }
    for (int n = 0; n < settings.windowCount; ++n) {
        auto* alert = new DesktopAlertPopup;
        m_alerts.append(alert);
        // Qt clears QPointers before it emits destroyed, so the entry of the dying pop-up is
        // already null and can be found by that alone.
        connect(alert, &QObject::destroyed, this,
                [this] { m_alerts.removeIf([](const QPointer<DesktopAlertPopup>& entry) { return entry.isNull(); }); });
        connect(alert, &DesktopAlertPopup::messageClicked, this, [this] { guarded([this] { messageClicked(); }); });
        connect(alert, &DesktopAlertPopup::shown, this, [this] { alertShown(); });
        connect(alert, &DesktopAlertPopup::closed, this, [this] { alertClosed(); });
        alert->setImageList(m_imageList);
        alert->setPicture(m_form.picture());
        alert->applySettings(settings);
        alert->setNoteText(note);
        // The random corner stays at least 200 pixels from the right edge and 100 from the bottom:
        // on a screen of 1920 x 1080, left is 0 to 1719 and top 0 to 979. Without a screen, 1024 x
        // 768 is assumed.
        if (settings.placement == AlertPlacement::Custom) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
            const int left = randomBelow(m_random, screenSize.width() - 200);
            const int top = randomBelow(m_random, screenSize.height() - 100);
            alert->setCustomPosition(QPoint(left, top));
        }
        alert->setMainWindow(m_mainWindow);
        alert->setOwnerWindow(this);
        if (settings.showDropDown)
            alert->setDropDownMenu(m_popupMenu);
        if (!reminder.isEmpty() && m_actionTarget)
            addActions(alert, reminder);
        // Runs after all the setters, so the pop-up starts with its texts, place, menu and buttons
        // complete.
        alert->execute();
        Platform::sound().play(QStringLiteral("dialog-warning"));
    }
}

// Gives a pop-up its Snooze and Done row and ties it to the reminder it announces.
void AlertPresenter::addActions(DesktopAlertPopup* alert, const QString& reminder) {
    auto* bar = new AlertActionBar;
    alert->setActionRow(bar, AlertActionBar::RowHeight);
    // alertsOf finds the pop-ups of a reminder by this property.
    alert->setProperty("reminder", reminder);
    connect(bar, &AlertActionBar::busy, alert, &DesktopAlertPopup::holdOpen);
    // Acting on the reminder starts closing its pop-ups, so the pop-up may be gone when the result
    // comes back; the QPointer then reads as null.
    const QPointer<DesktopAlertPopup> popup(alert);
    connect(bar, &AlertActionBar::chosen, this, [this, popup, bar, reminder](AlertAction action, bool confirmed) {
        guarded([&] {
            const AlertActionResult result =
                actOnReminder(reminder, action, confirmed, [bar] { bar->askToConfirmDelete(); });
            // A failure is told in the pop-up itself, which is held open for reading. After a mere
            // request to confirm the message is empty, so the text stays as it was.
            if (!result.done && !result.message.isEmpty() && popup) {
                popup->setMessageText(result.message);
                popup->holdOpen();
            }
        });
    });
}

// Null is allowed and leaves pop-ups as the only way to show a reminder. The old connections are
// cut first, so setting the same notifier again does not make each click count twice.
void AlertPresenter::setNotifier(DesktopNotifier* notifier) {
    if (m_notifier)
        disconnect(m_notifier, nullptr, this, nullptr);
    m_notifier = notifier;
    if (!notifier)
        return;
    connect(notifier, &DesktopNotifier::clicked, this, [this] { guarded([this] { messageClicked(); }); });
    connect(notifier, &DesktopNotifier::chosen, this,
            [this, notifier](const QString& reminder, AlertAction action, bool confirmed) {
                guarded([&] {
                    // The same path as for the pop-up buttons; only the way to ask and to report
                    // differs, here through the notification.
                    const AlertActionResult result = actOnReminder(
                        reminder, action, confirmed, [notifier, reminder] { notifier->askToConfirmDelete(reminder); });
                    if (!result.done && !result.message.isEmpty())
                        notifier->tell(reminder, result.message);
                });
            });
}

// Done on a one-off reminder takes two calls. The first has confirmed false, so it only runs
// confirm() and returns an empty result, which callers treat as nothing to report. Choosing Delete
// calls again with confirmed true, and only then does act() run.
AlertActionResult AlertPresenter::actOnReminder(const QString& reminder, AlertAction action, bool confirmed,
                                                const std::function<void()>& confirm) {
    if (!m_actionTarget)
        return {};
    if (action == AlertAction::Done && !confirmed && m_actionTarget->doneDeletes(reminder)) {
        confirm();
        return {};
    }
    AlertActionResult result = m_actionTarget->act(reminder, action);
    if (result.done) {
        // With a window count of 3, acting in one pop-up closes the other two as well. alertsOf
        // returns a list of its own, so changes to m_alerts do not disturb the loop.
        for (DesktopAlertPopup* alert : alertsOf(reminder))
            alert->startClosing();
        if (m_notifier)
            m_notifier->close(reminder);
    }
    return result;
}

// Pop-ups already on their way out are left out, so startClosing is not called on them again.
QList<DesktopAlertPopup*> AlertPresenter::alertsOf(const QString& reminder) const {
    QList<DesktopAlertPopup*> result;
    for (DesktopAlertPopup* alert : openAlerts())
        if (alert->property("reminder").toString() == reminder && alert->phase() != DesktopAlertPopup::Phase::Closing)
            result.append(alert);
    return result;
}

QList<DesktopAlertPopup*> AlertPresenter::openAlerts() const {
    QList<DesktopAlertPopup*> result;
    for (const auto& alert : m_alerts)
        if (alert && alert->phase() != DesktopAlertPopup::Phase::Closed)
            result.append(alert.data());
    return result;
}

void AlertPresenter::browseForPicture() {
    const std::optional<QString> file = Platform::dialogs().openFile(QStringLiteral("Open"), PictureFilter);
    if (!file)
        return;
    m_form.setPictureFileName(*file);
    QPixmap picture;
    // The throw comes before setPicture, so a file that cannot be loaded leaves the form with the
    // picture it had.
    if (!picture.load(*file))
        throw PictureError(QStringLiteral("Cannot load the picture \"%1\": the file is missing or not a picture.")
                               .arg(QDir::toNativeSeparators(*file)));
    m_form.setPicture(picture);
}

void AlertPresenter::menuExampleClicked() {
    Platform::dialogs().showMessage(QStringLiteral("You clicked the menu!"));
}

void AlertPresenter::messageClicked() {
    // The program's own windows come forward: this window and the main window; the suggestion
    // dialog is hidden.
    show();
    if (m_mainWindow) {
        // Takes away only the minimized bit, so a window that was maximized before comes back
        // maximized.
        if (m_mainWindow->isMinimized())
            m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    if (m_suggestionDialog)
        m_suggestionDialog->hide();
}

// The count follows the pop-ups' own shown and closed signals, so notifications do not enter into
// it.
void AlertPresenter::alertShown() {
    ++m_alertCount;
    updateCaption();
}

void AlertPresenter::alertClosed() {
    --m_alertCount;
    updateCaption();
}

void AlertPresenter::updateCaption() {
    setWindowTitle(QStringLiteral("JvDesktopAlert Demo: showing %1 alerts").arg(m_alertCount));
}

QString AlertPresenter::settingsPath() const {
    return QDir(m_settingsDir).filePath(SettingsIni::FileName);
}

void AlertPresenter::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when the window is
    // restored from the taskbar, and do not count as the first showing.
    if (!m_settingsRead && !event->spontaneous())
        guarded([this] { restoreSettings(); });
    QWidget::showEvent(event);
}

void AlertPresenter::closeEvent(QCloseEvent* event) {
    // Settings that were never restored are not written over the stored ones, and once written
    // here they are not written again at the program's end.
    if (m_settingsRead && !m_settingsWritten)
        guarded([this] {
            IniFile ini(settingsPath());
            storeSettings(ini);
        });
    QWidget::closeEvent(event);
}

void AlertPresenter::restoreSettings() {
    const IniFile ini(settingsPath());
    const SettingsIni::Stored stored = SettingsIni::read(ini, m_form.settings());
    if (stored.normalFrame) {
        // Only where a screen can show it: a stored place on a monitor that is gone is ignored.
        for (const QScreen* screen : QGuiApplication::screens()) {
            // A partial overlap is enough. With one screen of 1920 x 1080, a stored frame starting
            // at x = 2000 is skipped and the window stays centred; only the corner is taken over,
            // as the size is fixed.
            if (screen->availableGeometry().intersects(*stored.normalFrame)) {
                move(stored.normalFrame->topLeft());
                break;
            }
        }
    }
    // Reached only when the file was read: an exception above leaves the flag false, so the next
    // showing tries again and closing writes nothing.
    m_settingsRead = true;
    // A restored message that differs from the one on screen previews at once, in the restored
    // place and with every other restored setting.
    m_form.show(stored.settings);
}

void AlertPresenter::applySavedSettings() {
    const IniFile ini(settingsPath());
    AlertSettings settings = SettingsIni::read(ini, m_form.settings()).settings;
    // Every setting but the message, which the due check gives each pop-up: so nothing previews
    // now, and the first showing still restores the message (previewing it when it differs). Until
    // then the file counts as unread, so a run that never shows the window leaves it as it was.
    settings.message = m_form.settings().message;
    m_form.show(settings);
}

void AlertPresenter::storeSettings(IniFile& ini) {
    // frameGeometry() includes the window frame, and move() in restoreSettings places the frame's
    // corner too.
    SettingsIni::write(ini, m_form.settings(), {isMinimized(), logicalDpiY(), frameGeometry()});
    m_settingsWritten = true;
}

void AlertPresenter::saveSettingsAtEnd() {
    if (m_endDone)
        return;
    // Set before the attempt, so a failed save is not tried a second time from the destructor.
    m_endDone = true;
    // The program is ending: a failure can only be logged, there is no window left to show it in.
    try {
        IniFile ini(settingsPath());
        IniFile::Batch batch(ini);
        if (m_settingsRead && !m_settingsWritten)
            storeSettings(ini);
        // Done even in a run that never showed the window, unlike the settings above. An exception
        // before commit() skips it and ends in the log.
        SettingsIni::markFormVersion(ini);
        batch.commit();
    } catch (const std::exception& error) {
        qWarning("Snipdock: the alert settings were not saved: %s", error.what());
    }
}

void slowDueCheckOnceActive(AlertPresenter& presenter, QTimer& dueCheckTimer) {
    // The timer is the context object, so the connection ends with it and the captured reference
    // is not used afterwards.
    QObject::connect(&presenter, &AlertPresenter::becameActive, &dueCheckTimer,
                     [&dueCheckTimer] { dueCheckTimer.setInterval(DueTimer::ActiveInterval); });
}
