#pragma once

#include "alerts/AlertActions.h"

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
