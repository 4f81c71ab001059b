/*
 * Keeps a checkable menu entry and a question bar in step with the user's autostart entry. What is
 * on disk decides: the box is set from Autostart::isEnabled() at the start, whenever the menu
 * opens and after each change. A saved reminder leads to offer(), whose first answer takes the
 * same path through setEnabled() as the menu entry.
 */
#include "app/StartAtLogin.h"

#include "app/MainWindow.h"
#include "app/MessageBar.h"
#include "platform/Autostart.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QMenu>

StartAtLogin::StartAtLogin(MainWindow& window, QString program)
    : QObject(&window)
    , m_window(window)
    , m_program(std::move(program)) {
    m_action = window.settingsMenu()->addAction(Caption);
    m_action->setObjectName(QStringLiteral("StartAtLogin"));
    m_action->setCheckable(true);
    m_action->setChecked(Autostart::isEnabled());
    // The entry may have been removed or added by hand, or by the desktop's own settings.
    connect(window.settingsMenu(), &QMenu::aboutToShow, this, [this] { m_action->setChecked(Autostart::isEnabled()); });
    // setChecked() does not emit triggered, so refreshing the box from disk never writes the
    // entry.
    connect(m_action, &QAction::triggered, this, [this](bool checked) { guarded([&] { setEnabled(checked); }); });
    connect(&window, &MainWindow::reminderSaved, this, [this] { guarded([this] { offer(); }); });
}

void StartAtLogin::setEnabled(bool enabled) {
    // Whatever fails, the box shows what is on disk.
    struct Sync {
        QAction* action;
        // A destructor also runs when enable() or disable() throws, which takes back the tick the
        // click has already changed.
        ~Sync() { action->setChecked(Autostart::isEnabled()); }
    } sync{m_action};
    if (enabled)
        Autostart::enable(m_program);
    else
        Autostart::disable();
    // Skipped when the change above throws, so a failed attempt does not end the offer.
    UserSettings::writeBool(OfferKey, false);
}

void StartAtLogin::offer() {
    // With no stored setting the key reads as true, so the offer is made by default.
    if (m_declinedThisRun || Autostart::isEnabled() || !UserSettings::readBool(OfferKey, true) ||
        m_window.messageArea()->bar(OfferTopic) != nullptr)
        return;
    MessageBar* bar = m_window.messageArea()->post(OfferTopic, MessageBar::Kind::Question, OfferText);
    bar->addAnswer(QStringLiteral("Start at Login"), "StartAtLoginYes",
                   [this] { guarded([this] { setEnabled(true); }); });
    // Asked again in a later run.
    bar->addAnswer(QStringLiteral("Not Now"), "StartAtLoginNo", [this] { m_declinedThisRun = true; });
    bar->addAnswer(QStringLiteral("Don't Ask Again"), "StartAtLoginNever",
                   [] { guarded([] { UserSettings::writeBool(OfferKey, false); }); });
    // Closing the bar unanswered counts as Not Now.
    bar->onDismissed([this] { m_declinedThisRun = true; });
}
