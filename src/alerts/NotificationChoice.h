#pragma once

#include <QString>

class AlertPresenter;
class QAction;
class QMenu;

// Whether reminders' alerts show as desktop notifications: by default on a native Wayland
// session (where the own pop-ups cannot be placed), else as the user chose in the Settings menu.
namespace NotificationChoice {

inline const QString Key = QStringLiteral("DesktopNotifications");
inline const QString Caption = QStringLiteral("Show reminders as desktop notifications");

// The stored choice ("True"/"False"), else the session's default.
bool wanted(const QString& platformName);

// A checkable entry of `menu` that shows and stores the choice and hands it to the presenter.
QAction* addTo(QMenu& menu, AlertPresenter& presenter, const QString& platformName);

} // namespace NotificationChoice
