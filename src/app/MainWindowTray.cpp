// The tray icon and its menu, the setting that keeps the program running in the tray when the
// window is closed, and the one offer of it.

#include "app/ListBox.h"
#include "app/ListsPane.h"
#include "app/MainWindow.h"
#include "app/MessageBar.h"
#include "app/Pictures.h"
#include "editor/ItemListModel.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

void MainWindow::buildTray() {
    m_tray.menu = new QMenu(this);
    m_tray.show = m_tray.menu->addAction(QStringLiteral("&Show Snipdock"));
    m_tray.show->setObjectName(QStringLiteral("TrayShow"));
    m_tray.menu->addSeparator();
    m_tray.quit = m_tray.menu->addAction(QStringLiteral("Q&uit"));
    m_tray.quit->setObjectName(QStringLiteral("TrayQuit"));
    connect(m_tray.show, &QAction::triggered, this, [this] { guarded([&] { bringProgramBack(); }); });
    connect(m_tray.quit, &QAction::triggered, this, [this] { guarded([&] { quit(); }); });

    m_trayIcon = new QSystemTrayIcon(Pictures::appIcon(), this);
    m_trayIcon->setToolTip(QStringLiteral("Snipdock"));
    m_trayIcon->setContextMenu(m_tray.menu);
    // Shown also with no tray yet: at login the panel may come up after Snipdock, and the icon
    // docks once it does.
    m_trayIcon->show();
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Many Linux trays send only a single click; it restores the window as well.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            guarded([&] { bringProgramBack(); });
    });

    QMenu* settings = settingsMenu();
    m_tray.keepRunning = settings->addAction(KeepRunningCaption);
    m_tray.keepRunning->setObjectName(QStringLiteral("KeepRunningInTray"));
    m_tray.keepRunning->setCheckable(true);
    m_tray.keepRunning->setChecked(UserSettings::readBool(KeepRunningInTrayKey, false));
    connect(m_tray.keepRunning, &QAction::toggled, this, [](bool on) {
        guarded([&] {
            UserSettings::writeBool(KeepRunningInTrayKey, on);
            // The user chose: no offer any more.
            UserSettings::writeBool(OfferKeepRunningKey, false);
        });
    });
    // Without a tray a window closed into it could not be brought back.
    connect(settings, &QMenu::aboutToShow, m_tray.keepRunning, [this] {
        const bool tray = trayAvailable();
        m_tray.keepRunning->setEnabled(tray);
        m_tray.keepRunning->setToolTip(tray ? QString() : QStringLiteral("The desktop shows no system tray."));
    });
}

void MainWindow::addTrayEntry(QAction* entry) {
    m_tray.menu->insertAction(m_tray.menu->actions().at(m_tray.menu->actions().indexOf(m_tray.quit) - 1), entry);
}

bool MainWindow::trayAvailable() const {
    return m_trayIcon != nullptr && m_trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void MainWindow::quit() {
    // A question about an edit in progress needs the window it is about.
    if ((m_editor.editMode() || m_editor.addPending()) && isHidden())
        bringProgramBack();
    m_tray.quitting = true;
    const bool closedNow = close();
    m_tray.quitting = false;
    (void)closedNow;
}

bool MainWindow::closeIntoTray() {
    if (m_tray.quitting || !trayAvailable())
        return false;
    if (m_tray.keepRunning->isChecked()) {
        // Nothing ends, so nothing is asked: an edit stays on screen for when the window comes back.
        // The placement is written as a close writes it, in case the session ends the program.
        try {
            writePlacement();
        } catch (const SnipdockError& error) {
            qWarning("Snipdock: %s", qPrintable(error.message()));
        }
        goIntoTray();
        return true;
    }
    if (m_lists->rows(List::Reminder).rowCount() == 0 || !UserSettings::readBool(OfferKeepRunningKey, true))
        return false;
    // Made once: the next close closes.
    UserSettings::writeBool(OfferKeepRunningKey, false);
    offerKeepRunning();
    return true;
}

void MainWindow::offerKeepRunning() {
    MessageBar* bar =
        m_messages->post(QStringLiteral("KeepRunningOffer"), MessageBar::Kind::Question, KeepRunningOffer);
    bar->addAnswer(QStringLiteral("Keep Running in Tray"), "KeepRunningYes", [this] {
        m_tray.keepRunning->setChecked(true);
        close();
    });
    bar->addAnswer(QStringLiteral("Close Snipdock"), "KeepRunningNo", [this] { close(); });
}
