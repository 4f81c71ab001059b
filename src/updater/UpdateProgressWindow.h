#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class ProgressAnimation;

// The progress window of an update run: "m_checkingClip For Updates..." while the check runs, then
// "m_updatingPanel Please Wait..." while the new build is installed.
class UpdateProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdateProgressWindow(QWidget* owner = nullptr);

    // Switches to the install phase.
    void showUpdating();

Q_SIGNALS:
    // Cancel was clicked (once: the button is disabled then).
    void cancelClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startChecking();
    void layoutPanels();

    // The design's names of these are their object names: Updating, Label1, Animate1, Panel1,
    // Label2, Checking and CancelButton.
    QWidget* m_updatingPanel = nullptr;
    QLabel* m_updatingLabel = nullptr;
    ProgressAnimation* m_updatingClip = nullptr;
    QWidget* m_checkingPanel = nullptr;
    QLabel* m_checkingLabel = nullptr;
    ProgressAnimation* m_checkingClip = nullptr;
    // Breaks off the check or the download; nothing is installed then.
    QPushButton* m_cancelButton = nullptr;
    // Which panel fills the client area.
    QWidget* m_filling = nullptr;
};
