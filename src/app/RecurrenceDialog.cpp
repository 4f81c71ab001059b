#include "app/RecurrenceDialog.h"

#include "app/PaneParts.h"
#include "platform/AccessibleRoles.h"
#include "store/DateTimeText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

namespace {

const QString PatternCaption = QStringLiteral("Recurrence Pattern");
const QString DailySuffix = QStringLiteral("  [Daily / Weekly]");

QFont tahoma(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

struct BoxPlace {
    int x;
    int y;
    int width;
};

// Monday to Sunday inside the weekday panel: two rows.
constexpr std::array<BoxPlace, 7> WeekdayPlaces = {{
    {32, 16, 135},
    {149, 16, 135},
    {266, 16, 135},
    {400, 16, 125},
    {32, 48, 135},
    {149, 48, 135},
    {266, 48, 135},
}};

} // namespace

RecurrenceDialog::RecurrenceDialog(QWidget* mainWindow, const QAbstractButton* mainDailyBox)
    : QDialog(nullptr)
    , m_mainWindow(mainWindow)
    , m_mainDailyBox(mainDailyBox) {
    setWindowTitle(QStringLiteral("Recurrence Properties"));
    setFont(tahoma(11));
    setFixedSize(573, 264);
    setModal(true);

    m_groupBox = new QGroupBox(PatternCaption, this);
    m_groupBox->setFont(tahoma(19));
    m_groupBox->setGeometry(8, 8, 557, 193);

    m_dailyBox = new QCheckBox(QStringLiteral("Daily/Weekly"), m_groupBox);
    m_dailyBox->setGeometry(205, 32, 143, 28);

    auto* rule = new QFrame(m_groupBox);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(16, 75, 529, 5);
    AccessibleRoles::announceAs(rule, QAccessible::Separator);
    m_rule = rule;

    auto* panel = new QFrame(m_groupBox);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(16, 86, 529, 96);
    // A screen reader hears the weekdays as one group, as it hears the group box.
    AccessibleRoles::announceAs(panel, QAccessible::Grouping);
    m_weekdayPanel = panel;

    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        auto* box = new QCheckBox(DateTimeText::englishWeekdayName(static_cast<int>(i) + 1), m_weekdayPanel);
        const BoxPlace& place = WeekdayPlaces.at(i);
        box->setGeometry(place.x, place.y, place.width, 26);
        m_weekdays.at(i) = box;
    }

    m_okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral(" OK"), this);
    m_okButton->setGeometry(177, 224, 96, 32);
    m_okButton->setDefault(true);

    m_cancelButton =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    m_cancelButton->setGeometry(281, 224, 96, 32);

    QWidget* previous = m_dailyBox;
    for (QCheckBox* box : m_weekdays) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    nameControls();
}

std::array<bool, 7> RecurrenceDialog::weekdaysChecked() const {
    std::array<bool, 7> checked{};
    for (std::size_t i = 0; i < m_weekdays.size(); ++i)
        checked.at(i) = m_weekdays.at(i)->isChecked();
    return checked;
}

void RecurrenceDialog::cancel() {
    for (QCheckBox* box : m_weekdays)
        box->setChecked(false);
    reject();
}

void RecurrenceDialog::setVisible(bool visible) {
    // Each showing starts at the first box, so Return means " OK" and never the last button used.
    if (visible)
        m_dailyBox->setFocus(Qt::OtherFocusReason);
    if (visible && m_mainWindow) {
        QWidget* owner = m_mainWindow->window();
        // Keep the dialog above the main window and centre it there, as a child dialog would be.
        winId();
        owner->winId();
        if (windowHandle() && owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
        // Client area on client area: the frames' margins then cancel out.
        QRect area(QPoint(), size());
        area.moveCenter(owner->geometry().center());
        setGeometry(area);
    }
    QDialog::setVisible(visible);
}

void RecurrenceDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A weekly pattern is being chosen: the caption and the dialog's own box say so.
    if (!event->spontaneous() && m_mainDailyBox && m_mainDailyBox->isChecked()) {
        m_groupBox->setTitle(PatternCaption + DailySuffix);
        m_dailyBox->setChecked(true);
    }
}

// Every way of closing (" OK", "Cancel", the title bar, Escape) passes through here.
void RecurrenceDialog::done(int result) {
    m_groupBox->setTitle(PatternCaption);
    QDialog::done(result);
}

void RecurrenceDialog::nameControls() {
    PaneParts::applyNames({
        {this, "Recurrence"},
        {m_groupBox, "GroupBox1"},
        {m_dailyBox, "DailyCheck"},
        {m_rule, "JvxSplitter1"},
        {m_weekdayPanel, "WeeklyPanel"},
        {m_okButton, "BitBtn1"},
        {m_cancelButton, "BitBtn2"},
    });
    // The weekday boxes carry the English names of their days, Monday first.
    for (std::size_t i = 0; i < m_weekdays.size(); ++i)
        m_weekdays.at(i)->setObjectName(DateTimeText::englishWeekdayName(static_cast<int>(i) + 1));
    m_weekdayPanel->setAccessibleName(QStringLiteral("Weekdays"));
    m_okButton->setAccessibleName(QStringLiteral("OK"));
}
