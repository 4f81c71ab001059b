#include "app/WindowPlacement.h"

#include "app/ItemView.h"
#include "app/ListsPane.h"
#include "app/PaneParts.h"
#include "platform/Platform.h"
#include "texttools/Formatting.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

int fontStyleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

QWidget* rightPane(QSplitter& columns) {
    return columns.widget(1);
}

} // namespace

WindowPlacement::WindowPlacement(QMainWindow& window, QSplitter& columns, ListsPane& lists, ItemView& itemView)
    : QObject(&window)
    , m_window(window)
    , m_columns(columns)
    , m_lists(lists)
    , m_itemView(itemView)
    , m_dialogFont(PaneParts::DesignFamily, 18) {
    window.installEventFilter(this);
}

void WindowPlacement::place(const Placement::Stored& placement) {
    m_window.setWindowState(m_window.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect stored(placement.left, placement.top, std::max(1, placement.width - Placement::kFrameWidth),
                       std::max(1, placement.height - Placement::kFrameHeight));
    m_window.setGeometry(fitOnScreen(stored));
    m_fittedAt = m_window.geometry();
    m_fitOnceFramed = m_window.isVisible() && m_window.frameGeometry() == m_window.geometry();
    // The frame comes with the window manager's next events, which need not move the window.
    for (int attempt = 1; m_fitOnceFramed && attempt <= 8; ++attempt)
        QTimer::singleShot(attempt * 150, &m_window, [this] { fitOnceFramed(); });
}

void WindowPlacement::split(const Placement::Stored& placement) {
    m_splits.leftColumn = placement.shortcutView;
    m_splits.textPane = placement.shortcutHeight;
    m_splits.shortcutsBlock = placement.reminderView;
    m_shortcutColumnWidth = placement.shortcutView;
    applySplits();

    // Set the pane to the opposite state and let Change View turn it round, as it lays out the
    // left column to match.
    rightPane(m_columns)->setHidden(placement.memoVisible);
    changeView();
}

Placement::Record WindowPlacement::record(int shortcutCount) const {
    Placement::Record record;
    record.userName = Placement::loggedOnUser();
    record.date = Platform::clock().now().date();
    // The client area, as loading applies it; a maximised window keeps the place it comes back to.
    const QRect normal = (m_window.isMaximized() || m_window.isFullScreen()) && m_window.normalGeometry().isValid()
                             ? m_window.normalGeometry()
                             : m_window.geometry();
    record.top = normal.y();
    record.left = normal.x();
    record.width = normal.width() + Placement::kFrameWidth;
    record.height = normal.height() + Placement::kFrameHeight;
    record.shortcutCount = shortcutCount;
    record.fontName = m_dialogFont.family();
    record.fontSize = wholePoints(m_dialogFont);
    record.fontStyle = fontStyleBits(m_dialogFont);
    record.shortcutView = m_lists.width();
    record.shortcutHeight = m_itemView.textPaneHeight();
    record.reminderView = m_lists.shortcutsBlockHeight();
    record.memoVisible = !rightPane(m_columns)->isHidden();
    return record;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        fitOnceFramed();
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::windowShown() {
    if (m_splits.pending)
        applySplits();
}

void WindowPlacement::changeView() {
    QWidget* pane = rightPane(m_columns);
    if (!pane->isHidden()) {
        // The splitter's handle goes with the pane; the left column fills the item view.
        pane->hide();
        return;
    }
    pane->show();
    layOutLeftColumn();
}

void WindowPlacement::rememberTrayPlace() {
    m_trayPlace = m_window.geometry();
}

QRect WindowPlacement::takeTrayPlace() {
    const QRect place = m_window.isHidden() && !m_window.isMaximized() ? m_trayPlace : QRect();
    m_trayPlace = {};
    return place;
}

void WindowPlacement::applySplits() {
    // Sizes only mean something once the window has its real geometry.
    if (!m_window.isVisible()) {
        m_splits.pending = true;
        return;
    }
    m_splits.pending = false;
    if (QLayout* layout = m_window.centralWidget()->layout())
        layout->activate();
    if (!rightPane(m_columns)->isHidden())
        PaneParts::setLeadingSize(&m_columns, m_splits.leftColumn);
    m_lists.setShortcutsBlockHeight(m_splits.shortcutsBlock);
    m_itemView.setTextPaneHeight(m_splits.textPane);
}

void WindowPlacement::layOutLeftColumn() {
    if (!m_window.isVisible()) {
        m_splits.leftColumn = m_shortcutColumnWidth;
        m_splits.pending = true;
        return;
    }
    PaneParts::setLeadingSize(&m_columns, m_shortcutColumnWidth);
}

void WindowPlacement::fitOnceFramed() {
    if (!m_fitOnceFramed || m_window.frameGeometry() == m_window.geometry() || m_window.isMaximized() ||
        m_window.isFullScreen())
        return;
    // Not there yet, or moved by the user since (a scaled window may be a pixel off).
    const QRect now = m_window.geometry();
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    if (!near(now.left(), m_fittedAt.left()) || !near(now.top(), m_fittedAt.top()) ||
        !near(now.width(), m_fittedAt.width()) || !near(now.height(), m_fittedAt.height()))
        return;
    m_fitOnceFramed = false;
    const QRect fitted = fitOnScreen(now);
    if (fitted != now)
        m_window.setGeometry(fitted);
}

QRect WindowPlacement::fitOnScreen(const QRect& client) const {
    // The frame as the window manager draws it now; before the window is up, none is known.
    const QRect frame = m_window.frameGeometry();
    const QRect inner = m_window.geometry();
    QMargins margins = m_window.isVisible() && frame.contains(inner)
                           ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                      frame.right() - inner.right(), frame.bottom() - inner.bottom())
                           : QMargins();
    // Under a fractional scale the frame's logical size is rounded down: a pixel more each side.
    if (margins != QMargins() && m_window.devicePixelRatioF() != std::floor(m_window.devicePixelRatioF()))
        margins += QMargins(1, 1, 1, 1);
    QList<QRect> areas; // the primary screen first
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    const QSize minimum(Placement::kMinimumWidth - Placement::kFrameWidth, m_window.minimumSizeHint().height());
    return Placement::fitOnScreen(client, margins, minimum, areas);
}
