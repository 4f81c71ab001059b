/*
 * Turns the choices on a reminder's alert into main window commands, and connects that window to
 * the presenter of the alerts. The window hands its reminders to the fill-in step, which stands in
 * front of the presenter, and a chosen action comes back through act().
 */
#include "app/ReminderAlertActions.h"

#include "alerts/AlertFillIns.h"
#include "alerts/AlertPresenter.h"
#include "app/MainWindow.h"
#include "app/Snippets.h"
#include "platform/Guard.h"

bool ReminderAlertActions::doneDeletes(const QString& reminder) {
    bool deletes = false;
    guarded([&] { deletes = m_window.finishingDeletes(reminder); });
    return deletes;
}

AlertActionResult ReminderAlertActions::act(const QString& reminder, AlertAction action) {
    QString refusal;
    switch (action) {
    case AlertAction::Snooze15Minutes:
        refusal = m_window.snoozeReminder(reminder, NextOccurrence::Snooze::Minutes15);
        break;
    case AlertAction::Snooze1Hour:
        refusal = m_window.snoozeReminder(reminder, NextOccurrence::Snooze::Hour1);
        break;
    case AlertAction::Snooze1Day:
        refusal = m_window.snoozeReminder(reminder, NextOccurrence::Snooze::Day1);
        break;
    case AlertAction::Done:
        refusal = m_window.finishReminderOccurrence(reminder);
        break;
    }
    // An empty refusal means the command went through; otherwise its text goes back with false.
    return {refusal.isEmpty(), refusal};
}

ReminderAlerts::ReminderAlerts(MainWindow& window, const QString& settingsFolder)
    : m_window(window)
    , m_actions(window)
    , m_presenter(std::make_unique<AlertPresenter>(settingsFolder))
    , m_fillIns(std::make_unique<AlertFillIns>(
          *m_presenter, [] { return Snippets::lookup(Snippets::shortcuts(ItemStore().read())); })) {
    m_window.setAlertPresenter(m_fillIns.get());
    m_presenter->setActionTarget(&m_actions);
}

// Detaches first: the members go after this body, so the window is never left pointing at a
// destroyed m_fillIns.
ReminderAlerts::~ReminderAlerts() {
    m_window.setAlertPresenter(nullptr);
}
