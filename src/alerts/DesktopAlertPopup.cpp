/*
 * Runs one alert card from execute() until it deletes itself, with m_phase deciding what each
 * event may do. The setters only fill fields and child widgets; execute() then fixes the size,
 * lays out, places and shows the card, and starts the opening animation. The animation writes the
 * progress property, and setProgress() turns it into whole steps that applyStep() puts on screen.
 * The end of the opening starts the display timer, whose timeout starts the closing animation.
 * Closing, the close button and a window close event all meet in finish(). Corner cards are also
 * entered in the shared AlertStack, which they leave when dragged, finished or destroyed.
 */
#include "alerts/DesktopAlertPopup.h"

#include "alerts/AlertStack.h"
#include "platform/AccessibleRoles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int Margin = 8;

// The little glyphs of the title bar, drawn so they look the same with any icon theme.
QIcon titleGlyph(bool close, const QColor& colour) {
    // Larger than the 14-pixel icon size of the title buttons, so the glyph is scaled down. All
    // coordinates below are on this 32-pixel grid.
    QPixmap pixmap(32, 32);
    // A new pixmap's pixels are uninitialised; without the fill the background would be undefined.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (close) {
        painter.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(9, 9), QPointF(23, 23));
        painter.drawLine(QPointF(23, 9), QPointF(9, 23));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const QPointF points[3] = {QPointF(8, 12), QPointF(24, 12), QPointF(16, 21)};
        painter.drawPolygon(points, 3);
    }
    return QIcon(pixmap);
}

// The buttons carry only an icon, so the caption serves both as tooltip and as the name a screen
// reader speaks. They take no focus, in keeping with the window itself.
QToolButton* makeTitleButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(14, 14));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 3px; padding: 0px; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 70); }"
                                         "QToolButton:pressed { background: rgba(0, 0, 0, 50); }"));
    return button;
}

} // namespace

// Creates the child widgets once. Their geometry is left to layoutChildren(), and execute()
// decides which title buttons are visible, because options and menu may still change until then.
DesktopAlertPopup::DesktopAlertPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("DesktopAlertPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    // Qt leaves this window out when it decides whether the last window has closed, so an alert
    // going away does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Desktop alert"));
    AccessibleRoles::announceAs(this, QAccessible::Notification);

    // The header lies on the highlight-coloured title bar that paintEvent() draws, so it needs the
    // matching text colour. The message and note lie on the Base colour and use Text instead.
    QPalette titlePalette = palette();
    titlePalette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("header"));
    // QLabel would otherwise guess the format and render text that looks like HTML.
    m_header->setTextFormat(Qt::PlainText);
    m_header->setPalette(titlePalette);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    // Labels let the mouse through, so presses on them reach the handlers of the pop-up and
    // clicking or dragging works over text and picture too.
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette messagePalette = palette();
    messagePalette.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    m_message->setPalette(messagePalette);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setPalette(messagePalette);
    QFont noteFont = m_note->font();
    noteFont.setItalic(true);
    m_note->setFont(noteFont);
    m_note->hide();

    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("picture"));
    m_pictureLabel->setAccessibleName(tr("Image"));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QColor glyph = palette().color(QPalette::HighlightedText);
    m_closeButton = makeTitleButton(this, QStringLiteral("closeButton"), tr("Close"));
    m_closeButton->setIcon(titleGlyph(true, glyph));
    connect(m_closeButton, &QToolButton::clicked, this, &DesktopAlertPopup::closeNow);

    m_menuButton = makeTitleButton(this, QStringLiteral("dropDownButton"), tr("Menu"));
    m_menuButton->setIcon(titleGlyph(false, glyph));
    // The menu is held by a QPointer, so it may have been deleted since execute() showed this
    // button; the check then makes the click do nothing.
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        if (m_dropDownMenu)
            m_dropDownMenu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });

    // The property is found by its name, so the string must match the Q_PROPERTY in the header.
    m_animation = new QPropertyAnimation(this, "progress", this);
    // One animation serves both directions, and the phase tells which one has run out. When the
    // duration is zero this signal is not used: startAnimation() calls the two functions itself.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_phase == Phase::Opening)
            openingFinished();
        else if (m_phase == Phase::Closing)
            closingFinished();
    });

    m_displayTimer.setSingleShot(true);
    connect(&m_displayTimer, &QTimer::timeout, this, &DesktopAlertPopup::startClosing);
}

DesktopAlertPopup::~DesktopAlertPopup() {
    // finish() has normally done this already; a pop-up deleted directly, for instance along with
    // its parent, still has to leave the stack.
    AlertStack::instance().remove(this);
}

// Goes through the setters, so their lower limits apply to the settings as well. Custom buttons
// are appended to those already there: a count of 3 adds tags 0, 1 and 2, each with image 0.
void DesktopAlertPopup::applySettings(const AlertSettings& settings) {
    setHeaderText(settings.header);
    setMessageText(settings.message);
    setStyle(settings.style);
    setStartInterval(settings.startInterval);
    setStartSteps(settings.startSteps);
    setDisplayTime(settings.displayTime);
    setEndInterval(settings.endInterval);
    setEndSteps(settings.endSteps);
    setOptions(settings.options());
    setPlacement(settings.placement);
    setAlertSize(settings.width, settings.height);
    for (int i = 0; i < settings.customButtons; ++i)
        addButton(0, i);
}

void DesktopAlertPopup::setHeaderText(const QString& text) {
    m_header->setText(text);
    setWindowTitle(text);
}

QString DesktopAlertPopup::headerText() const {
    return m_header->text();
}

void DesktopAlertPopup::setMessageText(const QString& text) {
    m_message->setText(text);
    m_message->setAccessibleName(text);
}

QString DesktopAlertPopup::messageText() const {
    return m_message->text();
}

void DesktopAlertPopup::setNoteText(const QString& text) {
    m_note->setText(text);
    m_note->setAccessibleName(text);
    m_note->setHidden(text.isEmpty());
}

QString DesktopAlertPopup::noteText() const {
    return m_note->text();
}

// Both alertSize() and layoutChildren() use this value, so the height added for the note is the
// height it gets. The 4 is spare space around the line.
int DesktopAlertPopup::noteHeight() const {
    return m_note->text().isEmpty() ? 0 : m_note->fontMetrics().height() + 4;
}

// Only stores the picture; layoutChildren() scales it and decides whether there is room for it.
void DesktopAlertPopup::setPicture(const QPixmap& picture) {
    m_picture = picture;
}

// The image index is kept as a property and looked up in execute(), so the image list may be set
// after the buttons. A click only reports the tag and does not close the pop-up.
void DesktopAlertPopup::addButton(int imageIndex, int tag) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("alertButton%1").arg(tag));
    button->setAccessibleName(tr("Button %1").arg(tag + 1));
    button->setProperty("imageIndex", imageIndex);
    button->setProperty("tag", tag);
    button->setFixedSize(AlertSize::ButtonSize, AlertSize::ButtonSize);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, tag] { emit buttonClicked(tag); });
    m_buttons.append(button);
}

// The previous row is deleted, and passing null just removes it and its height. The height enters
// alertSize(), which execute() fixes, so the row has to be set before that.
void DesktopAlertPopup::setActionRow(QWidget* row, int height) {
    delete m_actionRow;
    m_actionRow = row;
    m_actionRowHeight = row ? height : 0;
    if (row)
        row->setParent(this);
}

// A display time of 0 also keeps openingFinished() and leaveEvent() from starting the timer again.
// An opening animation in progress runs on to its end.
void DesktopAlertPopup::holdOpen() {
    m_displayTime = 0;
    m_displayTimer.stop();
    if (m_phase == Phase::Closing) {
        // Caught on its way out: back to fully shown.
        m_animation->stop();
        m_phase = Phase::Showing;
        m_step = -1;
        setWindowOpacity(1.0);
        clearMask();
        m_visible = rect();
    }
}

void DesktopAlertPopup::setAlertSize(int width, int height) {
    m_width = width;
    m_height = height;
}

// The standard height is filled in before the extras are added: height 0 with a 30-pixel action
// row and no note gives 76 + 30 = 106.
QSize DesktopAlertPopup::alertSize() const {
    return QSize(m_width > 0 ? m_width : AlertSize::StandardWidth,
                 (m_height > 0 ? m_height : AlertSize::StandardHeight) + m_actionRowHeight + noteHeight());
}

// Works once per pop-up, since no path leads back to Idle. The order matters: layout reads the
// fixed size and which title buttons are hidden, and placing comes before show() so that the card
// does not appear elsewhere first.
void DesktopAlertPopup::execute() {
    if (m_phase != Phase::Idle)
        return;
    setFixedSize(alertSize());

    m_closeButton->setVisible(m_options.testFlag(AlertOption::CanClose));
    m_menuButton->setVisible(m_dropDownMenu != nullptr);
    for (QToolButton* button : std::as_const(m_buttons)) {
        // An index outside the image list leaves the button without an icon, but still clickable.
        const int index = button->property("imageIndex").toInt();
        if (index >= 0 && index < m_images.size())
            button->setIcon(QIcon(m_images.at(index)));
        button->show();
    }
    setCursor(m_options.testFlag(AlertOption::CanClick) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    layoutChildren();
    place();

    // setProgress() ignores values outside Opening and Closing, so the phase is set before the
    // animation starts. Level 0 is applied before show() so the full card does not flash up, and
    // m_step of -1 lets step 0 count as a change.
    m_phase = Phase::Opening;
    m_step = -1;
    applyStep(0, m_startSteps);
    show();
    emit shown();
    startAnimation(m_startInterval, m_startSteps);
}

// Corner pop-ups are handed to the shared stack; the other placements move the window once and do
// not follow a window that moves later.
void DesktopAlertPopup::place() {
    const QRect area = AlertStack::workArea();
    const QSize size = alertSize();
    auto centreOf = [&area](const QWidget* window) {
        return window ? window->frameGeometry().center() : area.center();
    };
    switch (m_placement) {
    case AlertPlacement::TopLeft:
    case AlertPlacement::TopRight:
    case AlertPlacement::BottomLeft:
    case AlertPlacement::BottomRight:
        AlertStack::instance().add(this, m_placement);
        return;
    case AlertPlacement::Custom:
        move(m_customPosition);
        return;
    case AlertPlacement::DesktopCenter:
        move(AlertStack::centredRect(size, area.center()).topLeft());
        return;
    case AlertPlacement::MainWindowCenter:
        move(AlertStack::centredRect(size, centreOf(m_mainWindow)).topLeft());
        return;
    case AlertPlacement::OwnerWindowCenter:
        move(AlertStack::centredRect(size, centreOf(m_ownerWindow)).topLeft());
        return;
    case AlertPlacement::ActiveWindowCenter: {
        // Null while another application is active; centreOf() then falls back to the centre of
        // the work area.
        QWidget* active = QApplication::activeWindow();
        move(AlertStack::centredRect(size, centreOf(active)).topLeft());
        return;
    }
    }
}

// The interval is the time per step: the default opening takes 25 × 10 = 250 ms and the default
// closing 50 × 10 = 500 ms. The phase must already be Opening or Closing.
void DesktopAlertPopup::startAnimation(int interval, int steps) {
    m_animation->stop();
    m_progress = 0;
    const int duration = interval * steps;
    if (duration <= 0) {
        // Nothing to wait for: jump to the last step at once.
        setProgress(1.0);
        if (m_phase == Phase::Opening)
            openingFinished();
        else
            closingFinished();
        return;
    }
    m_animation->setDuration(duration);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->start();
}

void DesktopAlertPopup::setProgress(qreal progress) {
    m_progress = progress;
    if (m_phase != Phase::Opening && m_phase != Phase::Closing)
        return;
    // With 10 steps, a progress of 0.37 gives step 3. The small addition offsets rounding error:
    // 0.29 * 100 comes out just below 29 and would otherwise be floored to 28.
    const int steps = m_phase == Phase::Opening ? m_startSteps : m_endSteps;
    // One visible step per interval: the animation runs continuously, the window changes in whole steps.
    const int step = qBound(0, static_cast<int>(std::floor(progress * steps + 1e-6)), steps);
    if (step == m_step)
        return;
    m_step = step;
    // Closing runs the same levels backwards: step 3 of 10 applies level 7, while stepApplied
    // still reports 3.
    applyStep(m_phase == Phase::Opening ? step : steps - step, steps);
    emit stepApplied(step, steps);
}

// Takes a level of visibility, from 0 (nothing) to steps (everything), not the count of steps
// done. Fading changes only the opacity; growing cuts the window to a centred rectangle with a
// mask. For a 329 × 76 card, level 5 of 10 shows 165 × 38.
void DesktopAlertPopup::applyStep(int level, int steps) {
    const qreal fraction = steps > 0 ? qreal(level) / steps : 1.0;
    if (m_style == AlertStyle::Fade) {
        setWindowOpacity(fraction);
        m_visible = rect();
        return;
    }
    const QSize full = alertSize();
    const QSize grown(qRound(full.width() * fraction), qRound(full.height() * fraction));
    // QRect::center() counts from the last pixel, so a height of 76 gives 75 / 2 = 37; adding 1
    // gives 38, half the height.
    m_visible = AlertStack::centredRect(grown, QRect(QPoint(0, 0), full).center() + QPoint(1, 1));
    m_visible = m_visible.intersected(QRect(QPoint(0, 0), full));
    if (level >= steps) {
        m_visible = QRect(QPoint(0, 0), full);
        clearMask();
        setWindowOpacity(1.0);
    } else if (m_visible.isEmpty()) {
        // An empty mask would mean "no mask": hide the window by its opacity instead.
        setMask(QRegion(full.width() / 2, full.height() / 2, 1, 1));
        setWindowOpacity(0.0);
    } else {
        setMask(QRegion(m_visible));
        setWindowOpacity(1.0);
    }
}

// With the pointer already on the card the timer is not started here; leaveEvent() does it later.
void DesktopAlertPopup::openingFinished() {
    m_phase = Phase::Showing;
    if (m_displayTime > 0 && !m_hovered)
        m_displayTimer.start(m_displayTime);
}

// Does nothing before execute() or once closing has begun, so a repeated call does not restart the
// animation.
void DesktopAlertPopup::startClosing() {
    if (m_phase != Phase::Opening && m_phase != Phase::Showing)
        return;
    m_displayTimer.stop();
    // Stopped before the phase changes, so that no value of the opening run is taken for a closing
    // step.
    m_animation->stop();
    m_phase = Phase::Closing;
    m_step = -1;
    startAnimation(m_endInterval, m_endSteps);
}

void DesktopAlertPopup::closingFinished() {
    finish();
}

void DesktopAlertPopup::closeNow() {
    finish();
}

// The phase becomes Closed first, so that a call arriving through hide() or a slot of closed()
// returns at once. closed() is emitted only if execute() has run.
void DesktopAlertPopup::finish() {
    if (m_phase == Phase::Closed)
        return;
    const bool wasShown = m_phase != Phase::Idle;
    m_phase = Phase::Closed;
    m_displayTimer.stop();
    m_animation->stop();
    AlertStack::instance().remove(this);
    hide();
    if (wasShown)
        emit closed();
    // The call may come from a signal of the close button or the animation, both children of this
    // object, so deletion waits for the event loop. The pop-up must therefore be created with new.
    deleteLater();
}

void DesktopAlertPopup::closeEvent(QCloseEvent* event) {
    event->accept();
    finish();
}

// Layout, painting and the drag test share this height. A font height of 14 gives 22; one of 10
// gives the minimum of 20.
int DesktopAlertPopup::titleHeight() const {
    return qMax(20, m_header->fontMetrics().height() + 8);
}

void DesktopAlertPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void DesktopAlertPopup::layoutChildren() {
    const int w = width();
    const int h = height();
    const int title = titleHeight();
    const int glyph = title - 6;

    int right = w - 4;
    // isHidden() rather than isVisible(): execute() lays out before the window is shown, when no
    // child is visible yet. At width 329 and title height 22, both buttons together move the
    // header's right limit from 325 to 289.
    if (!m_closeButton->isHidden()) {
        m_closeButton->setGeometry(right - glyph, 3, glyph, glyph);
        right -= glyph + 2;
    }
    if (!m_menuButton->isHidden()) {
        m_menuButton->setGeometry(right - glyph, 3, glyph, glyph);
        right -= glyph + 2;
    }
    m_header->setGeometry(Margin, 0, qMax(0, right - Margin - 2), title);

    if (m_actionRow)
        m_actionRow->setGeometry(0, h - m_actionRowHeight, w, m_actionRowHeight);
    // The buttons sit just above the action row. The third one has its left edge at 2 + 2 × 22 =
    // 46.
    const int buttonRow = m_buttons.isEmpty() ? 0 : AlertSize::ButtonSize + 2;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->move(AlertSize::ButtonLeft + i * AlertSize::ButtonPitch,
                              h - m_actionRowHeight - AlertSize::ButtonSize - 2);

    // The body is what remains between title and bottom rows. At height 76 with a 22-pixel title
    // and no extras it runs from 26 to 72, so the picture gets its full 40 pixels; a button row
    // leaves 23 and shrinks the picture to that.
    const int bodyTop = title + 4;
    const int note = noteHeight();
    const int bodyBottom = h - 4 - buttonRow - m_actionRowHeight - note;
    const int bodyHeight = qMax(0, bodyBottom - bodyTop);
    int textLeft = Margin + 2;
    if (!m_picture.isNull() && bodyHeight > 0) {
        const int side = qMin(40, bodyHeight);
        m_pictureLabel->setGeometry(Margin, bodyTop + (bodyHeight - side) / 2, side, side);
        m_pictureLabel->setPixmap(
            m_picture.scaled(QSize(side, side) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_pictureLabel->show();
        textLeft = Margin + side + 10;
    } else {
        m_pictureLabel->hide();
    }
    m_message->setGeometry(textLeft, bodyTop, qMax(0, w - textLeft - Margin), bodyHeight);
    if (note > 0)
        m_note->setGeometry(Margin + 2, bodyBottom, qMax(0, w - 2 * Margin - 2), note);
}

void DesktopAlertPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();
    const int title = titleHeight();
    const QColor accent = palette().color(QPalette::Highlight);

    painter.fillRect(all, palette().color(QPalette::Base));
    QLinearGradient gradient(0, 0, 0, title);
    gradient.setColorAt(0.0, accent.lighter(118));
    gradient.setColorAt(1.0, accent);
    painter.fillRect(QRect(0, 0, all.width(), title), gradient);

    painter.setPen(accent.darker(135));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the adjustment its right and bottom edges would fall outside the window.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
}

bool DesktopAlertPopup::pressStartsDrag(const QPoint& pos) const {
    if (m_options.testFlag(AlertOption::CanMoveAnywhere))
        return true;
    return m_options.testFlag(AlertOption::CanMove) && pos.y() < titleHeight();
}

// Only notes where the press happened; whether it becomes a drag or a click is settled by the move
// and release handlers.
void DesktopAlertPopup::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    // Global coordinates, because local ones would shift as the window moves under the pointer.
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressWindowPos = pos();
    event->accept();
}

void DesktopAlertPopup::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || !pressStartsDrag(mapFromGlobal(m_pressGlobal)))
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    if (!m_dragging) {
        // A pop-up the user has put somewhere stays there: it leaves its corner's stack.
        m_dragging = true;
        AlertStack::instance().remove(this);
    }
    // Measured from the press, not from the last move, so no error builds up: a window at (100,
    // 100) with the pointer moved by (30, 10) goes to (130, 110).
    move(m_pressWindowPos + delta);
    event->accept();
}

void DesktopAlertPopup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    const bool dragged = m_dragging;
    m_dragging = false;
    event->accept();
    // The end of a drag is not a click, and letting go outside the card cancels the click.
    if (dragged || !rect().contains(event->position().toPoint()))
        return;
    if (!m_options.testFlag(AlertOption::CanClick))
        return;
    if (m_phase != Phase::Opening && m_phase != Phase::Showing)
        return;
    // A slot of messageClicked() may delete the pop-up, so it is touched again only if it still
    // exists. If the slot closed it instead, startClosing() returns because of the phase.
    QPointer<DesktopAlertPopup> self(this);
    emit messageClicked();
    if (self)
        startClosing();
}

void DesktopAlertPopup::enterEvent(QEnterEvent* event) {
    // Reading takes time: the pop-up stays while the pointer rests on it.
    m_hovered = true;
    if (m_phase == Phase::Showing)
        m_displayTimer.stop();
    QWidget::enterEvent(event);
}

// The full display time starts anew, not the remainder: with 6000 ms the card stays six more
// seconds after the pointer leaves.
void DesktopAlertPopup::leaveEvent(QEvent* event) {
    m_hovered = false;
    if (m_phase == Phase::Showing && m_displayTime > 0)
        m_displayTimer.start(m_displayTime);
    QWidget::leaveEvent(event);
}
