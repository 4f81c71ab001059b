/*
 * Builds the window whose fields describe a desktop alert and opens pop-ups from them. A change of
 * the message text is a trigger: setAlertMessage or typing reaches edMessageChange, which calls
 * btnPreviewClick, and that copies the current field values into new pop-ups, so the other fields
 * must be set first. The pop-ups are tracked in m_alerts and report back through signals that
 * drive the caption's count and bring the main window forward. Settings are restored when the
 * window is shown and stored when it closes, with a further save step at quit and destruction.
 */
#include "alerts/TDesktopAlert.h"

#include "alerts/AlertImages.h"
#include "alerts/DesktopAlertPopup.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "store/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString PictureFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
    "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;PNG Image File (*.png)");

// Listed by placement number: btnPreviewClick casts the combo index straight to AlertPlacement, so
// a reordered entry here would put alerts elsewhere. Index 3, dapBottomRight, is the one
// FormCreate selects.
const QStringList LocationNames = {
    QStringLiteral("dapTopLeft"),        QStringLiteral("dapTopRight"),        QStringLiteral("dapBottomLeft"),
    QStringLiteral("dapBottomRight"),    QStringLiteral("dapCustom"),          QStringLiteral("dapDesktopCenter"),
    QStringLiteral("dapMainFormCenter"), QStringLiteral("dapOwnerFormCenter"), QStringLiteral("dapActiveFormCenter"),
};

QLabel* label(const QString& text, QWidget* buddy) {
    auto* result = new QLabel(text);
    result->setBuddy(buddy);
    return result;
}

// A random whole number in 0..range-1 (0 for an empty range).
int randomBelow(std::minstd_rand& generator, int range) {
    // Also catches a range of 0, which would divide by zero, and negative ranges, which the cast
    // to unsigned would turn into huge ones.
    if (range <= 1)
        return 0;
    return static_cast<int>(generator() % static_cast<unsigned>(range));
}

} // namespace

TDesktopAlert::TDesktopAlert(QString settingsDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_settingsDir(std::move(settingsDir)) {
    setObjectName(QStringLiteral("DesktopAlert"));
    setWindowTitle(QStringLiteral("DesktopAlert"));
    setAccessibleName(QStringLiteral("DesktopAlert"));
    // Only the main window's close ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_imageList = AlertImages::buttonImages();
    // Needed before buildControls, which scales m_picture into the preview label.
    m_picture = AlertImages::defaultPicture().pixmap(48, 48);
    buildControls();
    // The constructor's own step, then the creation handler.
    cmbStyle->setCurrentIndex(0);
    FormCreate();
    // 359 x 425 is the size for the classic small dialog font; larger desktop fonts get the room they need.
    setFixedSize(sizeHint().expandedTo(QSize(359, 425)));
    // Centring needs the final size, so it follows setFixedSize. With an available area of 1920 x
    // 1040 at the origin and a window of 359 x 425, the centres are (959, 519) and (179, 212),
    // which puts the top left corner at (780, 307).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Covers a quit during which this window is not destroyed. The destructor calls the same
    // method, so it can run twice in one process.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveSettingsAtEnd(); });
}

TDesktopAlert::~TDesktopAlert() {
    // Open pop-ups belong to this window and go with it.
    const auto alerts = m_alerts;
    // Empty the member and walk the copy: each delete fires destroyed, whose handler removes
    // entries from m_alerts, and that must not change the list under the loop. An entry already
    // gone is a null QPointer, and deleting null does nothing.
    m_alerts.clear();
    for (const auto& alert : alerts)
        delete alert.data();
    saveSettingsAtEnd();
}

QSpinBox* TDesktopAlert::makeUpDown(const QString& name, const QString& editName, const QString& accessible,
                                    int minimum, int maximum, int value) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    // Range before value: a new QSpinBox covers 0 to 99, so the 6000 of udWait would be cut to 99
    // if it were set first.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setAccessibleName(accessible);
    box->setAlignment(Qt::AlignRight);
    // The edit inside keeps its own name, so both the edit and the up-down can be found.
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->setObjectName(editName);
    return box;
}

void TDesktopAlert::buildControls() {
    edHeader = new QLineEdit(QStringLiteral("Information"), this);
    edHeader->setObjectName(QStringLiteral("edHeader"));
    edHeader->setAccessibleName(QStringLiteral("Header"));
    edMessage = new QLineEdit(QStringLiteral("Put the text of the message here"), this);
    edMessage->setObjectName(QStringLiteral("edMessage"));
    edMessage->setAccessibleName(QStringLiteral("Message"));
    // Connected after the edit got its starting text, so building the window opens no alert.
    connect(edMessage, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded([&] { edMessageChange(text); }); });

    auto* imagePanel = new QFrame(this);
    imagePanel->setObjectName(QStringLiteral("pnlImage"));
    imagePanel->setFrameShape(QFrame::StyledPanel);
    imagePanel->setFrameShadow(QFrame::Sunken);
    // The label's 41 pixels plus 4 on each side fill the panel's 49. btnBrowseClick scales to the
    // same 41, so change them together.
    imagePanel->setFixedSize(49, 49);
    Image1 = new QLabel(imagePanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image (keep it small!)"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(4, 4, 41, 41);
    Image1->setPixmap(m_picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    btnBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    connect(btnBrowse, &QPushButton::clicked, this, [this] { guarded([this] { btnBrowseClick(); }); });

    udButtons = makeUpDown(QStringLiteral("udButtons"), QStringLiteral("edButtons"),
                           QStringLiteral("Number of \"custom\" buttons"), 0, 24, 0);
    udWindowCount = makeUpDown(QStringLiteral("udWindowCount"), QStringLiteral("edWindowCount"),
                               QStringLiteral("Number of windows to preview"), 1, 24, 1);

    chkClickable = new QCheckBox(QStringLiteral("Message can be clicked"), this);
    chkClickable->setObjectName(QStringLiteral("chkClickable"));
    chkClickable->setChecked(true);
    chkMovable = new QCheckBox(QStringLiteral("Form can be moved"), this);
    chkMovable->setObjectName(QStringLiteral("chkMovable"));
    chkClose = new QCheckBox(QStringLiteral("Allow manual close"), this);
    chkClose->setObjectName(QStringLiteral("chkClose"));
    chkClose->setChecked(true);
    chkShowDropDown = new QCheckBox(QStringLiteral("Show dropdown menu"), this);
    chkShowDropDown->setObjectName(QStringLiteral("chkShowDropDown"));
    chkUseDll = new QCheckBox(QStringLiteral("Use DLL"), this);
    chkUseDll->setObjectName(QStringLiteral("chkUseDll"));
    chkUseDll->setEnabled(false);

    udFadeIn = makeUpDown(QStringLiteral("udFadeIn"), QStringLiteral("edStartInterval"),
                          QStringLiteral("Start interval (ms)"), 0, 10000, 25);
    udStartSteps = makeUpDown(QStringLiteral("udStartSteps"), QStringLiteral("edStartSteps"),
                              QStringLiteral("Start steps"), 0, 10000, 10);
    udWait = makeUpDown(QStringLiteral("udWait"), QStringLiteral("edDisplayTime"), QStringLiteral("Display Time (ms)"),
                        0, 32767, 6000);
    udWait->setGroupSeparatorShown(true);
    udFadeOut = makeUpDown(QStringLiteral("udFadeOut"), QStringLiteral("edEndInterval"),
                           QStringLiteral("End interval (ms)"), 0, 10000, 50);
    udEndSteps = makeUpDown(QStringLiteral("udEndSteps"), QStringLiteral("edEndSteps"), QStringLiteral("End steps"), 0,
                            10000, 10);

    cmbStyle = new QComboBox(this);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    cmbStyle->setAccessibleName(QStringLiteral("Style"));
    // btnPreviewClick casts this index to AlertStyle, so the order has to follow that enum.
    cmbStyle->addItems({QStringLiteral("asFade"), QStringLiteral("asCenterGrow")});
    cbLocation = new QComboBox(this);
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    cbLocation->setAccessibleName(QStringLiteral("Location"));
    cbLocation->addItems(LocationNames);

    edWidth = new QLineEdit(QStringLiteral("0"), this);
    edWidth->setObjectName(QStringLiteral("edWidth"));
    edWidth->setAccessibleName(QStringLiteral("Width"));
    edHeight = new QLineEdit(QStringLiteral("0"), this);
    edHeight->setObjectName(QStringLiteral("edHeight"));
    edHeight->setAccessibleName(QStringLiteral("Height"));

    btnPreview = new QPushButton(QStringLiteral("Preview"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setDefault(true);
    connect(btnPreview, &QPushButton::clicked, this, [this] { guarded([this] { btnPreviewClick(); }); });

    // One menu serves two places: the right click on this window and, when chkShowDropDown is
    // checked, the drop-down of the pop-ups.
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* example = m_popupMenu->addAction(QStringLiteral("Example menu"));
    example->setObjectName(QStringLiteral("Examplemenu1"));
    m_popupMenu->addSeparator();
    QAction* clickMe = m_popupMenu->addAction(QStringLiteral("Click me!"));
    clickMe->setObjectName(QStringLiteral("Clickme1"));
    connect(clickMe, &QAction::triggered, this, [this] { guarded([this] { Clickme1Click(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The request carries a position relative to this widget, while popup wants screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMenu->popup(mapToGlobal(pos)); });

    // Layout.
    auto* texts = new QFormLayout;
    texts->addRow(label(QStringLiteral("&Header:"), edHeader), edHeader);
    texts->addRow(label(QStringLiteral("&Message:"), edMessage), edMessage);

    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(label(QStringLiteral("Image (keep it small!):"), btnBrowse));
    imageRow->addWidget(imagePanel);
    imageRow->addWidget(btnBrowse);
    imageRow->addStretch();

    auto* counts = new QFormLayout;
    counts->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    counts->addRow(label(QStringLiteral("Number of \"custom\" buttons :"), udButtons), udButtons);
    counts->addRow(label(QStringLiteral("Number of windows to preview:"), udWindowCount), udWindowCount);

    auto* checks = new QGridLayout;
    checks->addWidget(chkClickable, 0, 0);
    checks->addWidget(chkMovable, 0, 1);
    checks->addWidget(chkClose, 1, 0);
    checks->addWidget(chkShowDropDown, 1, 1);

    auto* timings = new QGridLayout;
    timings->addWidget(label(QStringLiteral("Start interval (ms):"), udFadeIn), 0, 0);
    timings->addWidget(udFadeIn, 0, 1);
    timings->addWidget(label(QStringLiteral("End interval (ms):"), udFadeOut), 0, 2);
    timings->addWidget(udFadeOut, 0, 3);
    timings->addWidget(label(QStringLiteral("Start steps:"), udStartSteps), 1, 0);
    timings->addWidget(udStartSteps, 1, 1);
    timings->addWidget(label(QStringLiteral("End steps:"), udEndSteps), 1, 2);
    timings->addWidget(udEndSteps, 1, 3);
    timings->addWidget(label(QStringLiteral("Display Time (ms):"), udWait), 2, 0);
    timings->addWidget(udWait, 2, 1);
    timings->setColumnStretch(1, 1);
    timings->setColumnStretch(3, 1);

    auto* choices = new QFormLayout;
    choices->addRow(label(QStringLiteral("Style"), cmbStyle), cmbStyle);
    choices->addRow(label(QStringLiteral("Location:"), cbLocation), cbLocation);

    auto* sizeBox = new QGroupBox(QStringLiteral("Form Size"), this);
    sizeBox->setObjectName(QStringLiteral("gbFormSize"));
    auto* sizes = new QFormLayout(sizeBox);
    sizes->addRow(label(QStringLiteral("Width:"), edWidth), edWidth);
    sizes->addRow(label(QStringLiteral("Height:"), edHeight), edHeight);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(chkUseDll);
    buttons->addStretch();
    buttons->addWidget(btnPreview, 0, Qt::AlignRight | Qt::AlignBottom);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sizeBox, 1);
    bottom->addLayout(buttons);

    // Installed on this window, so adding the parts below gives their labels, which were created
    // without a parent, this window as owner.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, 8, 10, 8);
    main->setSpacing(6);
    main->addLayout(texts);
    main->addLayout(imageRow);
    main->addLayout(counts);
    main->addLayout(checks);
    main->addLayout(timings);
    main->addLayout(choices);
    main->addLayout(bottom);
}

void TDesktopAlert::FormCreate() {
    cbLocation->setCurrentIndex(3);
}

// Each activation puts the due timer, if there is one, on its active interval. becameActive goes
// out last, so its listeners find the flag and the interval already set.
void TDesktopAlert::FormActivate() {
    m_hasBeenActive = true;
    if (m_dueTimer)
        m_dueTimer->setInterval(DueTimer::ActiveInterval);
    emit becameActive();
}

// Activation is handled first and the event is still passed on, since QWidget does its own work
// with it.
bool TDesktopAlert::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return QWidget::event(event);
}

// Opens nothing by itself. Call it before setAlertMessage, because a changed message opens the
// alert at once with the header found here.
void TDesktopAlert::setAlertHeader(const QString& header) {
    edHeader->setText(header);
}

// The empty text is ignored by edMessageChange, so this opens nothing. Clearing first lets the
// same message show twice in a row: setting "Pay rent" over "Pay rent" is no change, and QLineEdit
// would emit no textChanged.
void TDesktopAlert::clearAlertMessage() {
    edMessage->clear();
}

void TDesktopAlert::setAlertMessage(const QString& message) {
    edMessage->setText(message);
}

void TDesktopAlert::edMessageChange(const QString& text) {
    if (!text.isEmpty())
        btnPreviewClick();
}

// Gives 0 for text that is not a whole number or does not fit an int: " 300 " gives 300, while
// "12a" and an empty field give 0. A minus sign is accepted, so "-5" gives -5.
int TDesktopAlert::wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TDesktopAlert::btnPreviewClick() {
    const int count = udWindowCount->value();
    if (count <= 0)
        return;
    for (int n = 0; n < count; ++n) {
        auto* alert = new DesktopAlertPopup;
        m_alerts.append(alert);
        // By the time destroyed is emitted, the QPointers to that pop-up are already null, so
        // dropping the null entries removes it without comparing addresses. With this window as
        // context, the connection ends when the window does.
        connect(alert, &QObject::destroyed, this,
                [this] { m_alerts.removeIf([](const QPointer<DesktopAlertPopup>& entry) { return entry.isNull(); }); });
        alert->setImageList(m_imageList);
        alert->setHeaderText(edHeader->text());
        alert->setMessageText(edMessage->text());
        alert->setPicture(m_picture);
        connect(alert, &DesktopAlertPopup::messageClicked, this, [this] { guarded([this] { alertMessageClick(); }); });
        connect(alert, &DesktopAlertPopup::shown, this, [this] { alertShown(); });
        connect(alert, &DesktopAlertPopup::closed, this, [this] { alertClosed(); });
        alert->setOptions({});

        const auto placement = static_cast<AlertPlacement>(cbLocation->currentIndex());
        alert->setPlacement(placement);
        alert->setAlertSize(wholeNumber(edWidth->text()), wholeNumber(edHeight->text()));
        // Custom placement draws a random top left corner for each pop-up of the batch. On a 1920
        // x 1080 screen randomBelow gets 1720 and 980, so left is 0 to 1719 and top 0 to 979; the
        // fallback of 1024 x 768 gives 0 to 823 and 0 to 667.
        if (placement == AlertPlacement::dapCustom) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
            const int left = randomBelow(m_random, screenSize.width() - 200);
            const int top = randomBelow(m_random, screenSize.height() - 100);
            alert->setCustomPosition(QPoint(left, top));
        }
        alert->setMainWindow(m_mainWindow);
        alert->setOwnerWindow(this);

        // With nothing selected the index is -1; qMax makes that 0, the first style.
        alert->setStyle(static_cast<AlertStyle>(qMax(0, cmbStyle->currentIndex())));
        alert->setStartInterval(udFadeIn->value());
        alert->setStartSteps(udStartSteps->value());
        alert->setDisplayTime(udWait->value());
        alert->setEndInterval(udFadeOut->value());
        alert->setEndSteps(udEndSteps->value());

        AlertOptions options;
        if (chkClickable->isChecked())
            options |= daoCanClick;
        if (chkMovable->isChecked())
            options |= daoCanMove;
        if (chkClose->isChecked())
            options |= daoCanClose;
        alert->setOptions(options);
        if (chkShowDropDown->isChecked())
            alert->setDropDownMenu(m_popupMenu);
        for (int i = 0; i < udButtons->value(); ++i)
            alert->addButton(0, i);

        // Comes after the setters, so the pop-up starts with its settings in place. The sound is
        // inside the loop: three windows request it three times.
        alert->execute();
        Platform::sound().play(QStringLiteral("dialog-warning"));
    }
}

// A pop-up stays in m_alerts until it is destroyed, so one that has closed can still be listed;
// the phase check filters it out, and the null check skips entries whose pop-up is gone.
QList<DesktopAlertPopup*> TDesktopAlert::openAlerts() const {
    QList<DesktopAlertPopup*> result;
    for (const auto& alert : m_alerts)
        if (alert && alert->phase() != DesktopAlertPopup::Phase::Closed)
            result.append(alert.data());
    return result;
}

void TDesktopAlert::btnBrowseClick() {
    const std::optional<QString> file = Platform::dialogs().openFile(QStringLiteral("Open"), PictureFilter);
    if (!file)
        return;
    m_pictureFileName = *file;
    // Loaded into a local first, so a failed load keeps m_picture and the preview as they were.
    // The PictureError leaves through the guarded call in the button's connection.
    QPixmap picture;
    if (!picture.load(*file))
        throw PictureError(QStringLiteral("Cannot load the picture \"%1\": the file is missing or not a picture.")
                               .arg(QDir::toNativeSeparators(*file)));
    // Pop-ups get the picture at full size; only the preview is reduced to fit the label, so 410 x
    // 200 becomes 41 x 20. Smaller pictures are not enlarged.
    m_picture = picture;
    Image1->setPixmap(picture.width() > 41 || picture.height() > 41
                          ? picture.scaled(41, 41, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          : picture);
}

void TDesktopAlert::Clickme1Click() {
    Platform::dialogs().showMessage(QStringLiteral("You clicked the menu!"));
}

void TDesktopAlert::alertMessageClick() {
    // The program's own windows come forward: this window and the main window. Other hidden
    // top-level widgets (a tray helper, a finished progress window) are not the user's to see,
    // and the suggestion dialog is hidden again anyway.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Windows handed in earlier take precedence; a missing one is searched for by class name,
    // which needs no header of that class. A window found this way is kept only in the local
    // variable and looked up again at the next click.
    QWidget* mainWindow = m_mainWindow;
    QWidget* suggestion = m_suggestionDialog;
    for (QWidget* window : windows) {
        if (!mainWindow && window->inherits("TfmCopy"))
            mainWindow = window;
        if (!suggestion && window->inherits("TfrSpellCheck"))
            suggestion = window;
    }
    show();
    if (mainWindow) {
        // Clears just the minimized bit, so a maximized window comes back maximized.
        if (mainWindow->isMinimized())
            mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
        mainWindow->show();
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    if (suggestion)
        suggestion->hide();
}

// The caption is right only while each pop-up emits shown once and closed once: two shown and one
// closed leave a count of 1, but a closed without its shown would make the count one too low.
void TDesktopAlert::alertShown() {
    ++m_alertCount;
    updateCaption();
}

void TDesktopAlert::alertClosed() {
    --m_alertCount;
    updateCaption();
}

void TDesktopAlert::updateCaption() {
    setWindowTitle(QStringLiteral("JvDesktopAlert Demo: showing %1 alerts").arg(m_alertCount));
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored, and must not trigger reading the settings. Restoring runs before the base handler, and
// m_settingsRead keeps a later show from overwriting what the user has changed since.
void TDesktopAlert::showEvent(QShowEvent* event) {
    if (!m_settingsRead && !event->spontaneous())
        guarded([this] { restoreSettings(); });
    QWidget::showEvent(event);
}

void TDesktopAlert::closeEvent(QCloseEvent* event) {
    // Store only after a restore: a window closed without one would write its built-in starting
    // values over the stored settings. m_settingsWritten skips the write when it has already been
    // done.
    if (m_settingsRead && !m_settingsWritten)
        guarded([this] {
            IniFile ini(settingsPath());
            storeSettings(ini);
        });
    QWidget::closeEvent(event);
}
