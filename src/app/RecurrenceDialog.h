#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QWidget;

// "Recurrence Properties": picks the weekdays of a weekly reminder. The dialog is hidden, not
// destroyed, when it closes, so Save reads its weekday boxes afterwards.
//
// It is deliberately not a QObject child of the main window (the main window has a "DailyCheck" of
// its own), but it is centred on that window and kept above it while shown.
class RecurrenceDialog : public QDialog {
    Q_OBJECT
public:
    // mainWindow: the window the dialog is centred on; mainDailyBox: its "Daily/Weekly" box,
    // whose tick the caption and the dialog's own box repeat when it shows. Either may be null.
    explicit RecurrenceDialog(QWidget* mainWindow = nullptr, const QAbstractButton* mainDailyBox = nullptr);

    // The weekday boxes, Monday first.
    std::array<bool, 7> weekdaysChecked() const;

    void setVisible(bool visible) override;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The table of its controls' names.
    void nameControls();
    // Cancel clears every weekday tick.
    void cancel();

    QPointer<QWidget> m_mainWindow;
    QPointer<const QAbstractButton> m_mainDailyBox;
    QGroupBox* m_groupBox = nullptr;
    QCheckBox* m_dailyBox = nullptr;
    QWidget* m_rule = nullptr;
    QWidget* m_weekdayPanel = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
