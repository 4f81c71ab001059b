#include "app/MessageBar.h"

#include "app/FieldColours.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The accent of each kind, as desktop themes colour such bars: blue, green-blue, orange.
QColor accentOf(MessageBar::Kind kind) {
    switch (kind) {
    case MessageBar::Kind::Information:
        return {0x3d, 0xae, 0xe9};
    case MessageBar::Kind::Question:
        return {0x27, 0xae, 0x8f};
    case MessageBar::Kind::Warning:
        return {0xf6, 0x74, 0x00};
    }
    return {};
}

QStyle::StandardPixmap iconOf(MessageBar::Kind kind) {
    switch (kind) {
    case MessageBar::Kind::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageBar::Kind::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageBar::Kind::Warning:
        return QStyle::SP_MessageBoxWarning;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

MessageBar::MessageBar(Kind kind, const QString& text, QWidget* parent)
    : QFrame(parent)
    , m_kind(kind) {
    setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 6;
    m_icon->setPixmap(style()->standardIcon(iconOf(kind), nullptr, this).pixmap(iconSize));
    m_icon->setAlignment(Qt::AlignTop);
    row->addWidget(m_icon);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("MessageText"));
    QSizePolicy wide(QSizePolicy::Expanding, QSizePolicy::Preferred);
    wide.setHeightForWidth(true);
    m_text->setSizePolicy(wide);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("MessageClose"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    m_closeButton->setToolTip(QStringLiteral("Close"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_closeButton, 0, Qt::AlignTop);
    connect(m_closeButton, &QToolButton::clicked, this, &MessageBar::dismiss);
    // Announced by what it says.
    setAccessibleName(text);
    applyColours();
}

QString MessageBar::text() const {
    return m_text->text();
}

QPushButton* MessageBar::addAnswer(const QString& caption, const char* objectName, std::function<void()> chosen) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    // Reached by Tab; a click does not pull the focus out of what the user was typing into.
    button->setFocusPolicy(Qt::TabFocus);
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->indexOf(m_closeButton), button, 0, Qt::AlignVCenter);
    m_answers.append(button);
    connect(button, &QPushButton::clicked, this, [this, chosen = std::move(chosen)] { finish(chosen); });
    return button;
}

void MessageBar::dismiss() {
    finish(m_dismissed);
}

void MessageBar::finish(const std::function<void()>& then) {
    if (m_done)
        return;
    m_done = true;
    hide();
    // The answer may post a bar of the same topic; this one is gone by then.
    setObjectName(QString());
    const std::function<void()> run = then;
    Q_EMIT finished();
    deleteLater();
    if (run)
        run();
}

void MessageBar::applyColours() {
    // A tint of the accent over the window's colour, framed by the accent: as readable on a dark
    // theme as on a light one, since the text keeps the theme's own colour.
    const QPalette& desktop = QApplication::palette();
    QPalette palette = this->palette();
    const QColor accent = accentOf(m_kind);
    const QColor window = desktop.color(QPalette::Window);
    const QColor text = desktop.color(QPalette::WindowText);
    // The tint never reads worse than the window itself (up to the 4.5:1 that body text needs).
    const double wanted = std::min(4.5, FieldColours::contrast(text, window));
    QColor tint = FieldColours::mix(window, accent, 0.18);
    for (int step = 0; step < 10 && FieldColours::contrast(text, tint) < wanted; ++step)
        tint = FieldColours::isDark(desktop) ? tint.darker(108) : tint.lighter(104);
    palette.setColor(QPalette::Window, tint);
    palette.setColor(QPalette::WindowText, text);
    setPalette(palette);
}

void MessageBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // As high as its text needs at this width, also where the window's layout asks no height for it.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > 0 && minimumHeight() != needed)
        setMinimumHeight(needed);
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accentOf(m_kind), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void MessageBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The desktop's palette changed; the one set here changes nothing more the second time.
    if (event->type() == QEvent::PaletteChange && !m_colouring) {
        m_colouring = true;
        applyColours();
        m_colouring = false;
    }
}

void MessageBar::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // A screen reader says it as it comes, without the focus moving there.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

MessageArea::MessageArea(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(4);
    setObjectName(QStringLiteral("MessageArea"));
    hide();
}

MessageBar* MessageArea::post(const QString& topic, MessageBar::Kind kind, const QString& text) {
    if (MessageBar* earlier = bar(topic))
        earlier->dismiss();
    auto* added = new MessageBar(kind, text, this);
    added->setObjectName(topic);
    layout()->addWidget(added);
    added->show();
    connect(added, &MessageBar::finished, this, [this] {
        // Once the bar is gone; another of the same topic may come meanwhile.
        QTimer::singleShot(0, this, [this] { setVisible(!bars().isEmpty()); });
    });
    setVisible(true);
    return added;
}

MessageBar* MessageArea::bar(const QString& topic) const {
    for (MessageBar* shown : bars())
        if (shown->objectName() == topic)
            return shown;
    return nullptr;
}

QList<MessageBar*> MessageArea::bars() const {
    QList<MessageBar*> shown;
    for (MessageBar* child : findChildren<MessageBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->answered())
            shown.append(child);
    return shown;
}
