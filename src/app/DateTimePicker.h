#pragma once

#include <QDate>
#include <QTime>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QTimeEdit;

// A date or time picker with a check box in front. Setting a value checks the box, so a due
// shown from a reminder stays a due when it is saved again.
class DateTimePicker : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Date, Time };
    explicit DateTimePicker(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

    bool isChecked() const;
    void setChecked(bool checked);

    QDate date() const;
    QTime time() const;
    // Both check the box.
    void setDate(const QDate& date);
    void setTime(const QTime& time);

    QCheckBox* checkBox() const { return m_check; }
    // The QDateEdit or QTimeEdit.
    QWidget* editor() const;

Q_SIGNALS:
    void changed();

private:
    Kind m_kind;
    QCheckBox* m_check = nullptr;
    QDateEdit* m_dateEdit = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
};
