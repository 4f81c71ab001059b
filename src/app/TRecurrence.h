#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QWidget;

// "Recurrence Properties": picks the weekdays of a weekly reminder. The dialog is hidden, not
// destroyed, when it closes, so Save reads its weekday boxes afterwards.
//
// It is deliberately not a QObject child of the main window (the main window has its own
// "DailyCheck"), but it is centred on that window and kept above it while shown.
class TRecurrence : public QDialog {
    Q_OBJECT
public:
    // mainWindow: the window whose "DailyCheck" box FormShow looks at, and that the dialog is
    // centred on; may be null.
    explicit TRecurrence(QWidget* mainWindow = nullptr);

    // The weekday boxes, Monday first.
    std::array<bool, 7> weekdaysChecked() const;
    QCheckBox* weekdayBox(int index) const { return m_weekdays.at(static_cast<std::size_t>(index)); }

    // Handlers.
    void FormShow();
    void FormClose();
    void BitBtn1Click();
    void BitBtn2Click();

    static const QString PatternCaption;
    static const QString DailySuffix;

    void setVisible(bool visible) override;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
    QGroupBox* m_groupBox = nullptr;
    QCheckBox* m_dailyCheck = nullptr;
    QFrame* m_splitter = nullptr;
    QWidget* m_weeklyPanel = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
