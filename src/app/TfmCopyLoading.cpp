// Loading both lists and the placement, writing the placement, choosing and drawing rows.

#include "app/ListBox.h"
#include "app/TfmCopy.h"
#include "editor/Catalog.h"
#include "editor/Placement.h"
#include "platform/Errors.h"
#include "platform/Platform.h"
#include "store/AppDir.h"
#include "store/IniFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTextEdit>

#include <algorithm>

namespace {

// Moves the window placement, the split sizes and both lists between copy.ini and the widgets, and
// supports choosing, showing and drawing what the rows name. ReadIniFile applies the stored
// placement first and fills the lists last; WriteIniFile takes its values from the live widgets.
// Split sizes pass through m_splits, which holds them while the window is not visible, until
// applySplits runs on a visible one. The due flag of a reminder travels under kDueRole:
// appendReminderRow sets it, reminderRowDue and ReminderDrawItem read it.
constexpr int kDueRole = Qt::UserRole + 1;

// Gives the first widget of a splitter the size wanted; the rest goes to the second.
void setLeadingSize(QSplitter* splitter, int size) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    // With a width of 800, a handle of 5 and a size of 200, the parts become 200 and 595. Neither
    // part drops below 1, because QSplitter treats 0 as collapsed.
    const int rest = std::max(1, total - splitter->handleWidth() - size);
    splitter->setSizes({std::max(1, size), rest});
}

// Gives the second widget of a splitter the size wanted; the first takes the rest.
void setTrailingSize(QSplitter* splitter, int size) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    splitter->setSizes({std::max(1, total - splitter->handleWidth() - size), size});
}

// The styles combine as bits, so a bold underlined font gives 1 | 4 = 5.
int fontStyleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

int pointSizeOf(const QFont& font) {
    if (font.pointSize() > 0)
        return font.pointSize();
    // A font set in pixels reports no point size. Pixels convert at 96 to the inch, and adding 48
    // rounds to the nearest point: 17 pixels are 12.75 points and give (1224 + 48) / 96 = 13. With
    // neither size known the result is 18.
    return font.pixelSize() > 0 ? (font.pixelSize() * 72 + 48) / 96 : 18;
}

} // namespace

void TfmCopy::applySplits() {
    // Sizes only mean something once the window has its real geometry.
    if (!isVisible()) {
        // The sizes stay in m_splits, and the flag records that they still have to be applied.
        m_splits.pending = true;
        return;
    }
    m_splits.pending = false;
    // Activating the layout gives the splitters their current geometry, which the size helpers
    // read next.
    if (QLayout* layout = centralWidget()->layout())
        layout->activate();
    if (!Panel4->isHidden())
        setLeadingSize(Splitter1, m_splits.leftColumn);
    setLeadingSize(Splitter2, m_splits.shortcutsBlock);
    if (!Panel14->isHidden())
        setLeadingSize(Splitter3, m_splits.textPane);
}

// Changes only the left column and leaves the other two splitters alone. Before the window is
// visible it stores the width, so that a later applySplits sets it.
void TfmCopy::layoutLeftColumn() {
    if (!isVisible()) {
        m_splits.leftColumn = ShortcutColumnWidth;
        m_splits.pending = true;
        return;
    }
    setLeadingSize(Splitter1, ShortcutColumnWidth);
}

void TfmCopy::ReadIniFile() {
    const IniFile store(AppDir::copyIni());
    // Every placement value is read before any is applied, so a bad one changes nothing.
    const Placement::Stored placement = Placement::read(store);

    // A maximized or full-screen window takes its geometry from that state, so the state goes
    // before the stored position and size are applied.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    move(placement.left, placement.top);
    // WriteIniFile stores the size with the frame added, so the same constants come off here.
    // Changing them on one side only would make the window grow or shrink with each save and load.
    resize(std::max(1, placement.width - kFrameWidth), std::max(1, placement.height - kFrameHeight));
    // A placement from a screen that is gone would put the window out of reach.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frameGeometry());
    // Any overlap with a screen's available area counts as on screen; only a window wholly outside
    // all of them moves to the primary screen's corner.
    if (!onScreen && QGuiApplication::primaryScreen() != nullptr)
        move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());

    for (QWidget* control :
         {static_cast<QWidget*>(CopyText), static_cast<QWidget*>(Shortcut), static_cast<QWidget*>(ShortcutName)}) {
        QFont font = control->font();
        // An empty family or a size of 0 or less keeps what the control already has.
        if (!placement.font.isEmpty())
            font.setFamily(placement.font);
        if (placement.fontSize > 0)
            font.setPointSize(placement.fontSize);
        control->setFont(font);
    }

    // The stored names differ from the split they feed: shortcutHeight is the height of the text
    // pane, and reminderView the height of the shortcuts block. WriteIniFile fills them from
    // Panel14 and Panel12, so both sides must keep this pairing.
    m_splits.leftColumn = placement.shortcutView;
    m_splits.textPane = placement.shortcutHeight;
    m_splits.shortcutsBlock = placement.reminderView;
    ShortcutColumnWidth = placement.shortcutView;
    applySplits();

    // Set the pane to the opposite state and let Change View turn it round, as it lays out the
    // left column to match.
    Panel4->setHidden(placement.memoVisible);
    ViewButtonClick(this);

    // Shortcuts first: a bad due text below leaves a complete Shortcut list. No row stays selected.
    m_editor.listsReloaded();
    Shortcut->clear();
    Shortcut->addItems(Catalog::orderShortcuts(store.sectionLines(QStringLiteral("ShortcutItems"))));
    // Cleared before the reminders are ordered, so a failure there leaves this list empty rather
    // than showing old rows.
    Reminder->clear();
    const QList<Catalog::ReminderRow> reminders =
        Catalog::orderReminders(store.sectionLines(QStringLiteral("Reminder")), Platform::clock().now());
    Reminder->setUpdatesEnabled(false);
    for (const Catalog::ReminderRow& row : reminders)
        appendReminderRow(row.name, row.due);
    Reminder->setUpdatesEnabled(true);
}

void TfmCopy::WriteIniFile() {
    IniFile store(AppDir::copyIni());
    Placement::Record record;
    record.userName = GetUserFromWindows();
    record.date = Platform::clock().now().date();
    // For a window, x() and y() include the frame, as move() in ReadIniFile expects, so the
    // position needs no correction.
    record.top = y();
    record.left = x();
    record.width = width() + kFrameWidth;
    record.height = height() + kFrameHeight;
    record.shortcutCount = Shortcut->count();
    record.fontName = FontDialog1.family();
    record.fontSize = pointSizeOf(FontDialog1);
    record.fontStyle = fontStyleBits(FontDialog1);
    record.shortcutView = Panel2->width();
    record.shortcutHeight = Panel14->height();
    record.reminderView = Panel12->height();
    record.memoVisible = !Panel4->isHidden();
    Placement::write(store, record);
}

QString TfmCopy::GetUserFromWindows() const {
    return Placement::loggedOnUser();
}

// Returns -1 when nothing is selected; chooseRow relies on that to do nothing.
int TfmCopy::selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Clearing the selection alone keeps the current item, and applyLook checks both before it regards
// a list as having no row chosen.
void TfmCopy::clearSelection(QListWidget* list) {
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
}

// Only a single-line absolute path to a file counts. Text such as "notes.txt" is refused, so the
// result does not depend on the working directory, and a folder fails isFile().
bool TfmCopy::namesExistingFile(const QString& text) {
    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return false;
    const QFileInfo info(text);
    return info.isAbsolute() && info.isFile();
}

void TfmCopy::loadPicture(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    // The suffix is compared in lower case, so "PNG" passes. Both failures throw before
    // showPicture(), which leaves the label as the caller set it; applyFields has emptied it by
    // then.
    if (!QImageReader::supportedImageFormats().contains(extension.toLower().toLatin1()))
        throw PictureError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureError(QStringLiteral("The picture '%1' could not be read: %2").arg(path, reader.errorString()));
    showPicture(image);
}

void TfmCopy::showPicture(const QImage& image) {
    if (image.isNull())
        Image4->clear();
    else
        Image4->setPixmap(QPixmap::fromImage(image));
    // The label follows the size of its picture, also after a change to a smaller one.
    Image4->adjustSize();
}

void TfmCopy::dockImagePaneAtBottom() {
    Panel14->show();
    Panel15->show();
    // Both panes are shown first, since a hidden one gets no room in the splitter. The image pane
    // takes 94 pixels and the text pane the rest.
    setTrailingSize(Splitter3, 94);
}

void TfmCopy::imagePaneFillsRightPane() {
    // With the text pane hidden, the image pane takes the whole splitter below the name row.
    Panel15->show();
}

void TfmCopy::ShortcutClick(QObject*) {
    chooseRow(ItemEditor::List::Shortcut);
}

void TfmCopy::ReminderClick(QObject*) {
    chooseRow(ItemEditor::List::Reminder);
}

bool TfmCopy::reminderRowDue(int row) const {
    const QListWidgetItem* item = Reminder->item(row);
    // An index outside the list gives no item and counts as not due.
    return item != nullptr && item->data(kDueRole).toBool();
}

void TfmCopy::appendReminderRow(const QString& name, bool due) {
    auto* item = new QListWidgetItem(name);
    // Set for false as well as true: ReminderDrawItem draws a mark for either value and leaves it
    // out only when the role holds nothing.
    item->setData(kDueRole, due);
    Reminder->addItem(item);
}

void TfmCopy::ReminderMeasureItem(QObject*, int, int& height) {
    height = 29;
}

void TfmCopy::ReminderDrawItem(QPainter* painter, int index, const QRect& rect, QStyle::State state) {
    const QListWidgetItem* item = Reminder->item(index);
    if (item == nullptr)
        return;
    const bool selected = state.testFlag(QStyle::State_Selected);
    const QPalette& palette = Reminder->palette();
    const QColor brush = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor ink = selected ? palette.color(QPalette::HighlightedText) : QColor(Qt::black);
    painter->save();
    painter->fillRect(rect, brush);

    int textLeft = rect.left();
    const QVariant mark = item->data(kDueRole);
    if (mark.isValid()) {
        // Slot 1 holds the due mark and slot 0 the other. Each is masked on first use and kept, so
        // later paints skip that work.
        QPixmap& picture = m_rowMarks[mark.toBool() ? 1 : 0];
        if (picture.isNull()) {
            // Pure red in a mark is drawn in the row's colour.
            picture = (mark.toBool() ? Image1 : Image2)->pixmap();
            picture.setMask(picture.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor));
        }
        painter->drawPixmap(rect.left() + 2, rect.top() + 2, picture);
        // The text clears the mark: with the row at 0 and a mark 16 wide, the mark starts at 2 and
        // the text at 24.
        textLeft = rect.left() + picture.width() + 8;
    }
    painter->setFont(Reminder->font());
    painter->setPen(ink);
    painter->drawText(QRect(textLeft, rect.top(), rect.right() - textLeft, rect.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->text());
    painter->restore();
}
