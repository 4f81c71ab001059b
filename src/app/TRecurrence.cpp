/*
 * Builds a modal dialog of fixed size for choosing weekdays and keeps its ticks readable after it
 * closes. setVisible places the window before the base class shows it, showEvent then lets
 * FormShow copy the main window's daily state, and done restores the plain caption before the
 * dialog hides. The weekday boxes are the result: they keep their state between showings, and
 * weekdaysChecked reads them at any time.
 */
#include "app/TRecurrence.h"

#include "store/DateTimeText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

const QString TRecurrence::PatternCaption = QStringLiteral("Recurrence Pattern");
const QString TRecurrence::DailySuffix = QStringLiteral("  [Daily / Weekly]");

namespace {

QFont tahoma(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    // Pixels, not points, keep the text in proportion to the pixel geometry used throughout the
    // dialog.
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

// QDialog gets no parent, so Qt does not delete this dialog with the main window; its creator owns
// it. The controls below are children and go with it.
TRecurrence::TRecurrence(QWidget* mainWindow)
    : QDialog(nullptr)
    , m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("Recurrence"));
    setWindowTitle(QStringLiteral("Recurrence Properties"));
    setFont(tahoma(11));
    setFixedSize(573, 264);
    setModal(true);

    m_groupBox = new QGroupBox(PatternCaption, this);
    m_groupBox->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox->setFont(tahoma(19));
    // Coordinates count from the parent's corner. Here 8 + 557 leaves a margin of 8 on the right
    // of the 573 wide dialog.
    m_groupBox->setGeometry(8, 8, 557, 193);

    m_dailyCheck = new QCheckBox(QStringLiteral("Daily/Weekly"), m_groupBox);
    m_dailyCheck->setObjectName(QStringLiteral("DailyCheck"));
    m_dailyCheck->setGeometry(205, 32, 143, 28);

    m_splitter = new QFrame(m_groupBox);
    m_splitter->setObjectName(QStringLiteral("JvxSplitter1"));
    m_splitter->setFrameShape(QFrame::HLine);
    m_splitter->setFrameShadow(QFrame::Sunken);
    m_splitter->setGeometry(16, 75, 529, 5);

    auto* panel = new QFrame(m_groupBox);
    panel->setObjectName(QStringLiteral("WeeklyPanel"));
    panel->setAccessibleName(QStringLiteral("Weekdays"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(16, 86, 529, 96);
    m_weeklyPanel = panel;

    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        // The array counts from 0 and the weekday numbers from 1: index 0 asks for day 1, Monday,
        // and index 6 for day 7, Sunday.
        const QString name = DateTimeText::englishWeekdayName(static_cast<int>(i) + 1);
        auto* box = new QCheckBox(name, m_weeklyPanel);
        box->setObjectName(name);
        const BoxPlace& place = WeekdayPlaces.at(i);
        box->setGeometry(place.x, place.y, place.width, 26);
        m_weekdays.at(i) = box;
    }

    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral(" OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    // The caption starts with a space to set it off from the icon; the accessible name leaves that
    // space out.
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setGeometry(177, 224, 96, 32);
    m_ok->setDefault(true);

    m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setGeometry(281, 224, 96, 32);

    // Each call links one pair, so the chain is built front to back: daily box, Monday to Sunday,
    // OK, Cancel.
    QWidget* previous = m_dailyCheck;
    for (QCheckBox* box : m_weekdays) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, m_ok);
    setTabOrder(m_ok, m_cancel);

    connect(m_ok, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

std::array<bool, 7> TRecurrence::weekdaysChecked() const {
    std::array<bool, 7> checked{};
    for (std::size_t i = 0; i < m_weekdays.size(); ++i)
        checked.at(i) = m_weekdays.at(i)->isChecked();
    return checked;
}

void TRecurrence::FormShow() {
    // The box is looked up by object name at each showing, so renaming it in the main window would
    // silently end the link. m_mainWindow is a QPointer and turns null if that window is destroyed
    // first.
    const auto* mainDaily =
        m_mainWindow ? m_mainWindow->findChild<QAbstractButton*>(QStringLiteral("DailyCheck")) : nullptr;
    if (mainDaily && mainDaily->isChecked()) {
        m_groupBox->setTitle(PatternCaption + DailySuffix);
        m_dailyCheck->setChecked(true);
    }
}

void TRecurrence::FormClose() {
    m_groupBox->setTitle(PatternCaption);
}

void TRecurrence::BitBtn1Click() {
    accept();
}

void TRecurrence::BitBtn2Click() {
    // The ticks outlive the closing, so they are cleared here; otherwise weekdaysChecked would
    // still report the abandoned choice.
    for (QCheckBox* box : m_weekdays)
        box->setChecked(false);
    reject();
}

void TRecurrence::setVisible(bool visible) {
    // Each showing starts at the first box, so Return means " OK" and never the last button used.
    if (visible)
        m_dailyCheck->setFocus(Qt::OtherFocusReason);
    if (visible && m_mainWindow) {
        QWidget* owner = m_mainWindow->window();
        // Keep the dialog above the main window and centre it there, as a child dialog would be.
        winId();
        owner->winId();
        // A widget that was never shown has no window handle until winId() makes Qt create the
        // native window, hence the two calls before this test.
        if (windowHandle() && owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
        // Client area on client area: the frames' margins then cancel out.
        QRect area(QPoint(), size());
        // With the owner's centre at (960, 540), the 573 by 264 area gets its top left corner at
        // (674, 409).
        area.moveCenter(owner->geometry().center());
        setGeometry(area);
    }
    QDialog::setVisible(visible);
}

void TRecurrence::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising.
    // They are not a new showing, so the user's choices stay as they are.
    if (!event->spontaneous())
        FormShow();
}

// Every way of closing (" OK", "Cancel", the title bar, Escape) passes through here.
void TRecurrence::done(int result) {
    FormClose();
    QDialog::done(result);
}
