// Loading both lists and the placement, writing the placement, the rows and the image pane.

#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/RowDelegates.h"
#include "editor/Catalog.h"
#include "editor/Placement.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/CopyIniLayout.h"
#include "store/DueFormat.h"
#include "store/IniFile.h"
#include "texttools/Formatting.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Gives the first widget of a splitter the size wanted; the rest goes to the second.
void setLeadingSize(QSplitter* splitter, int size) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    const int rest = std::max(1, total - splitter->handleWidth() - size);
    splitter->setSizes({std::max(1, size), rest});
}

// Gives the second widget of a splitter the size wanted; the first takes the rest.
void setTrailingSize(QSplitter* splitter, int size) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    splitter->setSizes({std::max(1, total - splitter->handleWidth() - size), size});
}

int fontStyleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

} // namespace

void MainWindow::applySplits() {
    // Sizes only mean something once the window has its real geometry.
    if (!isVisible()) {
        m_splits.pending = true;
        return;
    }
    m_splits.pending = false;
    if (QLayout* layout = centralWidget()->layout())
        layout->activate();
    if (!m_rightPane->isHidden())
        setLeadingSize(m_columnSplitter, m_splits.leftColumn);
    setLeadingSize(m_listSplitter, m_splits.shortcutsBlock);
    if (!m_textPane->isHidden())
        setLeadingSize(m_paneSplitter, m_splits.textPane);
}

void MainWindow::layoutLeftColumn() {
    if (!isVisible()) {
        m_splits.leftColumn = m_shortcutColumnWidth;
        m_splits.pending = true;
        return;
    }
    setLeadingSize(m_columnSplitter, m_shortcutColumnWidth);
}

void MainWindow::loadStore() {
    const IniFile store(AppDir::copyIni());
    // Every placement value is read before any is applied, so a bad one changes nothing.
    const Placement::Stored placement = Placement::read(store);

    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect stored(placement.left, placement.top, std::max(1, placement.width - Placement::kFrameWidth),
                       std::max(1, placement.height - Placement::kFrameHeight));
    setGeometry(fitOnScreen(stored));
    m_fittedAt = geometry();
    m_fitOnceFramed = isVisible() && frameGeometry() == geometry();
    // The frame comes with the window manager's next events, which need not move the window.
    for (int attempt = 1; m_fitOnceFramed && attempt <= 8; ++attempt)
        QTimer::singleShot(attempt * 150, this, [this] { fitOnceFramed(); });

    for (QWidget* control : {static_cast<QWidget*>(m_textEdit), static_cast<QWidget*>(m_shortcutList),
                             static_cast<QWidget*>(m_nameField)}) {
        QFont font = control->font();
        if (!placement.font.isEmpty())
            font.setFamily(placement.font);
        if (placement.fontSize > 0)
            font.setPointSize(placement.fontSize);
        control->setFont(font);
    }

    m_splits.leftColumn = placement.shortcutView;
    m_splits.textPane = placement.shortcutHeight;
    m_splits.shortcutsBlock = placement.reminderView;
    m_shortcutColumnWidth = placement.shortcutView;
    applySplits();

    // Set the pane to the opposite state and let Change View turn it round, as it lays out the
    // left column to match.
    m_rightPane->setHidden(placement.memoVisible);
    changeView();

    // Shortcuts first: a bad due text below leaves a complete Shortcut list. No row stays selected.
    m_editor.listsReloaded();
    m_shortcutList->clear();
    m_shortcutList->addItems(Catalog::orderShortcuts(store.sectionLines(CopyIni::ShortcutItemsSection)));
    // A reminder whose due cannot be read is left out and named; the others still load and alert.
    QList<Catalog::UnreadableReminder> unreadable;
    fillReminderList(store, &unreadable);
    if (!unreadable.isEmpty()) {
        QStringList report;
        for (const Catalog::UnreadableReminder& bad : unreadable)
            report << bad.message + QStringLiteral("\nReminder: ") + bad.name;
        Platform::dialogs().showError(report.join(QStringLiteral("\n\n")));
    }
}

void MainWindow::fitOnceFramed() {
    if (!m_fitOnceFramed || frameGeometry() == geometry() || isMaximized() || isFullScreen())
        return;
    // Not there yet, or moved by the user since (a scaled window may be a pixel off).
    const QRect now = geometry();
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    if (!near(now.left(), m_fittedAt.left()) || !near(now.top(), m_fittedAt.top()) ||
        !near(now.width(), m_fittedAt.width()) || !near(now.height(), m_fittedAt.height()))
        return;
    m_fitOnceFramed = false;
    const QRect fitted = fitOnScreen(now);
    if (fitted != now)
        setGeometry(fitted);
}

QRect MainWindow::fitOnScreen(const QRect& client) const {
    // The frame as the window manager draws it now; before the window is up, none is known.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    QMargins margins = isVisible() && frame.contains(inner)
                           ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                      frame.right() - inner.right(), frame.bottom() - inner.bottom())
                           : QMargins();
    // Under a fractional scale the frame's logical size is rounded down: a pixel more each side.
    if (margins != QMargins() && devicePixelRatioF() != std::floor(devicePixelRatioF()))
        margins += QMargins(1, 1, 1, 1);
    QList<QRect> areas; // the primary screen first
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    const QSize minimum(Placement::kMinimumWidth - Placement::kFrameWidth, minimumSizeHint().height());
    return Placement::fitOnScreen(client, margins, minimum, areas);
}

Placement::Record MainWindow::placementRecord() const {
    Placement::Record record;
    record.userName = Placement::loggedOnUser();
    record.date = Platform::clock().now().date();
    // The client area, as loading applies it; a maximised window keeps the place it comes back to.
    const QRect normal =
        (isMaximized() || isFullScreen()) && normalGeometry().isValid() ? normalGeometry() : geometry();
    record.top = normal.y();
    record.left = normal.x();
    record.width = normal.width() + Placement::kFrameWidth;
    record.height = normal.height() + Placement::kFrameHeight;
    record.shortcutCount = m_shortcutList->count();
    record.fontName = m_dialogFont.family();
    record.fontSize = wholePoints(m_dialogFont);
    record.fontStyle = fontStyleBits(m_dialogFont);
    record.shortcutView = m_leftColumn->width();
    record.shortcutHeight = m_textPane->height();
    record.reminderView = m_shortcutsBlock->height();
    record.memoVisible = !m_rightPane->isHidden();
    return record;
}

void MainWindow::writePlacement() {
    IniFile store(AppDir::copyIni());
    Placement::write(store, placementRecord());
}

void MainWindow::clearSelection(QListWidget* list) {
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
}

void MainWindow::loadPicture(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    if (!QImageReader::supportedImageFormats().contains(extension.toLower().toLatin1()))
        throw PictureError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureError(QStringLiteral("The picture '%1' could not be read: %2").arg(path, reader.errorString()));
    showPicture(image);
}

void MainWindow::showPicture(const QImage& image) {
    if (image.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->adjustSize();
}

void MainWindow::dockImagePaneAtBottom() {
    m_textPane->show();
    m_imagePane->show();
    setTrailingSize(m_paneSplitter, 94);
}

void MainWindow::imagePaneFillsRightPane() {
    // With the text pane hidden, the image pane takes the whole splitter below the name row.
    m_imagePane->show();
}

bool MainWindow::reminderRowDue(int row) const {
    const QListWidgetItem* item = m_reminderList->item(row);
    return item != nullptr && item->data(ReminderRowDelegate::DueRole).toBool();
}

void MainWindow::appendReminderRow(const QString& name, bool due) {
    auto* item = new QListWidgetItem(name);
    item->setData(ReminderRowDelegate::DueRole, due);
    m_reminderList->addItem(item);
}

void MainWindow::fillReminderList(const IniFile& store, QList<Catalog::UnreadableReminder>* unreadable) {
    const QList<Catalog::ReminderRow> reminders = Catalog::orderReminders(
        store.sectionLines(CopyIni::ReminderSection), Platform::clock().now(), unreadable, DueFormat::of(store));
    m_reminderList->setUpdatesEnabled(false);
    m_reminderList->clear();
    for (const Catalog::ReminderRow& row : reminders)
        appendReminderRow(row.name, row.due);
    m_reminderList->setUpdatesEnabled(true);
}
