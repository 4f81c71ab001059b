// Building the item view (both lists and the right pane) and the admin view.

#include "app/DateTimePicker.h"
#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "app/RowDelegates.h"
#include "editor/ItemListModel.h"
#include "platform/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the widget tree of the window's two views and lays it out: the item view, with both lists
// on the left and the item's rows, text and image on the right, and the admin view with its
// caution header and memo. buildItemView() makes the outer splitter and then calls the left and
// right builders, and the right one calls the text and image builders. That order matters, because
// each builder parents its widgets to a splitter made before it, and the right pane finishes the
// Reminder list the left one made. The font name box is left out and made on demand by
// fontNameBox(). Apart from that box, signals are connected elsewhere, in connectCommands().
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// Sized in pixels, so pointSize() of such a font returns -1. loadStore() replaces the size with a
// point size on the editor, the Shortcut list and the name field when the stored size is above 0.
QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A header row: 41 high.
QWidget* headerRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    // With the height fixed, spare height goes to the list, splitter or scroll area that shares
    // the layout.
    row->setFixedHeight(41);
    return row;
}

// QLabel draws its text in the WindowText role, so changing that one colour on a copy of the
// palette leaves the others as they were.
QLabel* redLabel(QWidget* parent, const QString& text, int pixels, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setFont(pixelFont(kMsSansSerif, pixels, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

// A header row holding one centred red label.
QWidget* titleRow(QWidget* parent, const QString& text, QLabel** label) {
    // The row is returned and the label handed back through the pointer, which must not be null:
    // the caller keeps both, since the row goes into a layout and the label is named and filtered
    // for events later.
    QWidget* row = headerRow(parent);
    *label = redLabel(row, text, 24, Qt::AlignCenter);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(*label);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

void zeroMargins(QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Takes a plain function pointer, so only lambdas without captures fit. The style is applied
// before setFont(), because the button keeps a copy of the font and later changes to the local one
// would not reach it.
QToolButton* styleButton(QWidget* parent, const QString& caption, void (*style)(QFont&)) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    QFont font = pixelFont(QStringLiteral("Times New Roman"), 16, true);
    style(font);
    button->setFont(font);
    button->setFixedSize(28, 28);
    return button;
}

QSplitter* splitter(Qt::Orientation orientation, QWidget* parent) {
    auto* result = new QSplitter(orientation, parent);
    // Dragging the handle stops at a widget's minimum size instead of folding it away to nothing.
    result->setChildrenCollapsible(false);
    // setLeadingSize() and setTrailingSize() read this width back and subtract it before sharing
    // out the rest.
    result->setHandleWidth(5);
    return result;
}

} // namespace

void MainWindow::buildItemView() {
    m_itemView = new QWidget(centralWidget());
    m_itemView->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(m_itemView);
    zeroMargins(layout);

    // Must come before the two builders below, which use it as the parent of their panes.
    m_columnSplitter = splitter(Qt::Horizontal, m_itemView);
    layout->addWidget(m_columnSplitter);

    buildLeftColumn();
    buildRightPane();
    // The order of these two calls fixes the indexes: 0 is the left column and 1 the right pane,
    // as the stretch factors, the sizes and setLeadingSize() assume.
    m_columnSplitter->addWidget(m_leftColumn);
    m_columnSplitter->addWidget(m_rightPane);
    // Extra width goes to the right pane; the left column keeps its width.
    m_columnSplitter->setStretchFactor(0, 0);
    m_columnSplitter->setStretchFactor(1, 1);
    // Starting sizes only: the splitter fits them to the width it really gets, and applySplits()
    // later sets the left one from the stored placement.
    m_columnSplitter->setSizes({256, 634});
    // A minimum of its own: otherwise the rows that show while editing (name, due, recurrence)
    // raise the pane's minimum and the splitter takes that width from the left column.
    m_rightPane->setMinimumWidth(240);
}

void MainWindow::buildLeftColumn() {
    m_leftColumn = new QWidget(m_columnSplitter);
    auto* layout = new QVBoxLayout(m_leftColumn);
    zeroMargins(layout);

    m_listSplitter = splitter(Qt::Vertical, m_leftColumn);
    layout->addWidget(m_listSplitter);

    const QFont listFont = pixelFont(kMsSansSerif, 24, true);
    auto makeList = [&](QWidget* parent) {
        auto* list = new ListBox(parent);
        list->setFont(listFont);
        FieldColours::apply(list, FieldColours::readOnly());
        QPalette palette = list->palette();
        palette.setColor(QPalette::Text, Qt::black);
        list->setPalette(palette);
        list->setToolTip(QStringLiteral("Right Click for Options"));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setFrameShape(QFrame::StyledPanel);
        return list;
    };

    m_shortcutsBlock = new QWidget(m_listSplitter);
    auto* top = new QVBoxLayout(m_shortcutsBlock);
    zeroMargins(top);
    m_shortcutsHeader = titleRow(m_shortcutsBlock, QStringLiteral("Shortcuts"), &m_shortcutsLabel);
    top->addWidget(m_shortcutsHeader);
    m_shortcutRows = new ItemListModel(this);
    m_shortcutList = makeList(m_shortcutsBlock);
    m_shortcutList->setItems(m_shortcutRows);
    m_shortcutList->setItemDelegate(new FixedRowDelegate(m_shortcutList));
    m_shortcutList->setUniformItemSizes(true);
    top->addWidget(m_shortcutList, 1);

    m_remindersBlock = new QWidget(m_listSplitter);
    auto* bottom = new QVBoxLayout(m_remindersBlock);
    zeroMargins(bottom);
    m_remindersHeader = titleRow(m_remindersBlock, QStringLiteral("Reminders"), &m_remindersLabel);
    bottom->addWidget(m_remindersHeader);
    m_reminderRows = new ItemListModel(this);
    m_reminderList = makeList(m_remindersBlock);
    m_reminderList->setItems(m_reminderRows);
    bottom->addWidget(m_reminderList, 1);

    m_listSplitter->addWidget(m_shortcutsBlock);
    m_listSplitter->addWidget(m_remindersBlock);
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 1);
    m_listSplitter->setSizes({280, 240});
}

void MainWindow::buildRightPane() {
    m_rightPane = new QWidget(m_columnSplitter);
    auto* layout = new QVBoxLayout(m_rightPane);
    zeroMargins(layout);

    m_modeRow = titleRow(m_rightPane, QStringLiteral("Read Only Mode"), &m_modeLabel);
    layout->addWidget(m_modeRow);

    m_dueLine = new QLabel(m_rightPane);
    m_dueLine->setFont(pixelFont(kMsSansSerif, 19, true));
    m_dueLine->setContentsMargins(6, 2, 6, 4);
    m_dueLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_dueLine);
    m_dueLine->hide();

    m_nameRow = headerRow(m_rightPane);
    auto* nameRow = new QHBoxLayout(m_nameRow);
    nameRow->setContentsMargins(6, 3, 6, 3);
    m_nameLabel = redLabel(m_nameRow, QStringLiteral("Shortcut Name:  "), 24, Qt::AlignLeft | Qt::AlignVCenter);
    nameRow->addWidget(m_nameLabel);
    m_nameField = new QLineEdit(m_nameRow);
    m_nameField->setFont(pixelFont(kMsSansSerif, 24, true));
    m_nameField->setReadOnly(true);
    FieldColours::apply(m_nameField, FieldColours::readOnly());
    m_nameField->setToolTip(QStringLiteral("Enter the Shortcut Name you would like to see in the Left column."));
    nameRow->addWidget(m_nameField, 1);
    layout->addWidget(m_nameRow);
    m_nameRow->hide();

    m_dueRow = headerRow(m_rightPane);
    auto* dueRow = new QHBoxLayout(m_dueRow);
    dueRow->setContentsMargins(6, 3, 6, 3);
    m_dueLabel = redLabel(m_dueRow, QStringLiteral("Expiration Date/Time:"), 24, Qt::AlignLeft | Qt::AlignVCenter);
    dueRow->addWidget(m_dueLabel);
    const QFont pickerFont = pixelFont(kMsSansSerif, 19, true);
    m_dueDate = new DateTimePicker(DateTimePicker::Kind::Date, m_dueRow);
    m_dueDate->setFont(pickerFont);
    dueRow->addSpacing(8);
    dueRow->addWidget(m_dueDate);
    m_dueTime = new DateTimePicker(DateTimePicker::Kind::Time, m_dueRow);
    m_dueTime->setFont(pickerFont);
    dueRow->addSpacing(8);
    dueRow->addWidget(m_dueTime);
    dueRow->addStretch(1);
    layout->addWidget(m_dueRow);
    m_dueRow->hide();

    m_recurrenceRow = headerRow(m_rightPane);
    auto* recurRow = new QHBoxLayout(m_recurrenceRow);
    recurRow->setContentsMargins(6, 3, 6, 3);
    recurRow->setSpacing(16);
    m_recurrenceLabel = redLabel(m_recurrenceRow, QStringLiteral("Recurrence"), 24, Qt::AlignLeft | Qt::AlignVCenter);
    recurRow->addWidget(m_recurrenceLabel);
    auto makeCheck = [&](const QString& caption) {
        auto* box = new QCheckBox(caption, m_recurrenceRow);
        box->setFont(pickerFont);
        recurRow->addWidget(box);
        return box;
    };
    m_dailyBox = makeCheck(QStringLiteral("Daily/Weekly"));
    m_monthlyBox = makeCheck(QStringLiteral("Monthly"));
    m_yearlyBox = makeCheck(QStringLiteral("Yearly"));
    recurRow->addStretch(1);
    layout->addWidget(m_recurrenceRow);
    m_recurrenceRow->hide();

    m_paneSplitter = splitter(Qt::Vertical, m_rightPane);
    layout->addWidget(m_paneSplitter, 1);
    buildTextPane();
    buildImagePane();
    m_paneSplitter->addWidget(m_textPane);
    m_paneSplitter->addWidget(m_imagePane);
    m_paneSplitter->setStretchFactor(0, 1);
    m_paneSplitter->setStretchFactor(1, 0);
    m_paneSplitter->setSizes({420, 94});

    // Hidden helpers of the pane: the sorting list and the two due marks.
    m_sortingList = new QListWidget(m_rightPane);
    m_sortingList->setSortingEnabled(true);
    m_sortingList->hide();
    m_dueMark = new QLabel(m_rightPane);
    m_dueMark->setPixmap(Pictures::dueMark());
    m_dueMark->hide();
    m_notDueMark = new QLabel(m_rightPane);
    m_notDueMark->setPixmap(Pictures::notDueMark());
    m_notDueMark->hide();
    // The Reminder list's rows carry the marks.
    m_reminderList->setItemDelegate(
        new ReminderRowDelegate(m_reminderList, Pictures::dueMark(), Pictures::notDueMark()));
    m_reminderList->setUniformItemSizes(true); // every row is 29 high
}

// Makes the box on the first call and returns the same one afterwards. buildTextPane() must have
// run, since the box goes into the format bar and its layout.
QFontComboBox* MainWindow::fontNameBox() {
    if (m_fontNameBox != nullptr)
        return m_fontNameBox;
    m_fontNameBox = new QFontComboBox(m_formatBar);
    m_fontNameBox->setCurrentFont(QFont(kMsSansSerif));
    // Puts the name in the edit field as written, even if the system has no such font to select.
    m_fontNameBox->setEditText(kMsSansSerif);
    // Position 0 puts it left of the size box. The cast relies on the bar having a box layout;
    // with another kind it would give null.
    qobject_cast<QBoxLayout*>(m_formatBar->layout())->insertWidget(0, m_fontNameBox);
    // First among the bar's children, as it would have been made first: the tab order follows them.
    m_fontNameBox->lower();
    // Connected only after the starting font is set, so making the box does not run
    // applyFontName() on the text.
    connect(m_fontNameBox, &QFontComboBox::currentFontChanged, this, [this] { guarded([&] { applyFontName(); }); });
    // The earlier run skipped this box while it was null; running it again gives the box its
    // object name and its accessible name.
    nameControls();
    return m_fontNameBox;
}

void MainWindow::buildTextPane() {
    m_textPane = new QWidget(m_paneSplitter);
    auto* layout = new QVBoxLayout(m_textPane);
    zeroMargins(layout);

    m_formatBar = new QWidget(m_textPane);
    auto* bar = new QHBoxLayout(m_formatBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    // The font name box (first in the bar) is made when the bar first shows; see fontNameBox().
    m_sizeBox = new QComboBox(m_formatBar);
    // Allows sizes that are not in the list; connectCommands() reacts to the edited text, not to
    // the chosen entry.
    m_sizeBox->setEditable(true);
    bar->addWidget(m_sizeBox);
    // Nothing to add for bold: styleButton() starts from a bold font, so the other three captions
    // are bold as well.
    m_boldButton = styleButton(m_formatBar, QStringLiteral("B"), [](QFont&) {});
    m_italicButton = styleButton(m_formatBar, QStringLiteral(" I "), [](QFont& font) { font.setItalic(true); });
    m_underlineButton = styleButton(m_formatBar, QStringLiteral("U"), [](QFont& font) { font.setUnderline(true); });
    m_strikeOutButton = styleButton(m_formatBar, QStringLiteral("abc"), [](QFont& font) { font.setStrikeOut(true); });
    for (QToolButton* button : {m_boldButton, m_italicButton, m_underlineButton, m_strikeOutButton})
        bar->addWidget(button);
    m_colourBox = new QComboBox(m_formatBar);
    // The size and colour boxes are filled when the window binds the bar's events.
    bar->addWidget(m_colourBox);
    bar->addStretch(1);
    layout->addWidget(m_formatBar);
    m_formatBar->hide();

    // The editor covers the plain memo, which lies in the same cell beneath it.
    m_textCell = new QWidget(m_textPane);
    auto* grid = new QGridLayout(m_textCell);
    grid->setContentsMargins(0, 0, 0, 0);
    m_hiddenMemo = new QPlainTextEdit(m_textCell);
    m_hiddenMemo->setFont(pixelFont(kMsSansSerif, 24, false));
    m_hiddenMemo->setTabChangesFocus(false);
    m_hiddenMemo->setToolTip(QStringLiteral("Right Click for Options"));
    m_hiddenMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both editors go into cell 0, 0 and so have the same place and size. The one made later lies
    // on top, and raise() below makes sure of it.
    grid->addWidget(m_hiddenMemo, 0, 0);
    m_textEdit = new QTextEdit(m_textCell);
    m_textEdit->setFont(pixelFont(kMsSansSerif, 11, true));
    m_textEdit->setAcceptRichText(true);
    m_textEdit->setReadOnly(true);
    // Has to follow setReadOnly(), which replaces the interaction flags with its own set. These
    // add selection by keyboard and clickable links; after any later setReadOnly() call they must
    // be set again.
    m_textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                        Qt::LinksAccessibleByMouse);
    FieldColours::apply(m_textEdit, FieldColours::readOnly());
    m_textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_textEdit, 0, 0);
    m_textEdit->raise();
    setTabOrder(m_hiddenMemo, m_textEdit);
    layout->addWidget(m_textCell, 1);
}

void MainWindow::buildImagePane() {
    m_imagePane = new QWidget(m_paneSplitter);
    // The header takes 41 of these 60, leaving 19 for the scroll area. At the docked height of 94
    // it gets 53.
    m_imagePane->setMinimumHeight(60);
    auto* layout = new QVBoxLayout(m_imagePane);
    zeroMargins(layout);
    m_imagesHeader = titleRow(m_imagePane, QStringLiteral("Images"), &m_imagesLabel);
    layout->addWidget(m_imagesHeader);

    m_pictureScroller = new QScrollArea(m_imagePane);
    // The label keeps its own size instead of being stretched to the view, so a picture larger
    // than the pane gets scroll bars. showPicture() relies on this when it calls adjustSize().
    m_pictureScroller->setWidgetResizable(false);
    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_picture = new QLabel;
    m_picture->setToolTip(QStringLiteral("Double Click to add Image File"));
    // With no picture the label would shrink to almost nothing; adjustSize() respects this
    // minimum, so there is still a spot for the tooltip and the double click.
    m_picture->setMinimumSize(32, 32);
    m_picture->adjustSize();
    m_pictureScroller->setWidget(m_picture);
    layout->addWidget(m_pictureScroller, 1);
}

// Stands beside the item view under the same central widget and uses nothing from it.
void MainWindow::buildAdminView() {
    m_adminView = new QWidget(centralWidget());
    m_adminView->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_adminView);
    zeroMargins(layout);

    m_cautionHeader = new QWidget(m_adminView);
    // After the margins of 6 at top and bottom, 100 remain for the title and the caution text.
    m_cautionHeader->setFixedHeight(112);
    auto* header = new QVBoxLayout(m_cautionHeader);
    header->setContentsMargins(8, 6, 8, 6);
    m_cautionTitle = redLabel(m_cautionHeader, QStringLiteral("********** CAUTION **********"), 32, Qt::AlignCenter);
    header->addWidget(m_cautionTitle);
    m_cautionText =
        redLabel(m_cautionHeader, QStringLiteral("CAUTION - CHANGES MADE HERE SHOULD BE DONE BY AN ADMINISTRATOR! "),
                 24, Qt::AlignCenter);
    // Without wrapping, the long sentence on one line would set a large minimum width for the
    // whole view.
    m_cautionText->setWordWrap(true);
    header->addWidget(m_cautionText, 1);
    layout->addWidget(m_cautionHeader);

    m_adminMemo = new QPlainTextEdit(m_adminView);
    m_adminMemo->setReadOnly(true);
    // Long lines stay on one line, so the line breaks seen are those of the text itself; the
    // horizontal scroll bar reaches the rest.
    m_adminMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_adminMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_adminMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FieldColours::apply(m_adminMemo, FieldColours::readOnly());
    layout->addWidget(m_adminMemo, 1);
}
