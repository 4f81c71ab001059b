#pragma once

#include "alerts/AlertActions.h"
#include "alerts/AlertSettings.h"
#include "alerts/AlertSettingsForm.h"
#include "reminders/DueCheck.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <random>

class DesktopAlertPopup;
class DesktopNotifier;
class IniFile;
class QMenu;
class QTimer;

// The alert presenter: a normally hidden window whose controls hold the settings of the desktop
// alert pop-ups (kept in Settings.ini). The due check writes a reminder's name into the header
// edit and its text into the message edit; every change of the message to a non-empty text shows
// one set of pop-ups with the settings on screen.
class AlertPresenter : public QWidget, public DueAlertTarget {
    Q_OBJECT
public:
    // settingsDir: where Settings.ini lives (the directory of copy.ini).
    explicit AlertPresenter(QString settingsDir, QWidget* parent = nullptr);
    ~AlertPresenter() override;

    // The windows a click on an alert's message brings forward and hides again.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    void setSuggestionDialog(QWidget* dialog) { m_suggestionDialog = dialog; }
    bool hasBeenActive() const { return m_hasBeenActive; }

    // DueAlertTarget
    void setAlertHeader(const QString& header) override;
    void clearAlertMessage() override;
    void setAlertMessage(const QString& message) override;
    void setAlertNote(const QString& note) override { m_dueNote = note; }

    // The settings as the window shows them.
    AlertSettings settings() const { return m_form.settings(); }
    // One set of pop-ups (settings.windowCount of them), each with a warning sound. A pop-up for
    // a reminder (named by `reminder`) carries the buttons that act on it, once a target is set,
    // and the due check's note (since when a reminder missed while away is due).
    void showAlerts(const AlertSettings& settings, const QString& reminder = {}, const QString& note = {});

    // Who carries out the actions of a reminder's alert; none: its pop-ups have no buttons.
    void setActionTarget(AlertActionTarget* target) { m_actionTarget = target; }
    // Runs an action chosen on an alert of `reminder`: Done on a reminder that it deletes asks
    // first through `confirm` unless `confirmed`. Once done, every open alert of the reminder
    // closes; a refusal is handed back for the alert to show.
    AlertActionResult actOnReminder(const QString& reminder, AlertAction action, bool confirmed,
                                    const std::function<void()>& confirm);
    // Reminders' alerts go to desktop notifications while `wanted`, through this notifier; when
    // its server does not answer, the pop-ups show as ever.
    void setNotifier(DesktopNotifier* notifier);
    void setNotificationsWanted(bool wanted) { m_notificationsWanted = wanted; }
    bool notificationsWanted() const { return m_notificationsWanted; }
    // The open pop-ups announcing this reminder.
    QList<DesktopAlertPopup*> alertsOf(const QString& reminder) const;

    int alertCount() const { return m_alertCount; }
    // Pop-ups made by this window that are still open, oldest first.
    QList<DesktopAlertPopup*> openAlerts() const;
    const QList<QPixmap>& imageList() const { return m_imageList; }
    QMenu* popupMenu() const { return m_popupMenu; }
    QString settingsPath() const;
    QString pictureFileName() const { return m_form.pictureFileName(); }

    // Writes Settings.ini as the program's end does it; runs once, also from the destructor.
    void saveSettingsAtEnd();

signals:
    // The window became active; from now on the due check need run only once a minute.
    void becameActive();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void activated();
    void messageChanged(const QString& text);
    void preview();
    void addActions(DesktopAlertPopup* alert, const QString& reminder);
    void browseForPicture();
    void menuExampleClicked();
    void messageClicked();
    void alertShown();
    void alertClosed();
    void updateCaption();
    void restoreSettings();
    // The saved settings into the controls at start, for the pop-ups before the window shows.
    void applySavedSettings();
    void storeSettings(IniFile& ini);

    QString m_settingsDir;
    AlertSettingsForm m_form;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_suggestionDialog;
    AlertActionTarget* m_actionTarget = nullptr;
    QPointer<DesktopNotifier> m_notifier;
    bool m_notificationsWanted = false;
    // The reminder the due check names in the header, while it hands over its text.
    QString m_dueReminder;
    QString m_dueNote;
    bool m_fromDueCheck = false;
    QMenu* m_popupMenu = nullptr;

    QList<QPixmap> m_imageList;
    QList<QPointer<DesktopAlertPopup>> m_alerts;
    int m_alertCount = 0;
    bool m_hasBeenActive = false;
    bool m_settingsRead = false;
    bool m_settingsWritten = false;
    bool m_endDone = false;
    // Never seeded, as the custom placement has always been.
    std::minstd_rand m_random;
};

// The composition root's wiring: the due check's timer slows to once a minute once the presenter
// has been active, and stays there.
void slowDueCheckOnceActive(AlertPresenter& presenter, QTimer& dueCheckTimer);
