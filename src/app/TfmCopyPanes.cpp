// The item view (both lists and the right pane) and the admin view.

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/Pictures.h"
#include "app/RowDelegates.h"
#include "app/TfmCopy.h"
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

// The family is only a request: where it is not installed, Qt's font matching picks a substitute
// at the same pixel size.
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed 41-pixel header
// rows whatever the screen's DPI.
QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The parent owns the widget. It has no place of its own until a layout or splitter takes it.
QWidget* panel(QWidget* parent, const QString& name) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// A header row: 41 high.
QWidget* headerRow(QWidget* parent, const QString& name) {
    QWidget* row = panel(parent, name);
    row->setFixedHeight(41);
    return row;
}

// Copies the label's palette and changes a single role, so the other colours stay. setColor
// without a colour group covers all groups, so the text is red when disabled too.
QLabel* redLabel(QWidget* parent, const QString& name, const QString& text, int pixels, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(pixelFont(kMsSansSerif, pixels, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

// A new layout takes its margins and spacing from the style; both are cleared so that neighbouring
// panes touch.
void zeroMargins(QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// The style argument is a plain function pointer, so only lambdas without captures fit. The caller
// still has to put the button into a layout.
QToolButton* styleButton(QWidget* parent, const QString& name, const QString& caption, void (*style)(QFont&)) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    // The padding serves the look only: " I " is announced as "I".
    button->setAccessibleName(caption.trimmed());
    QFont font = pixelFont(QStringLiteral("Times New Roman"), 16, true);
    // Must run before setFont, which takes a copy; a later change to this font would not reach the
    // button.
    style(font);
    button->setFont(font);
    button->setFixedSize(28, 28);
    return button;
}

} // namespace

// Needs the central widget to be in place. Splitter1 is made before the two build calls because
// they create Panel2 and Panel4 as its children, and only afterwards are the columns put in order.
void TfmCopy::buildItemView() {
    Panel3 = panel(centralWidget(), QStringLiteral("Panel3"));
    // A plain child widget lets what is beneath show through; Panel7 has the same parent, so each
    // of the two paints its own background.
    Panel3->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(Panel3);
    zeroMargins(layout);

    Splitter1 = new QSplitter(Qt::Horizontal, Panel3);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Dragging the handle stops at a pane's minimum size instead of folding the pane away.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(5);
    layout->addWidget(Splitter1);

    buildLeftColumn();
    buildRightPane();
    // addWidget moves a widget that is already in the splitter to the end, so these two calls fix
    // the indexes used below: 0 is Panel2, 1 is Panel4.
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(Panel4);
    // Extra width goes to the right pane; the left column keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({256, 634});
}

// Builds Panel2 inside Splitter1, which must exist by now. Each half is a header row above a list,
// and Splitter2 divides the height between the halves.
void TfmCopy::buildLeftColumn() {
    Panel2 = panel(Splitter1, QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(Panel2);
    zeroMargins(layout);

    Splitter2 = new QSplitter(Qt::Vertical, Panel2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setHandleWidth(5);
    layout->addWidget(Splitter2);

    const QFont listFont = pixelFont(kMsSansSerif, 24, true);
    // Holds what the two lists share. The row delegates differ, so each list gets its own after
    // this call.
    auto makeList = [&](QWidget* parent, const QString& name) {
        auto* list = new ListBox(parent);
        list->setObjectName(name);
        list->setFont(listFont);
        setFieldColour(list, inactiveCaptionColour());
        // Fetched after setFieldColour, and only the Text role is changed, so the other roles stay
        // as that call left them.
        QPalette palette = list->palette();
        palette.setColor(QPalette::Text, Qt::black);
        list->setPalette(palette);
        list->setToolTip(QStringLiteral("Right Click for Options"));
        // With this policy a right click only emits customContextMenuRequested; no menu opens
        // unless a slot is connected to that signal.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setFrameShape(QFrame::StyledPanel);
        return list;
    };

    Panel12 = panel(Splitter2, QStringLiteral("Panel12"));
    auto* top = new QVBoxLayout(Panel12);
    zeroMargins(top);
    Panel9 = headerRow(Panel12, QStringLiteral("Panel9"));
    Label4 = redLabel(Panel9, QStringLiteral("Label4"), QStringLiteral("Shortcuts"), 24, Qt::AlignCenter);
    (new QHBoxLayout(Panel9))->addWidget(Label4);
    // The layout made in the line above has no variable, but its constructor installed it on
    // Panel9, so it is reached from there. Its default margins would take height from the 41-pixel
    // row.
    Panel9->layout()->setContentsMargins(0, 0, 0, 0);
    top->addWidget(Panel9);
    Shortcut = makeList(Panel12, QStringLiteral("Shortcut"));
    // setItemDelegate does not take ownership of the delegate.
    Shortcut->setItemDelegate(new FixedRowDelegate(Shortcut));
    // The view measures one row and uses that size for the rest, which holds only while the
    // delegate gives every row the same size.
    Shortcut->setUniformItemSizes(true);
    top->addWidget(Shortcut, 1);

    Panel13 = panel(Splitter2, QStringLiteral("Panel13"));
    auto* bottom = new QVBoxLayout(Panel13);
    zeroMargins(bottom);
    Panel10 = headerRow(Panel13, QStringLiteral("Panel10"));
    Label5 = redLabel(Panel10, QStringLiteral("Label5"), QStringLiteral("Reminders"), 24, Qt::AlignCenter);
    (new QHBoxLayout(Panel10))->addWidget(Label5);
    Panel10->layout()->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(Panel10);
    Reminder = makeList(Panel13, QStringLiteral("Reminder"));
    Reminder->setItemDelegate(new ReminderRowDelegate(this));
    Reminder->setUniformItemSizes(true); // every row is 29 high (ReminderMeasureItem)
    bottom->addWidget(Reminder, 1);

    Splitter2->addWidget(Panel12);
    Splitter2->addWidget(Panel13);
    Splitter2->setStretchFactor(0, 0);
    // The lower half takes extra height: a window 100 pixels taller gives all 100 to the
    // reminders, and the shortcuts keep theirs.
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({280, 240});
}

// Stacks the mode header, three optional rows and the text and image splitter. A hidden row takes
// no room in the layout, so the splitter moves up when the name, date or recurrence row is out of
// use.
void TfmCopy::buildRightPane() {
    Panel4 = panel(Splitter1, QStringLiteral("Panel4"));
    auto* layout = new QVBoxLayout(Panel4);
    zeroMargins(layout);

    Panel5 = headerRow(Panel4, QStringLiteral("Panel5"));
    Label1 = redLabel(Panel5, QStringLiteral("Label1"), QStringLiteral("Read Only Mode"), 24, Qt::AlignCenter);
    (new QHBoxLayout(Panel5))->addWidget(Label1);
    Panel5->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel5);

    Panel6 = headerRow(Panel4, QStringLiteral("Panel6"));
    auto* nameRow = new QHBoxLayout(Panel6);
    // The 3-pixel margins above and below leave 35 of the row's 41 pixels for the 24-pixel text.
    nameRow->setContentsMargins(6, 3, 6, 3);
    Label2 = redLabel(Panel6, QStringLiteral("Label2"), QStringLiteral("Shortcut Name:  "), 24,
                      Qt::AlignLeft | Qt::AlignVCenter);
    nameRow->addWidget(Label2);
    ShortcutName = new QLineEdit(Panel6);
    ShortcutName->setObjectName(QStringLiteral("ShortcutName"));
    ShortcutName->setFont(pixelFont(kMsSansSerif, 24, true));
    // Starts locked and in the inactive colour, in step with the "Read Only Mode" caption;
    // unlocking it means changing both.
    ShortcutName->setReadOnly(true);
    setFieldColour(ShortcutName, inactiveCaptionColour());
    ShortcutName->setToolTip(QStringLiteral("Enter the Shortcut Name you would like to see in the Left column."));
    nameRow->addWidget(ShortcutName, 1);
    layout->addWidget(Panel6);
    // An explicit hide survives the showing of the parents, so the row stays away until it is
    // shown by its own call.
    Panel6->hide();

    Panel8 = headerRow(Panel4, QStringLiteral("Panel8"));
    auto* dueRow = new QHBoxLayout(Panel8);
    dueRow->setContentsMargins(6, 3, 6, 3);
    Label3 = redLabel(Panel8, QStringLiteral("Label3"), QStringLiteral("Expiration Date/Time:"), 24,
                      Qt::AlignLeft | Qt::AlignVCenter);
    dueRow->addWidget(Label3);
    const QFont pickerFont = pixelFont(kMsSansSerif, 19, true);
    Expire = new DateTimePicker(DateTimePicker::Kind::Date, Panel8);
    Expire->setObjectName(QStringLiteral("Expire"));
    Expire->setFont(pickerFont);
    dueRow->addSpacing(8);
    dueRow->addWidget(Expire);
    ExpTime = new DateTimePicker(DateTimePicker::Kind::Time, Panel8);
    ExpTime->setObjectName(QStringLiteral("ExpTime"));
    ExpTime->setFont(pickerFont);
    dueRow->addSpacing(8);
    dueRow->addWidget(ExpTime);
    // The stretch takes the spare width, which keeps the label and both fields together at the
    // left.
    dueRow->addStretch(1);
    layout->addWidget(Panel8);
    Panel8->hide();

    Panel11 = headerRow(Panel4, QStringLiteral("Panel11"));
    auto* recurRow = new QHBoxLayout(Panel11);
    recurRow->setContentsMargins(6, 3, 6, 3);
    recurRow->setSpacing(16);
    Label7 =
        redLabel(Panel11, QStringLiteral("Label7"), QStringLiteral("Recurrence"), 24, Qt::AlignLeft | Qt::AlignVCenter);
    recurRow->addWidget(Label7);
    // Adds each box to the row as it is made, so the calls must come after the label and before
    // the closing stretch. The boxes are in no exclusive group: Qt lets several be ticked at once,
    // and any rule between them has to come from their handlers.
    auto makeCheck = [&](const QString& name, const QString& caption) {
        auto* box = new QCheckBox(caption, Panel11);
        box->setObjectName(name);
        box->setFont(pickerFont);
        recurRow->addWidget(box);
        return box;
    };
    DailyCheck = makeCheck(QStringLiteral("DailyCheck"), QStringLiteral("Daily/Weekly"));
    MonthlyCheck = makeCheck(QStringLiteral("MonthlyCheck"), QStringLiteral("Monthly"));
    YearlyCheck = makeCheck(QStringLiteral("YearlyCheck"), QStringLiteral("Yearly"));
    recurRow->addStretch(1);
    layout->addWidget(Panel11);
    Panel11->hide();

    Splitter3 = new QSplitter(Qt::Vertical, Panel4);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setChildrenCollapsible(false);
    Splitter3->setHandleWidth(5);
    layout->addWidget(Splitter3, 1);
    // Both calls create their panel as a child of Splitter3, so the splitter has to be made first.
    buildTextPane();
    buildImagePane();
    Splitter3->addWidget(Panel14);
    Splitter3->addWidget(Panel15);
    // The other way round from Splitter2: the upper pane, the text, takes the extra height and the
    // images keep theirs.
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    Splitter3->setSizes({420, 94});

    // Hidden helpers of the pane: the sorting list and the two due marks.
    ListBox1 = new QListWidget(Panel4);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // A new item goes to its sorted place, so row numbers noted before an insertion may no longer
    // fit.
    ListBox1->setSortingEnabled(true);
    // It is in no layout, so if shown it would lie over the top left corner of the pane. The same
    // goes for the two labels below, which merely hold their pixmaps.
    ListBox1->hide();
    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Pictures::dueMark());
    Image1->hide();
    Image2 = new QLabel(Panel4);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(Pictures::notDueMark());
    Image2->hide();
}

// Makes the box on the first call and returns the same one afterwards. buildTextPane must have
// run, since the box goes into Panel18 and its layout. Until the first call JvFontComboBox1 is
// null, so code that needs the box should come through here.
QFontComboBox* TfmCopy::fontNameBox() {
    if (JvFontComboBox1 != nullptr)
        return JvFontComboBox1;
    JvFontComboBox1 = new QFontComboBox(Panel18);
    JvFontComboBox1->setObjectName(QStringLiteral("JvFontComboBox1"));
    JvFontComboBox1->setAccessibleName(QStringLiteral("Font"));
    JvFontComboBox1->setCurrentFont(QFont(kMsSansSerif));
    // Shows the name in the edit field even if the list has no such family.
    JvFontComboBox1->setEditText(kMsSansSerif);
    // The cast relies on Panel18 having a box layout; with a grid it would give null. Index 0 puts
    // the font box to the left of the size box.
    qobject_cast<QBoxLayout*>(Panel18->layout())->insertWidget(0, JvFontComboBox1);
    // First among the bar's children, as it would have been made first: the tab order follows them.
    JvFontComboBox1->lower();
    // Connected after the starting font is set, so that making the box does not change the font of
    // the text being edited.
    connect(JvFontComboBox1, &QFontComboBox::currentFontChanged, this,
            [this] { guarded([&] { JvFontComboBox1Change(JvFontComboBox1); }); });
    return JvFontComboBox1;
}

// Puts the format bar above a cell that holds both text widgets. The bar starts hidden and without
// its font box.
void TfmCopy::buildTextPane() {
    Panel14 = panel(Splitter3, QStringLiteral("Panel14"));
    auto* layout = new QVBoxLayout(Panel14);
    zeroMargins(layout);

    Panel18 = panel(Panel14, QStringLiteral("Panel18"));
    auto* bar = new QHBoxLayout(Panel18);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    // The font name box (first in the bar) is made when the bar first shows; see fontNameBox().
    ComboBox1 = new QComboBox(Panel18);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The text need not be one of the listed sizes; ComboBox1Change passes on currentText as
    // typed.
    ComboBox1->setEditable(true);
    bar->addWidget(ComboBox1);
    // Nothing to add here: styleButton's font is already bold, and the other three buttons build
    // on it.
    BitBtn1 = styleButton(Panel18, QStringLiteral("BitBtn1"), QStringLiteral("B"), [](QFont&) {});
    BitBtn2 = styleButton(Panel18, QStringLiteral("BitBtn2"), QStringLiteral(" I "),
                          [](QFont& font) { font.setItalic(true); });
    BitBtn3 = styleButton(Panel18, QStringLiteral("BitBtn3"), QStringLiteral("U"),
                          [](QFont& font) { font.setUnderline(true); });
    BitBtn4 = styleButton(Panel18, QStringLiteral("BitBtn4"), QStringLiteral("abc"),
                          [](QFont& font) { font.setStrikeOut(true); });
    for (QToolButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        bar->addWidget(button);
    ColorBox1 = new QComboBox(Panel18);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    // The size and colour boxes are filled when the window binds the bar's events.
    bar->addWidget(ColorBox1);
    bar->addStretch(1);
    layout->addWidget(Panel18);
    Panel18->hide();

    // The editor covers the plain memo, which lies in the same cell beneath it.
    auto* cell = panel(Panel14, QStringLiteral("TextCell"));
    auto* grid = new QGridLayout(cell);
    grid->setContentsMargins(0, 0, 0, 0);
    CopyText2 = new QPlainTextEdit(cell);
    CopyText2->setObjectName(QStringLiteral("CopyText2"));
    CopyText2->setFont(pixelFont(kMsSansSerif, 24, false));
    // Tab types a tab character here instead of moving to the next field.
    CopyText2->setTabChangesFocus(false);
    CopyText2->setToolTip(QStringLiteral("Right Click for Options"));
    CopyText2->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(CopyText2, 0, 0);
    CopyText = new QTextEdit(cell);
    CopyText->setObjectName(QStringLiteral("CopyText"));
    CopyText->setFont(pixelFont(kMsSansSerif, 11, true));
    CopyText->setAcceptRichText(true);
    CopyText->setReadOnly(true);
    // Must follow setReadOnly, which replaces the interaction flags with its own set and would
    // drop keyboard selection and links. A later setReadOnly call does the same again.
    CopyText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                      Qt::LinksAccessibleByMouse);
    setFieldColour(CopyText, inactiveCaptionColour());
    CopyText->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(CopyText, 0, 0);
    // Both widgets fill grid cell 0, 0, so the stacking order alone decides which one is seen and
    // gets the mouse.
    CopyText->raise();
    setTabOrder(CopyText2, CopyText);
    layout->addWidget(cell, 1);
}

void TfmCopy::buildImagePane() {
    Panel15 = panel(Splitter3, QStringLiteral("Panel15"));
    // Of these 60 pixels the header takes 41, leaving 19 for the pictures; at the starting height
    // of 94 there are 53.
    Panel15->setMinimumHeight(60);
    auto* layout = new QVBoxLayout(Panel15);
    zeroMargins(layout);
    Panel16 = headerRow(Panel15, QStringLiteral("Panel16"));
    Label6 = redLabel(Panel16, QStringLiteral("Label6"), QStringLiteral("Images"), 24, Qt::AlignCenter);
    (new QHBoxLayout(Panel16))->addWidget(Label6);
    Panel16->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel16);

    ScrollBox1 = new QScrollArea(Panel15);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The label keeps its own size and the area scrolls when it is larger. The area will not
    // resize it, so whoever sets a new picture must also adjust the label's size.
    ScrollBox1->setWidgetResizable(false);
    // Made without a parent because setWidget below takes ownership.
    Image4 = new QLabel;
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setToolTip(QStringLiteral("Double Click to add Image File"));
    // Without a minimum an empty label would shrink to almost nothing and leave no target for the
    // double click.
    Image4->setMinimumSize(32, 32);
    Image4->adjustSize();
    ScrollBox1->setWidget(Image4);
    layout->addWidget(ScrollBox1, 1);
}

// Builds Panel7 as a sibling of Panel3. Which of the two is seen is not decided here.
void TfmCopy::buildAdminView() {
    Panel7 = panel(centralWidget(), QStringLiteral("Panel7"));
    Panel7->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(Panel7);
    zeroMargins(layout);

    Panel17 = panel(Panel7, QStringLiteral("Panel17"));
    // The margins of 6 above and below leave 100 pixels for both captions; Label8 has the stretch
    // and gets what Label9 does not need.
    Panel17->setFixedHeight(112);
    auto* header = new QVBoxLayout(Panel17);
    header->setContentsMargins(8, 6, 8, 6);
    Label9 = redLabel(Panel17, QStringLiteral("Label9"), QStringLiteral("********** CAUTION **********"), 32,
                      Qt::AlignCenter);
    header->addWidget(Label9);
    Label8 = redLabel(Panel17, QStringLiteral("Label8"),
                      QStringLiteral("CAUTION - CHANGES MADE HERE SHOULD BE DONE BY AN ADMINISTRATOR! "), 24,
                      Qt::AlignCenter);
    // Unwrapped, this long line would set a large minimum width for the whole panel.
    Label8->setWordWrap(true);
    header->addWidget(Label8, 1);
    layout->addWidget(Panel17);

    Memo1 = new QPlainTextEdit(Panel7);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // One line of text stays one row on screen, and long lines are reached with the horizontal
    // scroll bar.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFieldColour(Memo1, inactiveCaptionColour());
    layout->addWidget(Memo1, 1);
}
