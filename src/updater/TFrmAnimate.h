#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TAnimate;

// The progress window of an update run: "Checking For Updates..." while the check runs, then
// "Updating Please Wait..." while the new build is installed.
class TFrmAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAnimate(QWidget* owner = nullptr);

    // Switches to the install phase.
    void ShowUpdaing();

    QWidget* Updating = nullptr;
    QLabel* Label1 = nullptr;
    TAnimate* Animate1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    TAnimate* Checking = nullptr;
    // Breaks off the check or the download; nothing is installed then.
    QPushButton* CancelButton = nullptr;

Q_SIGNALS:
    void CancelClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void layoutPanels();

    // Which panel fills the client area.
    QWidget* m_filling = nullptr;
};
