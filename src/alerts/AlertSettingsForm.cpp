/*
 * Creates the controls of the settings window, arranges them, and copies values between them and
 * an AlertSettings. Construction does all the building, with starting values taken from a default
 * AlertSettings; afterwards settings() reads the controls afresh at each call and show() writes
 * them. The controls themselves are the store for these values, apart from the picture and its
 * file name, which are kept in members because no control holds them in full. The two combo boxes
 * are tied to their enums by position alone: an item's index is cast to the enum value and back.
 */
#include "alerts/AlertSettingsForm.h"

#include "alerts/AlertImages.h"
#include "platform/AccessibleBoxes.h"
#include "platform/AccessibleRoles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The position of a name here is the number cast to and from AlertPlacement, so the list has to
// keep the order of that enum. Inserting or moving an entry on one side only would make the box
// show one place while the pop-ups use another.
const QStringList LocationNames = {
    QStringLiteral("dapTopLeft"),        QStringLiteral("dapTopRight"),        QStringLiteral("dapBottomLeft"),
    QStringLiteral("dapBottomRight"),    QStringLiteral("dapCustom"),          QStringLiteral("dapDesktopCenter"),
    QStringLiteral("dapMainFormCenter"), QStringLiteral("dapOwnerFormCenter"), QStringLiteral("dapActiveFormCenter"),
};

// The picture box's inner size; a larger picture is shown scaled down.
constexpr int PictureViewSize = 41;

// The label is made without a parent; it gets one when its layout becomes part of the window's
// main layout at the end of build(). With the buddy set, a mnemonic in the text works: Alt+H on
// "&Header:" moves the focus to the header edit.
QLabel* label(const QString& text, QWidget* buddy) {
    auto* result = new QLabel(text);
    result->setBuddy(buddy);
    return result;
}

// The range has to be set before the value, since a spin box cuts a value to the range in force. A
// new box allows 0 to 99, so a display time of 6000 set first would end up as 99.
QSpinBox* makeUpDown(QWidget& window, const QString& name, const QString& editName, const QString& accessible,
                     int minimum, int maximum, int value) {
    auto* box = new QSpinBox(&window);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setAccessibleName(accessible);
    box->setAlignment(Qt::AlignRight);
    // The edit inside keeps its own name, so both the edit and the up-down can be found; a screen
    // reader announces it by the box's label too.
    if (auto* edit = box->findChild<QLineEdit*>()) {
        edit->setObjectName(editName);
        edit->setAccessibleName(accessible);
    }
    return box;
}

QCheckBox* makeCheckBox(QWidget& window, const QString& name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, &window);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QLineEdit* makeEdit(QWidget& window, const QString& name, const QString& accessible, const QString& text) {
    auto* edit = new QLineEdit(text, &window);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    return edit;
}

// The whole number in a size edit; anything else counts as 0, the standard size.
int wholeNumber(const QString& text) {
    bool ok = false;
    // Text such as " 120 " gives 120, while an empty edit, "12.5" or a number too large for an int
    // clears ok and gives 0. A negative number is passed on as it is, and AlertSettings takes that
    // as the standard size too.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Compares numbers instead of texts, so the user's own spelling survives: an empty edit already
// counts as 0 and stays empty when 0 is to be shown, and "007" stays for 7.
void showNumber(QLineEdit* edit, int value) {
    if (wholeNumber(edit->text()) != value)
        edit->setText(QString::number(value));
}

} // namespace

// The picture is set before build() runs, because build() puts a scaled copy of it in the picture
// view.
AlertSettingsForm::AlertSettingsForm(QWidget& window)
    : m_picture(AlertImages::defaultPicture().pixmap(48, 48)) {
    build(window);
}

void AlertSettingsForm::build(QWidget& window) {
    AccessibleRoles::announceAs(&window, QAccessible::Window);
    // The controls are created with these values already in them, so the first message text is in
    // place before anything can connect to the edit, and filling it in triggers no alert.
    const AlertSettings defaults;
    m_headerEdit = makeEdit(window, QStringLiteral("edHeader"), QStringLiteral("Header"), defaults.header);
    m_messageEdit = makeEdit(window, QStringLiteral("edMessage"), QStringLiteral("Message"), defaults.message);

    auto* pictureFrame = new QFrame(&window);
    pictureFrame->setObjectName(QStringLiteral("pnlImage"));
    pictureFrame->setFrameShape(QFrame::StyledPanel);
    pictureFrame->setFrameShadow(QFrame::Sunken);
    // The frame is 49 pixels square: the 41-pixel view, placed at 4, 4 without a layout, plus a
    // border of 4 on each side. The fixed size keeps the row's height independent of the picture
    // chosen.
    pictureFrame->setFixedSize(PictureViewSize + 8, PictureViewSize + 8);
    m_pictureView = new QLabel(pictureFrame);
    m_pictureView->setObjectName(QStringLiteral("Image1"));
    m_pictureView->setAccessibleName(QStringLiteral("Image (keep it small!)"));
    m_pictureView->setAlignment(Qt::AlignCenter);
    m_pictureView->setGeometry(4, 4, PictureViewSize, PictureViewSize);
    // Only the view gets the 32-pixel copy; m_picture keeps the pixmap asked for at 48 by 48,
    // which is what picture() hands out.
    m_pictureView->setPixmap(m_picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_browseButton = new QPushButton(QStringLiteral("Browse..."), &window);
    m_browseButton->setObjectName(QStringLiteral("btnBrowse"));

    m_customButtonsBox = makeUpDown(window, QStringLiteral("udButtons"), QStringLiteral("edButtons"),
                                    QStringLiteral("Number of \"custom\" buttons"), 0, 24, defaults.customButtons);
    // The minimum of 1 means settings() can't ask for an alert without pop-ups: a count of 0
    // passed to show() turns into 1.
    m_windowCountBox = makeUpDown(window, QStringLiteral("udWindowCount"), QStringLiteral("edWindowCount"),
                                  QStringLiteral("Number of windows to preview"), 1, 24, defaults.windowCount);

    m_clickableBox = makeCheckBox(window, QStringLiteral("chkClickable"), QStringLiteral("Message can be clicked"),
                                  defaults.clickable);
    m_movableBox =
        makeCheckBox(window, QStringLiteral("chkMovable"), QStringLiteral("Form can be moved"), defaults.movable);
    m_closableBox =
        makeCheckBox(window, QStringLiteral("chkClose"), QStringLiteral("Allow manual close"), defaults.closable);
    m_dropDownBox = makeCheckBox(window, QStringLiteral("chkShowDropDown"), QStringLiteral("Show dropdown menu"),
                                 defaults.showDropDown);
    // AlertSettings has no field for this box, and neither settings() nor show() touches it.
    m_useLibraryBox = makeCheckBox(window, QStringLiteral("chkUseDll"), QStringLiteral("Use DLL"), false);
    m_useLibraryBox->setEnabled(false);

    m_startIntervalBox = makeUpDown(window, QStringLiteral("udFadeIn"), QStringLiteral("edStartInterval"),
                                    QStringLiteral("Start interval (ms)"), 0, 10000, defaults.startInterval);
    m_startStepsBox = makeUpDown(window, QStringLiteral("udStartSteps"), QStringLiteral("edStartSteps"),
                                 QStringLiteral("Start steps"), 0, 10000, defaults.startSteps);
    // The upper limit also applies to values coming in through show(): 60000 becomes 32767, a
    // little under 33 seconds.
    m_displayTimeBox = makeUpDown(window, QStringLiteral("udWait"), QStringLiteral("edDisplayTime"),
                                  QStringLiteral("Display Time (ms)"), 0, 32767, defaults.displayTime);
    // Affects the display only: 6000 may read as 6,000, depending on the locale, while value()
    // still returns 6000.
    m_displayTimeBox->setGroupSeparatorShown(true);
    m_endIntervalBox = makeUpDown(window, QStringLiteral("udFadeOut"), QStringLiteral("edEndInterval"),
                                  QStringLiteral("End interval (ms)"), 0, 10000, defaults.endInterval);
    m_endStepsBox = makeUpDown(window, QStringLiteral("udEndSteps"), QStringLiteral("edEndSteps"),
                               QStringLiteral("End steps"), 0, 10000, defaults.endSteps);

    m_styleBox = new QComboBox(&window);
    m_styleBox->setObjectName(QStringLiteral("cmbStyle"));
    // As with the locations, the order of the items must match the order of AlertStyle.
    m_styleBox->addItems({QStringLiteral("asFade"), QStringLiteral("asCenterGrow")});
    AccessibleBoxes::name(m_styleBox, QStringLiteral("Style"));
    m_styleBox->setCurrentIndex(static_cast<int>(defaults.style));
    m_locationBox = new QComboBox(&window);
    m_locationBox->setObjectName(QStringLiteral("cbLocation"));
    m_locationBox->addItems(LocationNames);
    AccessibleBoxes::name(m_locationBox, QStringLiteral("Location"));
    m_locationBox->setCurrentIndex(static_cast<int>(defaults.placement));

    m_widthEdit = makeEdit(window, QStringLiteral("edWidth"), QStringLiteral("Width"), QString::number(defaults.width));
    m_heightEdit =
        makeEdit(window, QStringLiteral("edHeight"), QStringLiteral("Height"), QString::number(defaults.height));

    m_previewButton = new QPushButton(QStringLiteral("Preview"), &window);
    m_previewButton->setObjectName(QStringLiteral("btnPreview"));
    m_previewButton->setDefault(true);

    // Layout.
    auto* texts = new QFormLayout;
    texts->addRow(label(QStringLiteral("&Header:"), m_headerEdit), m_headerEdit);
    texts->addRow(label(QStringLiteral("&Message:"), m_messageEdit), m_messageEdit);

    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(label(QStringLiteral("Image (keep it small!):"), m_browseButton));
    pictureRow->addWidget(pictureFrame);
    pictureRow->addWidget(m_browseButton);
    pictureRow->addStretch();

    auto* counts = new QFormLayout;
    // Keeps the two number boxes at their natural width instead of stretching them across the
    // window.
    counts->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    counts->addRow(label(QStringLiteral("Number of \"custom\" buttons :"), m_customButtonsBox), m_customButtonsBox);
    counts->addRow(label(QStringLiteral("Number of windows to preview:"), m_windowCountBox), m_windowCountBox);

    auto* checks = new QGridLayout;
    checks->addWidget(m_clickableBox, 0, 0);
    checks->addWidget(m_movableBox, 0, 1);
    checks->addWidget(m_closableBox, 1, 0);
    checks->addWidget(m_dropDownBox, 1, 1);

    // The Tab key follows the order in which the boxes were created above, not their grid cells:
    // down the left pair of columns from the start interval to the display time, then down the
    // right pair.
    auto* timings = new QGridLayout;
    timings->addWidget(label(QStringLiteral("Start interval (ms):"), m_startIntervalBox), 0, 0);
    timings->addWidget(m_startIntervalBox, 0, 1);
    timings->addWidget(label(QStringLiteral("End interval (ms):"), m_endIntervalBox), 0, 2);
    timings->addWidget(m_endIntervalBox, 0, 3);
    timings->addWidget(label(QStringLiteral("Start steps:"), m_startStepsBox), 1, 0);
    timings->addWidget(m_startStepsBox, 1, 1);
    timings->addWidget(label(QStringLiteral("End steps:"), m_endStepsBox), 1, 2);
    timings->addWidget(m_endStepsBox, 1, 3);
    timings->addWidget(label(QStringLiteral("Display Time (ms):"), m_displayTimeBox), 2, 0);
    timings->addWidget(m_displayTimeBox, 2, 1);
    // The two field columns share the spare width equally, and the label columns take only what
    // their texts need.
    timings->setColumnStretch(1, 1);
    timings->setColumnStretch(3, 1);

    auto* choices = new QFormLayout;
    choices->addRow(label(QStringLiteral("Style"), m_styleBox), m_styleBox);
    choices->addRow(label(QStringLiteral("Location:"), m_locationBox), m_locationBox);

    auto* sizeBox = new QGroupBox(QStringLiteral("Form Size"), &window);
    sizeBox->setObjectName(QStringLiteral("gbFormSize"));
    // This layout belongs to the group box, so adding the size edits makes them children of the
    // box instead of direct children of the window. A search by object name has to be recursive to
    // find them from the window.
    auto* sizes = new QFormLayout(sizeBox);
    sizes->addRow(label(QStringLiteral("Width:"), m_widthEdit), m_widthEdit);
    sizes->addRow(label(QStringLiteral("Height:"), m_heightEdit), m_heightEdit);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_useLibraryBox);
    buttons->addStretch();
    buttons->addWidget(m_previewButton, 0, Qt::AlignRight | Qt::AlignBottom);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sizeBox, 1);
    bottom->addLayout(buttons);

    // Attaches the layout to the window, which must not have one yet, as Qt doesn't replace an
    // existing layout. The sections added below become owned by it and appear from top to bottom
    // in the order of the calls.
    auto* main = new QVBoxLayout(&window);
    main->setContentsMargins(10, 8, 10, 8);
    main->setSpacing(6);
    main->addLayout(texts);
    main->addLayout(pictureRow);
    main->addLayout(counts);
    main->addLayout(checks);
    main->addLayout(timings);
    main->addLayout(choices);
    main->addLayout(bottom);
}

AlertSettings AlertSettingsForm::settings() const {
    AlertSettings settings;
    settings.header = m_headerEdit->text();
    settings.message = m_messageEdit->text();
    settings.pictureFileName = m_pictureFileName;
    settings.customButtons = m_customButtonsBox->value();
    settings.windowCount = m_windowCountBox->value();
    settings.clickable = m_clickableBox->isChecked();
    settings.movable = m_movableBox->isChecked();
    settings.closable = m_closableBox->isChecked();
    settings.showDropDown = m_dropDownBox->isChecked();
    // A combo box with nothing selected reports -1, which is turned into the first style here.
    settings.style = static_cast<AlertStyle>(qMax(0, m_styleBox->currentIndex()));
    settings.startInterval = m_startIntervalBox->value();
    settings.startSteps = m_startStepsBox->value();
    settings.displayTime = m_displayTimeBox->value();
    settings.endInterval = m_endIntervalBox->value();
    settings.endSteps = m_endStepsBox->value();
    settings.placement = static_cast<AlertPlacement>(m_locationBox->currentIndex());
    settings.width = wholeNumber(m_widthEdit->text());
    settings.height = wholeNumber(m_heightEdit->text());
    return settings;
}

// Writes every field, so a caller that wants to change only some should start from settings(); a
// default AlertSettings would reset the header and message as well. Because of the limits of the
// boxes, settings() may afterwards return other numbers than those passed in.
void AlertSettingsForm::show(const AlertSettings& settings) {
    m_headerEdit->setText(settings.header);
    // Only the name is taken over. No file is loaded here, so the view and picture() keep the
    // picture they have.
    m_pictureFileName = settings.pictureFileName;
    // Numbers out of a box's range are brought into it, as typing them would.
    m_customButtonsBox->setValue(settings.customButtons);
    m_windowCountBox->setValue(settings.windowCount);
    m_clickableBox->setChecked(settings.clickable);
    m_movableBox->setChecked(settings.movable);
    m_closableBox->setChecked(settings.closable);
    m_dropDownBox->setChecked(settings.showDropDown);
    m_styleBox->setCurrentIndex(static_cast<int>(settings.style));
    m_startIntervalBox->setValue(settings.startInterval);
    m_startStepsBox->setValue(settings.startSteps);
    m_displayTimeBox->setValue(settings.displayTime);
    m_endIntervalBox->setValue(settings.endInterval);
    m_endStepsBox->setValue(settings.endSteps);
    m_locationBox->setCurrentIndex(static_cast<int>(settings.placement));
    showNumber(m_widthEdit, settings.width);
    showNumber(m_heightEdit, settings.height);
    // The edit emits its change signal before setText returns, so directly connected code runs
    // inside this call and may call settings(). A control set after this line would still be read
    // with its old value.
    m_messageEdit->setText(settings.message);
}

// Keeps the picture at full size for picture() and scales only what the window displays.
void AlertSettingsForm::setPicture(const QPixmap& picture) {
    m_picture = picture;
    // One side over 41 pixels is enough to scale, and the proportions are kept: 100 by 50 is shown
    // as 41 by 20. A 16 by 16 picture is shown at its own size, not enlarged.
    m_pictureView->setPixmap(
        picture.width() > PictureViewSize || picture.height() > PictureViewSize
            ? picture.scaled(PictureViewSize, PictureViewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture);
}
