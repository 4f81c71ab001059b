/*
 * Builds a small fixed-size window with two overlaid panels, of which one shows at a time: first
 * the checking panel, then the updating panel, each with a title and a clip. The constructor makes
 * the children and then calls FormCreate, which starts the first phase; ShowUpdaing switches to
 * the second, and nothing here switches back. m_filling holds the panel in front, and
 * layoutPanels, run on each switch and resize, fits that panel to the client area. A click on
 * Cancel only emits a signal, so stopping the work and closing the window are left to whoever
 * listens.
 */
#include "updater/TFrmAnimate.h"

#include "updater/TAnimate.h"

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
    // The height is provisional: layoutPanels fits the panel to the real client area, 393 by 88,
    // once it is the filling one.
    panel->setGeometry(0, 0, ClientWidth, 89);
    return panel;
}

} // namespace

TFrmAnimate::TFrmAnimate(QWidget* owner)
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

    Updating = makePanel(this, QStringLiteral("Updating"));
    Label1 = makeTitle(Updating, QStringLiteral("Label1"), QStringLiteral("Updating Please Wait..."));
    Animate1 = new TAnimate(Updating);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setAccessibleName(QStringLiteral("Updating"));
    Animate1->setGeometry(1, 34, 391, 54);
    Animate1->StopFrame = 121;
    Updating->hide();

    Panel1 = makePanel(this, QStringLiteral("Panel1"));
    Label2 = makeTitle(Panel1, QStringLiteral("Label2"), QStringLiteral("Checking For Updates..."));
    Checking = new TAnimate(Panel1);
    Checking->setObjectName(QStringLiteral("Checking"));
    Checking->setAccessibleName(QStringLiteral("Checking"));
    Checking->setGeometry(172, 40, 49, 45);
    Checking->StopFrame = 121;

    // In the lower right corner, clear of both clips (they are drawn centred); made last, so it
    // lies above both panels.
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAccessibleName(QStringLiteral("Cancel"));
    // Leaves a margin of 3 pixels at the right and bottom: x = 393 - 57 = 336 and y = 88 - 26 =
    // 62, for a button of 54 by 23.
    CancelButton->setGeometry(ClientWidth - 57, ClientHeight - 26, 54, 23);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        // Disabled before the signal goes out, so repeated clicks cannot send the request twice.
        // ShowUpdaing does not enable it again.
        CancelButton->setEnabled(false);
        Q_EMIT CancelClicked();
    });

    FormCreate();
}

void TFrmAnimate::FormCreate() {
    Panel1->show();
    Updating->hide();
    m_filling = Panel1;
    layoutPanels();
    Checking->setResName(QStringLiteral("IDS_SEARCH"));
    Checking->setActive(true);
}

void TFrmAnimate::ShowUpdaing() {
    Checking->setActive(false);
    Panel1->hide();
    // Must be set before layoutPanels runs, which would otherwise still size the hidden checking
    // panel.
    m_filling = Updating;
    Updating->show();
    layoutPanels();
    Animate1->setResName(QStringLiteral("IDS_AVI_FILE"));
    Animate1->setActive(true);
}

void TFrmAnimate::layoutPanels() {
    if (m_filling)
        m_filling->setGeometry(rect());
    // The label runs along the top of the panel, the clip fills the rest.
    if (m_filling == Updating) {
        Label1->setGeometry(1, 1, Updating->width() - 2, 33);
        // At the fixed size this gives the clip 391 by 54 pixels, below the 33 pixel title.
        Animate1->setGeometry(1, 34, Updating->width() - 2, Updating->height() - 34);
    }
}

void TFrmAnimate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanels();
}

void TFrmAnimate::showEvent(QShowEvent* event) {
    // Centred on the main window, and on the screen while there is none shown.
    QWidget* owner = parentWidget();
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no visible owner and no screen the area stays invalid and the window is not moved.
    // Example: an owner frame at (100, 100) of 800 by 600 has its centre at (499, 399); less (196,
    // 44), the window goes to (303, 355).
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
    QWidget::showEvent(event);
}
