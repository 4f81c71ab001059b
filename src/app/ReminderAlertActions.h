#pragma once

#include "alerts/AlertActions.h"

#include <QString>

#include <memory>

class AlertFillIns;
class AlertPresenter;
class MainWindow;

// The alert presenter's buttons acting through the main window's commands.
class ReminderAlertActions : public AlertActionTarget {
public:
    explicit ReminderAlertActions(MainWindow& window)
        : m_window(window) {}

    bool doneDeletes(const QString& reminder) override;
    AlertActionResult act(const QString& reminder, AlertAction action) override;

private:
    MainWindow& m_window;
};

// The alert presenter wired to the main window as the program runs it: the window's due check
// hands it the due reminders, their texts filled in, and the buttons of its alerts act through the
// window's commands.
// Once it is gone the due check tells nobody.
class ReminderAlerts {
public:
    // settingsFolder: where the presenter keeps its Settings.ini.
    ReminderAlerts(MainWindow& window, const QString& settingsFolder);
    ~ReminderAlerts();
    ReminderAlerts(const ReminderAlerts&) = delete;
    ReminderAlerts& operator=(const ReminderAlerts&) = delete;

    AlertPresenter& presenter() const { return *m_presenter; }

private:
    MainWindow& m_window;
    ReminderAlertActions m_actions;
    std::unique_ptr<AlertPresenter> m_presenter;
    std::unique_ptr<AlertFillIns> m_fillIns;
};
