#pragma once

#include "reminders/DueCheck.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <random>

class DesktopAlertPopup;
class IniFile;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

// The alert presenter: a normally hidden window whose controls hold the settings of the
// desktop alert pop-ups. The due check writes a reminder's name into edHeader and its text into
// edMessage; every change of edMessage to a non-empty text shows one set of pop-ups.
class TDesktopAlert : public QWidget, public DueAlertTarget {
    Q_OBJECT
public:
    // settingsDir: where Settings.ini lives (the directory of copy.ini).
    explicit TDesktopAlert(QString settingsDir, QWidget* parent = nullptr);
    ~TDesktopAlert() override;

    // The windows the message click brings forward and hides again.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    void setSuggestionDialog(QWidget* dialog) { m_suggestionDialog = dialog; }
    // The main window's due-check timer; it gets 60000 ms once this window has been active.
    void setDueCheckTimer(QTimer* timer) { m_dueTimer = timer; }
    bool hasBeenActive() const { return m_hasBeenActive; }

    // DueAlertTarget
    void setAlertHeader(const QString& header) override;
    void clearAlertMessage() override;
    void setAlertMessage(const QString& message) override;

    int alertCount() const { return m_alertCount; }
    // Pop-ups made by this window that are still open, oldest first.
    QList<DesktopAlertPopup*> openAlerts() const;
    const QList<QPixmap>& imageList() const { return m_imageList; }
    QMenu* popupMenu() const { return m_popupMenu; }
    QString settingsPath() const;
    QString pictureFileName() const { return m_pictureFileName; }

    // Writes Settings.ini as the program's end does it; runs once, also from the destructor.
    void saveSettingsAtEnd();

    // Handlers.
    void FormCreate();
    void FormActivate();
    void edMessageChange(const QString& text);
    void btnPreviewClick();
    void btnBrowseClick();
    void Clickme1Click();
    void alertMessageClick();
    void alertShown();
    void alertClosed();

signals:
    // The window became active; the due check runs once a minute from now on.
    void becameActive();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QSpinBox* makeUpDown(const QString& name, const QString& editName, const QString& accessible, int minimum,
                         int maximum, int value);
    void restoreSettings();
    void storeSettings(IniFile& ini);
    void updateCaption();
    static int wholeNumber(const QString& text);

    QString m_settingsDir;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_suggestionDialog;
    QPointer<QTimer> m_dueTimer;

    QLineEdit* edHeader = nullptr;
    QLineEdit* edMessage = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnBrowse = nullptr;
    QSpinBox* udButtons = nullptr;
    QCheckBox* chkClickable = nullptr;
    QCheckBox* chkMovable = nullptr;
    QCheckBox* chkClose = nullptr;
    QCheckBox* chkShowDropDown = nullptr;
    QCheckBox* chkUseDll = nullptr;
    QComboBox* cmbStyle = nullptr;
    QSpinBox* udWindowCount = nullptr;
    QSpinBox* udFadeIn = nullptr;
    QSpinBox* udStartSteps = nullptr;
    QSpinBox* udWait = nullptr;
    QSpinBox* udFadeOut = nullptr;
    QSpinBox* udEndSteps = nullptr;
    QComboBox* cbLocation = nullptr;
    QLineEdit* edWidth = nullptr;
    QLineEdit* edHeight = nullptr;
    QPushButton* btnPreview = nullptr;
    QMenu* m_popupMenu = nullptr;

    QPixmap m_picture;
    QList<QPixmap> m_imageList;
    QString m_pictureFileName;
    QList<QPointer<DesktopAlertPopup>> m_alerts;
    int m_alertCount = 0;
    bool m_hasBeenActive = false;
    bool m_settingsRead = false;
    bool m_settingsWritten = false;
    bool m_endDone = false;
    // Never seeded, as the custom placement has always been.
    std::minstd_rand m_random;
};
