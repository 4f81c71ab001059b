/*
 * Shows a small fixed-size tool window with one of two panels, first for the check and then for
 * the install, and a Cancel button lying above both. Both panels are built once in the
 * constructor, which ends by starting the check phase; showUpdating then switches to the other
 * panel, and nothing here switches back. m_filling names the panel in use, and layoutPanels
 * stretches that one over the client area after a switch or a resize. The window stops nothing
 * itself: a click only emits cancelClicked for whoever runs the update.
 */
#include "updater/UpdateProgressWindow.h"

#include "updater/ProgressAnimation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int ClientWidth = 393;
constexpr int ClientHeight = 88;

QLabel* makeTitle(QWidget* panel, const QString& name, const QString& text) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(27);
    label->setFont(font);
    label->setGeometry(1, 1, 391, 33);
    label->setAccessibleName(text);
    return label;
}

QWidget* makePanel(QWidget* parent, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // Only a start value: layoutPanels later sets the panel in use to the client area, which is 88
    // high, not 89.
    panel->setGeometry(0, 0, ClientWidth, 89);
    return panel;
}

} // namespace

UpdateProgressWindow::UpdateProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmAnimate"));
    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("Update progress"));
    setFixedSize(ClientWidth, ClientHeight);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    m_updatingPanel = makePanel(this, QStringLiteral("Updating"));
    m_updatingLabel = makeTitle(m_updatingPanel, QStringLiteral("Label1"), QStringLiteral("Updating Please Wait..."));
    m_updatingClip = new ProgressAnimation(m_updatingPanel);
    m_updatingClip->setObjectName(QStringLiteral("Animate1"));
    m_updatingClip->setAccessibleName(QStringLiteral("Updating"));
    m_updatingClip->setGeometry(1, 34, 391, 54);
    m_updatingClip->StopFrame = 121;
    m_updatingPanel->hide();

    m_checkingPanel = makePanel(this, QStringLiteral("Panel1"));
    m_checkingLabel = makeTitle(m_checkingPanel, QStringLiteral("Label2"), QStringLiteral("Checking For Updates..."));
    m_checkingClip = new ProgressAnimation(m_checkingPanel);
    m_checkingClip->setObjectName(QStringLiteral("Checking"));
    m_checkingClip->setAccessibleName(QStringLiteral("Checking"));
    // Centred across the width: 393 less 49 leaves 172 on either side.
    m_checkingClip->setGeometry(172, 40, 49, 45);
    m_checkingClip->StopFrame = 121;

    // In the lower right corner, clear of both clips (they are drawn centred); made last, so it
    // lies above both panels.
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setAccessibleName(QStringLiteral("Cancel"));
    // Leaves a margin of 3: x runs from 336 to 390 of 393, y from 62 to 85 of 88.
    m_cancelButton->setGeometry(ClientWidth - 57, ClientHeight - 26, 54, 23);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        // Disabled before the signal goes out and not enabled again, so one window reports at most
        // one cancel.
        m_cancelButton->setEnabled(false);
        Q_EMIT cancelClicked();
    });

    startChecking();
}

void UpdateProgressWindow::startChecking() {
    m_checkingPanel->show();
    m_updatingPanel->hide();
    // Must be set before layoutPanels, which sizes the panel that m_filling names.
    m_filling = m_checkingPanel;
    layoutPanels();
    m_checkingClip->setResName(QStringLiteral("IDS_SEARCH"));
    m_checkingClip->setActive(true);
}

void UpdateProgressWindow::showUpdating() {
    m_checkingClip->setActive(false);
    m_checkingPanel->hide();
    m_filling = m_updatingPanel;
    m_updatingPanel->show();
    layoutPanels();
    m_updatingClip->setResName(QStringLiteral("IDS_AVI_FILE"));
    m_updatingClip->setActive(true);
}

void UpdateProgressWindow::layoutPanels() {
    if (m_filling)
        m_filling->setGeometry(rect());
    // The label runs along the top of the panel, the clip fills the rest.
    if (m_filling == m_updatingPanel) {
        // With the fixed size this gives a width of 391 for both and a clip height of 88 - 34 =
        // 54.
        m_updatingLabel->setGeometry(1, 1, m_updatingPanel->width() - 2, 33);
        m_updatingClip->setGeometry(1, 34, m_updatingPanel->width() - 2, m_updatingPanel->height() - 34);
    }
}

void UpdateProgressWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanels();
}

void UpdateProgressWindow::showEvent(QShowEvent* event) {
    // Centred on the main window, and on the screen while there is none shown.
    QWidget* owner = parentWidget();
    // Stays invalid when there is neither a visible owner nor a screen; the window is then not
    // moved.
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
    QWidget::showEvent(event);
}
