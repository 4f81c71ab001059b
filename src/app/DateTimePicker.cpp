/*
 * Pairs a check box with a single editor, for a date or a time as Kind decides at construction.
 * The other editor pointer stays null for the object's life, which is why the accessors test it.
 * Ticking the box and editing the value both come out as the one signal changed().
 */
#include "app/DateTimePicker.h"

#include "store/DateTimeText.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QTimeEdit>

DateTimePicker::DateTimePicker(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_check = new QCheckBox(this);
    layout->addWidget(m_check);
    if (kind == Kind::Date) {
        m_dateEdit = new QDateEdit(QDate::currentDate(), this);
        m_dateEdit->setCalendarPopup(true);
        m_dateEdit->setDisplayFormat(DateTimeText::shortDateFormat());
        layout->addWidget(m_dateEdit, 1);
        // Connected after the editor has its starting value, so construction itself reports no
        // change.
        connect(m_dateEdit, &QDateEdit::dateChanged, this, &DateTimePicker::changed);
    } else {
        m_timeEdit = new QTimeEdit(QTime::currentTime(), this);
        m_timeEdit->setDisplayFormat(DateTimeText::longTimeFormat());
        layout->addWidget(m_timeEdit, 1);
        connect(m_timeEdit, &QTimeEdit::timeChanged, this, &DateTimePicker::changed);
    }
    connect(m_check, &QCheckBox::toggled, this, &DateTimePicker::changed);
    m_check->setChecked(false);
}

bool DateTimePicker::isChecked() const {
    return m_check->isChecked();
}
void DateTimePicker::setChecked(bool checked) {
    m_check->setChecked(checked);
}

QDate DateTimePicker::date() const {
    // A picker of the other kind gives a null date.
    return m_dateEdit ? m_dateEdit->date() : QDate();
}
QTime DateTimePicker::time() const {
    return m_timeEdit ? m_timeEdit->time() : QTime();
}

void DateTimePicker::setDate(const QDate& date) {
    if (m_dateEdit)
        m_dateEdit->setDate(date);
    // Ticked after the value is set: on an unticked box a new date emits changed() twice, first
    // with the box still unticked.
    m_check->setChecked(true);
}

void DateTimePicker::setTime(const QTime& time) {
    if (m_timeEdit)
        m_timeEdit->setTime(time);
    m_check->setChecked(true);
}

QWidget* DateTimePicker::editor() const {
    if (m_dateEdit)
        return m_dateEdit;
    return m_timeEdit;
}
