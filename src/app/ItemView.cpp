/*
 * Builds the pane that shows one item and carries values between its widgets and the item editor's
 * plain structures. The constructor makes the rows, the splitter and the connections; after that
 * showFields fills the fields, applyLook shows, hides or unlocks them, and inputs reads them back.
 * These calls share the latest recurrence dialog, from which inputs takes the weekdays, and the
 * pane layout last applied, which keeps applyLook from undoing a splitter position. Typing, Enter
 * and clicks leave as signals or go to the recurrence handler, while a change made by program does
 * not count as a click.
 */
#include "app/ItemView.h"

#include "app/DateTimePicker.h"
#include "app/FieldColours.h"
#include "app/ImagePane.h"
#include "app/PaneParts.h"
#include "app/Pictures.h"
#include "app/RecurrenceDialog.h"
#include "app/TextPane.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using namespace PaneParts;

} // namespace

// The order matters: buildRows must come before the connections, which use the name field and the
// boxes it creates, and nameControls runs last because it needs the finished widgets.
ItemView::ItemView(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    zeroMargins(layout);
    m_modeRow = titleRow(this, QStringLiteral("Read Only Mode"), &m_modeLabel);
    layout->addWidget(m_modeRow);

    m_dueLine = new QLabel(this);
    m_dueLine->setFont(pixelFont(DesignFamily, 19, true));
    m_dueLine->setContentsMargins(6, 2, 6, 4);
    m_dueLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long recurrence wraps onto a second line rather than being cut.
    m_dueLine->setWordWrap(true);
    layout->addWidget(m_dueLine);
    m_dueLine->hide();

    buildRows();
    layout->addWidget(m_nameRow);
    layout->addWidget(m_dueRow);
    layout->addWidget(m_recurrenceRow);

    m_paneSplitter = splitter(Qt::Vertical, this);
    layout->addWidget(m_paneSplitter, 1);
    m_textPane = new TextPane(m_paneSplitter);
    m_imagePane = new ImagePane(m_paneSplitter);
    m_paneSplitter->addWidget(m_textPane);
    m_paneSplitter->addWidget(m_imagePane);
    // Index 0 is the text pane and index 1 the image pane, in the order of the addWidget calls.
    // Height gained by the window goes to the text, while the image pane keeps its own.
    m_paneSplitter->setStretchFactor(0, 1);
    m_paneSplitter->setStretchFactor(1, 0);
    m_paneSplitter->setSizes({420, 94});

    // Hidden helpers of the pane: the sorting list and the two due marks.
    m_sortingList = new QListWidget(this);
    m_sortingList->setSortingEnabled(true);
    m_sortingList->hide();
    m_dueMark = new QLabel(this);
    m_dueMark->setPixmap(Pictures::dueMark());
    m_dueMark->hide();
    m_notDueMark = new QLabel(this);
    m_notDueMark->setPixmap(Pictures::notDueMark());
    m_notDueMark->hide();

    connect(m_nameField, &QLineEdit::returnPressed, this, &ItemView::nameEntered);
    // Undo follows the typing in the name field and the editor.
    connect(m_nameField, &QLineEdit::textChanged, this, [this] { Q_EMIT undoAvailable(undoTargetFocused()); });
    // The focus decides here because a line edit's textChanged also fires when showFields or
    // setName fills it: with the focus in neither place, such a change reports false.
    connect(m_textPane, &TextPane::memoChanged, this, [this] { Q_EMIT undoAvailable(undoTargetFocused()); });
    // The editor the user types into: Undo is there when it has something to undo.
    connect(m_textPane, &TextPane::textChanged, this,
            [this] { Q_EMIT undoAvailable(undoTargetFocused() && m_textPane->undoAvailable()); });
    using Box = RecurrenceChoice::Box;
    // The signal is clicked, not toggled: setChecked emits only the latter, so setRecurrenceBoxes
    // can write the boxes back from inside the handler without calling it again.
    for (const auto& [box, which] : {std::pair{m_dailyBox, Box::Daily}, std::pair{m_monthlyBox, Box::Monthly},
                                     std::pair{m_yearlyBox, Box::Yearly}})
        onSignal(this, box, &QCheckBox::clicked, [this, which = which] { recurrenceBoxClicked(which); });
    // A QLabel has no signal for the pointer entering it, so eventFilter watches for that.
    m_modeLabel->installEventFilter(this);
    connect(m_imagePane, &ImagePane::headerEntered, this, &ItemView::showModeHint);
    nameControls();
}

ItemView::~ItemView() = default;

// Creates the three rows hidden; the constructor puts them into the layout and applyLook decides
// later which of them show.
void ItemView::buildRows() {
    m_nameRow = headerRow(this);
    auto* nameRow = new QHBoxLayout(m_nameRow);
    nameRow->setContentsMargins(6, 3, 6, 3);
    m_nameLabel = redLabel(m_nameRow, QStringLiteral("Shortcut Name:  "), 24, Qt::AlignLeft | Qt::AlignVCenter);
    // The field gives way, never the caption.
    m_nameLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    nameRow->addWidget(m_nameLabel);
    m_nameField = new QLineEdit(m_nameRow);
    m_nameField->setFont(pixelFont(DesignFamily, 24, true));
    // Starts locked, with the colours to match, until applyLook passes the look's nameEditable to
    // setEditable.
    m_nameField->setReadOnly(true);
    FieldColours::apply(m_nameField, FieldColours::readOnly());
    m_nameField->setToolTip(QStringLiteral("Enter the Shortcut Name you would like to see in the Left column."));
    nameRow->addWidget(m_nameField, 1);
    m_nameRow->hide();

    // The due and recurrence rows: caption and fields on one line where they fit, else the fields
    // on a line below the caption, so the caption is never cut.
    m_dueRow = wrappingRow(this);
    m_dueLabel = redLabel(m_dueRow, QStringLiteral("Expiration Date/Time:"), 24, Qt::AlignLeft | Qt::AlignVCenter);
    m_dueRow->layout()->addWidget(m_dueLabel);
    const QFont pickerFont = pixelFont(DesignFamily, 19, true);
    // Both pickers sit in one widget, so the wrapping row has just two items, caption and fields,
    // and date and time stay side by side when the fields move below.
    auto* pickers = new QWidget(m_dueRow);
    auto* pickerLine = new QHBoxLayout(pickers);
    pickerLine->setContentsMargins(0, 0, 0, 0);
    pickerLine->setSpacing(8);
    m_dueDate = new DateTimePicker(DateTimePicker::Kind::Date, pickers);
    m_dueDate->setFont(pickerFont);
    pickerLine->addWidget(m_dueDate);
    m_dueTime = new DateTimePicker(DateTimePicker::Kind::Time, pickers);
    m_dueTime->setFont(pickerFont);
    pickerLine->addWidget(m_dueTime);
    m_dueRow->layout()->addWidget(pickers);
    m_dueRow->hide();

    m_recurrenceRow = wrappingRow(this);
    m_recurrenceLabel = redLabel(m_recurrenceRow, QStringLiteral("Recurrence"), 24, Qt::AlignLeft | Qt::AlignVCenter);
    m_recurrenceRow->layout()->addWidget(m_recurrenceLabel);
    auto* boxes = new QWidget(m_recurrenceRow);
    auto* boxLine = new QHBoxLayout(boxes);
    boxLine->setContentsMargins(0, 0, 0, 0);
    boxLine->setSpacing(16);
    // Each call appends to the same line, so the order of the calls below is the order on screen,
    // left to right.
    auto makeCheck = [&](const QString& caption) {
        auto* box = new QCheckBox(caption, boxes);
        box->setFont(pickerFont);
        box->setAccessibleName(caption);
        boxLine->addWidget(box);
        return box;
    };
    m_dailyBox = makeCheck(QStringLiteral("Daily/Weekly"));
    m_monthlyBox = makeCheck(QStringLiteral("Monthly"));
    m_yearlyBox = makeCheck(QStringLiteral("Yearly"));
    m_recurrenceRow->layout()->addWidget(boxes);
    m_recurrenceRow->hide();
}

// The tables take the pointers as they are at the time of the call and ask the pickers for their
// inner parts, so a widget made later than this would go in as null.
void ItemView::nameControls() {
    applyNames({
        {this, "Panel4"},
        {m_modeRow, "Panel5"},
        {m_modeLabel, "Label1"},
        {m_dueLine, "DueLine"},
        {m_nameRow, "Panel6"},
        {m_nameLabel, "Label2"},
        {m_nameField, "ShortcutName"},
        {m_dueRow, "Panel8"},
        {m_dueLabel, "Label3"},
        {m_dueDate, "Expire"},
        {m_dueTime, "ExpTime"},
        {m_recurrenceRow, "Panel11"},
        {m_recurrenceLabel, "Label7"},
        {m_dailyBox, "DailyCheck"},
        {m_monthlyBox, "MonthlyCheck"},
        {m_yearlyBox, "YearlyCheck"},
        {m_paneSplitter, "Splitter3"},
        {m_sortingList, "ListBox1"},
        {m_dueMark, "Image1"},
        {m_notDueMark, "Image2"},
    });
    // A picker's inner editor and check box get the picker's own spoken name, so the field is
    // announced alike whichever part has the focus.
    applySpokenNames({
        {m_nameField, "Name"},
        {m_dueDate, "Expiration Date"},
        {m_dueDate->editor(), "Expiration Date"},
        {m_dueDate->checkBox(), "Expiration Date"},
        {m_dueTime, "Expiration Time"},
        {m_dueTime->editor(), "Expiration Time"},
        {m_dueTime->checkBox(), "Expiration Time"},
    });
    // The labels are announced by the text they start with.
    for (QLabel* label : {m_modeLabel, m_nameLabel, m_dueLabel, m_recurrenceLabel})
        label->setAccessibleName(label->text().trimmed());
}

ItemEditor::Inputs ItemView::inputs() const {
    ItemEditor::Inputs in;
    in.name = m_nameField->text();
    in.text = m_textPane->text();
    in.dateChecked = m_dueDate->isChecked();
    in.date = m_dueDate->date();
    in.timeChecked = m_dueTime->isChecked();
    in.time = m_dueTime->time();
    in.boxes = {m_dailyBox->isChecked(), m_monthlyBox->isChecked(), m_yearlyBox->isChecked()};
    // A dialog may still exist after the daily box was cleared, and a daily item just shown may
    // have none. In both cases the weekdays stay as a fresh Inputs has them.
    if (in.boxes.daily && m_recurrenceDialog)
        in.weekdays = m_recurrenceDialog->weekdaysChecked();
    return in;
}

// Each optional that is unset leaves its field as it stands, so a command can change one field
// alone; a name that is set but empty clears the name.
void ItemView::showFields(const ItemEditor::Show& show) {
    if (show.name)
        m_nameField->setText(*show.name);
    if (show.text)
        m_textPane->setText(*show.text);
    // Setting a picker's value checks it; its check box is set after.
    if (show.date)
        m_dueDate->setDate(*show.date);
    if (show.time)
        m_dueTime->setTime(*show.time);
    // With a date given and dateChecked false, the picker ends up holding the date with its box
    // clear; in the reverse order setDate would tick it again.
    if (show.dateChecked)
        m_dueDate->setChecked(*show.dateChecked);
    if (show.timeChecked)
        m_dueTime->setChecked(*show.timeChecked);
    if (show.boxes)
        // Set by program, these run no handler: no pattern dialog opens.
        setRecurrenceBoxes({show.boxes->daily, show.boxes->monthly, show.boxes->yearly});
    // From here on inputs reports no weekdays from the dialog of an earlier item.
    if (show.forgetWeekdays)
        m_recurrenceDialog.reset();
    // The pane is cleared first because loadPicture leaves the old picture in place when it
    // throws, and the previous item's image would then stand beside the new item. An empty path
    // just clears.
    if (show.picture) {
        m_imagePane->showPicture({});
        if (!show.picture->isEmpty())
            m_imagePane->loadPicture(*show.picture);
    }
}

void ItemView::applyLook(const ItemEditor::Look& look, bool editMode, const std::optional<QString>& dueLine) {
    m_modeRow->show();
    m_modeLabel->setText(look.modeLabel);
    m_nameLabel->setText(look.nameLabel);
    // What a screen reader announces follows the texts on screen.
    m_modeLabel->setAccessibleName(look.modeLabel);
    m_nameLabel->setAccessibleName(look.nameLabel.trimmed());
    // The field is described by its caption without the colon: "Shortcut Name:  " is trimmed to
    // "Shortcut Name:" and then cut to "Shortcut Name".
    QString nameFieldFor = look.nameLabel.trimmed();
    if (nameFieldFor.endsWith(u':'))
        nameFieldFor.chop(1);
    m_nameField->setAccessibleDescription(nameFieldFor);
    m_nameRow->setVisible(look.nameRow);
    if (dueLine)
        m_dueLine->setText(*dueLine);
    // Whether a value is present decides, not its text: an empty string still shows the line, and
    // no value hides it with its old text left inside.
    m_dueLine->setVisible(dueLine.has_value());
    m_dueRow->setVisible(look.dueRows);
    m_recurrenceRow->setVisible(look.dueRows);
    m_textPane->setFormattingBarShown(look.formattingBar);
    m_textPane->setEditable(look.editorEditable);
    m_textPane->editor()->setPlaceholderText(look.placeholder);
    m_textPane->setEditMode(editMode);
    setEditable(m_nameField, look.nameEditable);
    // Laying out again would put the image pane back to 94, so an unchanged kind keeps a height
    // the user dragged. The flag starts true because the constructor's sizes already serve as the
    // first layout.
    if (look.pane != m_pane || !m_paneLaidOut)
        layOutPanes(look.pane);
}

void ItemView::layOutPanes(ItemEditor::Pane pane) {
    m_pane = pane;
    m_paneLaidOut = true;
    switch (pane) {
    case ItemEditor::Pane::TextWithImageBelow:
        // The image pane at the bottom, 94 high, below a visible text pane.
        m_paneSplitter->show();
        m_textPane->show();
        m_imagePane->show();
        // Set after both panes are shown, since a splitter gives a hidden child no height.
        setTrailingSize(m_paneSplitter, 94);
        break;
    case ItemEditor::Pane::TextOnly:
        m_textPane->show();
        m_imagePane->hide();
        break;
    case ItemEditor::Pane::ImageFills:
        // With the text pane hidden, the image pane takes the whole splitter below the name row.
        m_textPane->hide();
        m_imagePane->show();
        break;
    }
}

void ItemView::focusName() {
    // Asks whether the field would show within its window, so this also works while the window
    // itself is still hidden, when isVisible would be false.
    if (m_nameField->isVisibleTo(window())) {
        m_nameField->setFocus(Qt::OtherFocusReason);
        m_nameField->selectAll();
    }
}

// With the text pane hidden this passes on to focusName, which in turn does nothing when the name
// row is hidden too.
void ItemView::focusText() {
    if (m_textPane->isHidden()) {
        focusName();
        return;
    }
    QTextEdit* editor = m_textPane->editor();
    editor->setFocus(Qt::OtherFocusReason);
    editor->moveCursor(QTextCursor::End);
}

// QLineEdit::setText also empties the field's undo history, so typing done before this call can't
// be undone.
void ItemView::setName(const QString& name) {
    m_nameField->setText(name);
}

// The hint is put together when the pointer enters, so it follows the label's text without
// applyLook having to renew it.
void ItemView::showModeHint() {
    m_modeLabel->setToolTip(QStringLiteral("You are currently viewing in ") + m_modeLabel->text());
}

bool ItemView::undoTargetFocused() const {
    return m_textPane->hasEditorFocus() || QApplication::focusWidget() == m_nameField;
}

void ItemView::undo() {
    if (m_textPane->hasEditorFocus()) {
        m_textPane->undo();
    } else if (QApplication::focusWidget() == m_nameField) {
        // The undo's own textChanged still goes out, because the signals are blocked only after
        // it. The history is then emptied, so a second Undo in this field finds nothing.
        m_nameField->undo();
        // Setting the text is the one way to empty a line edit's history; it is no new change.
        const QSignalBlocker block(m_nameField);
        // setText moves the cursor to the end: in "abcd" with the cursor at 2 it would jump to 4,
        // so the position is put back.
        const int cursor = m_nameField->cursorPosition();
        m_nameField->setText(m_nameField->text());
        m_nameField->setCursorPosition(cursor);
    }
}

void ItemView::setItemFonts(const std::function<QFont(const QFont&)>& fontFor) {
    // Each widget's own font goes through fontFor separately, so the two may keep different sizes.
    m_textPane->editor()->setFont(fontFor(m_textPane->editor()->font()));
    m_nameField->setFont(fontFor(m_nameField->font()));
}

int ItemView::textPaneHeight() const {
    return m_textPane->height();
}

void ItemView::setTextPaneHeight(int height) {
    if (!m_textPane->isHidden())
        setLeadingSize(m_paneSplitter, height);
}

RecurrenceChoice::Boxes ItemView::recurrenceBoxes() const {
    return {m_dailyBox->isChecked(), m_monthlyBox->isChecked(), m_yearlyBox->isChecked()};
}

void ItemView::setRecurrenceBoxes(const RecurrenceChoice::Boxes& boxes) {
    // Unchecking a box by program runs no handler of its own: an unchecked box does nothing.
    m_dailyBox->setChecked(boxes.daily);
    m_monthlyBox->setChecked(boxes.monthly);
    m_yearlyBox->setChecked(boxes.yearly);
}

void ItemView::recurrenceBoxClicked(RecurrenceChoice::Box box) {
    // A check box has already changed when clicked arrives, so the state passed on includes this
    // click. What click returns is then written back over the boxes.
    const RecurrenceChoice::Outcome outcome = RecurrenceChoice::click(recurrenceBoxes(), box);
    setRecurrenceBoxes(outcome.boxes);
    if (!outcome.openPatternDialog)
        return;
    // A fresh dialog each time, so it opens with no weekday ticked; only the latest one counts.
    m_recurrenceDialog = std::make_shared<RecurrenceDialog>(window(), m_dailyBox);
    // Blocks until the dialog is closed; the object is kept afterwards because inputs reads its
    // weekdays.
    m_recurrenceDialog->exec();
}

bool ItemView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_modeLabel && event->type() == QEvent::Enter)
        showModeHint();
    return QWidget::eventFilter(watched, event);
}
