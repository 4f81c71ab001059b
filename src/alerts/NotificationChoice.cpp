/*
 * Reads the stored choice or the session's default, then keeps three places in step: the setting,
 * the presenter and the menu entry's check mark.
 */
#include "alerts/NotificationChoice.h"

#include "alerts/AlertPresenter.h"
#include "alerts/DesktopNotifier.h"
#include "platform/Guard.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QMenu>

namespace NotificationChoice {

bool wanted(const QString& platformName) {
    return UserSettings::readBool(Key, DesktopNotifier::preferredFor(platformName));
}

QAction* addTo(QMenu& menu, AlertPresenter& presenter, const QString& platformName) {
    QAction* action = menu.addAction(Caption);
    action->setObjectName(QStringLiteral("DesktopNotifications"));
    action->setCheckable(true);
    const bool now = wanted(platformName);
    action->setChecked(now);
    presenter.setNotificationsWanted(now);
    // triggered fires for the user's clicks but not for setChecked, so the correction below cannot
    // loop.
    QObject::connect(action, &QAction::triggered, &presenter, [action, &presenter](bool checked) {
        guarded([&] {
            UserSettings::writeBool(Key, checked);
            presenter.setNotificationsWanted(checked);
        });
        // Show what the presenter holds, even if the block above stopped early.
        action->setChecked(presenter.notificationsWanted());
    });
    return action;
}

} // namespace NotificationChoice
