/*
 * Lays a rich-text editor over a hidden memo in one grid cell, puts a formatting bar above and a
 * notice line below, and sends the commands of bar, menu and window to functions that work on the
 * editor. Copying the text runs through copyText(), which collects the name, lookup and document
 * and reports back in the notice line. Focus that lands on the memo is caught by the event filter
 * and passed on. The edit mode and the editor's read-only state are set separately, and different
 * commands ask for each.
 */
#include "app/TextPane.h"

#include "app/FieldColours.h"
#include "app/PaneParts.h"
#include "editor/Catalog.h"
#include "fillins/FillInForm.h"
#include "fillins/FillInMarks.h"
#include "fillins/SnippetCopy.h"
#include "platform/AccessibleBoxes.h"
#include "platform/Guard.h"
#include "spell/SpellCheckClick.h"
#include "spell/SuggestionDialog.h"
#include "texttools/ClipboardCommands.h"
#include "texttools/EditorText.h"
#include "texttools/Formatting.h"
#include "texttools/LinkOpener.h"
#include "texttools/Links.h"
#include "texttools/Scrambling.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

using namespace PaneParts;

QToolButton* styleButton(QWidget* parent, const QString& caption, void (*style)(QFont&)) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    QFont font = pixelFont(QStringLiteral("Times New Roman"), 16, true);
    // A plain function pointer, so the lambdas given here cannot capture anything. Each one
    // changes the button's own font, and the caption then shows the style it applies.
    style(font);
    button->setFont(font);
    button->setFixedSize(28, 28);
    // The padded caption " I " is spoken as "I".
    button->setAccessibleName(caption.trimmed());
    return button;
}

} // namespace

TextPane::TextPane(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    zeroMargins(layout);
    buildFormattingBar();
    layout->addWidget(m_formatBar);
    // Hidden explicitly, or the bar would appear together with the pane.
    m_formatBar->hide();
    buildTextCell();
    layout->addWidget(m_textCell, 1);
    m_notice = new QLabel(this);
    // Plain text, so that a notice containing markup characters is shown literally and not taken
    // for rich text.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();
    layout->addWidget(m_notice);
    // The menu connects to both text widgets and the naming needs the menu's actions, so these two
    // steps come last and in this order.
    buildMenu();
    nameControls();
}

void TextPane::buildFormattingBar() {
    m_formatBar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_formatBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    // The font name box (first in the bar) is made when the bar first shows; see fontNameBox().
    m_sizeBox = new QComboBox(m_formatBar);
    m_sizeBox->setEditable(true);
    bar->addWidget(m_sizeBox);
    m_boldButton = styleButton(m_formatBar, QStringLiteral("B"), [](QFont&) {});
    m_italicButton = styleButton(m_formatBar, QStringLiteral(" I "), [](QFont& font) { font.setItalic(true); });
    m_underlineButton = styleButton(m_formatBar, QStringLiteral("U"), [](QFont& font) { font.setUnderline(true); });
    m_strikeOutButton = styleButton(m_formatBar, QStringLiteral("abc"), [](QFont& font) { font.setStrikeOut(true); });
    for (QToolButton* button : {m_boldButton, m_italicButton, m_underlineButton, m_strikeOutButton})
        bar->addWidget(button);
    m_colourBox = new QComboBox(m_formatBar);
    bar->addWidget(m_colourBox);
    bar->addStretch(1);

    // The boxes are filled before their change events are bound.
    fillColourBox(m_colourBox);
    fillSizeBox(m_sizeBox);
    // Each keystroke in the size box applies, as choosing an entry does.
    onSignal(this, m_sizeBox, &QComboBox::editTextChanged, [this] { setSize(m_textEdit, m_sizeBox->currentText()); });
    onSignal(this, m_colourBox, &QComboBox::currentIndexChanged,
             [this] { setColour(m_textEdit, chosenColour(m_colourBox)); });
    const std::pair<QToolButton*, FontStyle> styles[] = {{m_boldButton, fsBold},
                                                         {m_italicButton, fsItalic},
                                                         {m_underlineButton, fsUnderline},
                                                         {m_strikeOutButton, fsStrikeOut}};
    // The init capture copies the style under its own name, because a structured binding cannot be
    // captured directly in C++17.
    for (const auto& [button, style] : styles)
        onSignal(this, button, &QToolButton::clicked, [this, style = style] { toggleStyle(m_textEdit, style); });
}

void TextPane::buildTextCell() {
    // The editor covers the plain memo, which lies in the same cell beneath it.
    m_textCell = new QWidget(this);
    auto* grid = new QGridLayout(m_textCell);
    grid->setContentsMargins(0, 0, 0, 0);
    m_hiddenMemo = new QPlainTextEdit(m_textCell);
    m_hiddenMemo->setFont(pixelFont(DesignFamily, 24, false));
    m_hiddenMemo->setTabChangesFocus(false);
    // Never seen, so never given the focus: Tab goes from the name straight to the editor.
    m_hiddenMemo->setFocusPolicy(Qt::NoFocus);
    m_hiddenMemo->setToolTip(QStringLiteral("Right Click for Options"));
    m_hiddenMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_hiddenMemo, 0, 0);
    m_textEdit = new QTextEdit(m_textCell);
    m_textEdit->setFont(pixelFont(DesignFamily, 11, true));
    m_textEdit->setAcceptRichText(true);
    m_textEdit->setReadOnly(true);
    // setReadOnly() sets the interaction flags itself, so this must follow it; the other way
    // round, selecting by keyboard would be lost.
    m_textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                        Qt::LinksAccessibleByMouse);
    FieldColours::apply(m_textEdit, FieldColours::readOnly());
    m_textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->addWidget(m_textEdit, 0, 0);
    // Both widgets fill cell 0,0, so the stacking order decides which one is seen and gets the
    // mouse.
    m_textEdit->raise();
    setTabOrder(m_hiddenMemo, m_textEdit);

    connect(m_textEdit, &QTextEdit::textChanged, this, &TextPane::textChanged);
    connect(m_hiddenMemo, &QPlainTextEdit::textChanged, this, &TextPane::memoChanged);
    // The memo's focus events arrive in eventFilter(), which moves the focus on.
    m_hiddenMemo->installEventFilter(this);
    // A click on a link opens it, through the guard.
    connect(LinkOpener::attach(m_textEdit, false), &LinkOpener::linkClicked, this,
            [](const QString& linkText) { guarded([&] { openLink(linkText); }); });
    FillInMarks::attach(m_textEdit);
}

void TextPane::buildMenu() {
    m_textMenu = new QMenu(this);
    m_copySelectedAction = m_textMenu->addAction(QStringLiteral("&Copy Selected to Clipboard"));
    m_deleteAllAction = m_textMenu->addAction(QStringLiteral("&Delete All"));
    m_pasteAction = m_textMenu->addAction(QStringLiteral("&Paste"));
    m_selectAllAction = m_textMenu->addAction(QStringLiteral("&Select All"));
    m_decryptTextAction = m_textMenu->addAction(QStringLiteral("&Decrypt and Copy"));
    onSignal(this, m_copySelectedAction, &QAction::triggered, [this] { copySelected(m_textEdit); });
    // The edit mode is read when the entry is chosen, not when the menu is built, so a later
    // setEditMode() counts.
    onSignal(this, m_deleteAllAction, &QAction::triggered, [this] { deleteAll(m_textEdit, m_editMode); });
    onSignal(this, m_pasteAction, &QAction::triggered, [this] { paste(m_textEdit); });
    onSignal(this, m_selectAllAction, &QAction::triggered, [this] { selectAll(m_textEdit); });
    onSignal(this, m_decryptTextAction, &QAction::triggered, [this] { decryptAndCopy(); });
    buildFillInMenu();
    // One menu serves both widgets, and its commands act on the editor whichever was clicked. Only
    // the position depends on the owner, whose coordinates are mapped to the screen. The casts
    // give the list a single element type.
    for (QWidget* owner : {static_cast<QWidget*>(m_textEdit), static_cast<QWidget*>(m_hiddenMemo)})
        connect(owner, &QWidget::customContextMenuRequested, m_textMenu,
                [this, owner](const QPoint& at) { m_textMenu->popup(owner->mapToGlobal(at)); });
}

void TextPane::buildFillInMenu() {
    m_fillInMenu = m_textMenu->addMenu(QStringLiteral("Insert &Fill-in"));
    using Kind = FillInForm::Kind;
    // An entry with a form kind asks for details in a FillInForm first; one without writes its
    // fixed text at once. "Date" opens a form, for example, while "Clipboard" inserts
    // {{clipboard}} directly.
    const struct {
        const char* caption;
        const char* name;
        std::optional<Kind> form; // none: written as it is
        const char* written;
    } entries[] = {
        {"&Date\u2026", "InsertFillInDate", Kind::Date, ""},
        {"&Time\u2026", "InsertFillInTime", Kind::Time, ""},
        {"&Input\u2026", "InsertFillInInput", Kind::Input, ""},
        {"C&hoice\u2026", "InsertFillInChoice", Kind::Choice, ""},
        {"&Another Shortcut\u2026", "InsertFillInSnippet", Kind::Snippet, ""},
        {"&Clipboard", "InsertFillInClipboard", std::nullopt, "{{clipboard}}"},
        {"&User Name", "InsertFillInUser", std::nullopt, "{{user}}"},
        {"Caret &After Paste", "InsertFillInCursor", std::nullopt, "{{cursor}}"},
        {"Two &Braces", "InsertFillInBraces", std::nullopt, "{{{{}}"},
    };
    for (const auto& entry : entries) {
        // The captions hold an ellipsis outside ASCII and are read as UTF-8.
        QAction* action = m_fillInMenu->addAction(QString::fromUtf8(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.name));
        if (!entry.form) {
            const QString written = QString::fromLatin1(entry.written);
            onSignal(this, action, &QAction::triggered, [this, written] { insertFillIn(written); });
            continue;
        }
        // The kind is copied into the handler, since the table is local and gone by the time an
        // entry is chosen.
        onSignal(this, action, &QAction::triggered, [this, kind = *entry.form] {
            // The shortcut names are asked for each time a form opens, so they are current;
            // without a provider the list is empty.
            auto* form = new FillInForm(kind, m_shortcutNames ? m_shortcutNames() : QStringList(), window());
            connect(form, &QDialog::accepted, this, [this, form] { insertFillIn(form->fillIn()); });
            // open() returns at once, so the form has to live on the heap. It is deleted when it
            // finishes, whether accepted or cancelled.
            connect(form, &QDialog::finished, form, &QObject::deleteLater);
            form->open();
        });
    }
    // Only into a text being edited.
    connect(m_textMenu, &QMenu::aboutToShow, this, [this] { m_fillInMenu->setEnabled(!m_textEdit->isReadOnly()); });
}

void TextPane::insertFillIn(const QString& fillIn) {
    // The menu check alone is not enough: the editor may have become read-only while the form was
    // open.
    if (m_textEdit->isReadOnly() || fillIn.isEmpty())
        return;
    // textCursor() returns a copy. Inserting through it replaces any selection and leaves the copy
    // behind the new text, and setting it back puts the visible caret there.
    QTextCursor caret = m_textEdit->textCursor();
    caret.insertText(fillIn);
    m_textEdit->setTextCursor(caret);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// Runs at the end of the constructor, while the font name box is still null, and again once
// fontNameBox() has made it. The second run sets the same names on the other controls.
void TextPane::nameControls() {
    applyNames({
        {this, "Panel14"},
        {m_formatBar, "Panel18"},
        {m_fontNameBox, "JvFontComboBox1"},
        {m_sizeBox, "ComboBox1"},
        {m_boldButton, "BitBtn1"},
        {m_italicButton, "BitBtn2"},
        {m_underlineButton, "BitBtn3"},
        {m_strikeOutButton, "BitBtn4"},
        {m_colourBox, "ColorBox1"},
        {m_textCell, "TextCell"},
        {m_textEdit, "CopyText"},
        {m_hiddenMemo, "CopyText2"},
        {m_textMenu, "PopupMenu1"},
        {m_copySelectedAction, "CopySelectedtoClipboard1"},
        {m_deleteAllAction, "DeleteAll1"},
        {m_pasteAction, "Paste1"},
        {m_selectAllAction, "SelectAll1"},
        {m_decryptTextAction, "DecryptandCopy2"},
        {m_fillInMenu, "InsertFillIn"},
        {m_notice, "FillInLine"},
    });
    applySpokenNames({{m_textEdit, "Item Text"}, {m_hiddenMemo, "Item Text"}, {m_notice, "Fill-ins"}});
    // The formatting bar's boxes are named for what they set, not by the entry they show.
    const std::pair<QComboBox*, const char*> boxes[] = {
        {m_fontNameBox, "Font Name"},
        {m_sizeBox, "Font Size"},
        {m_colourBox, "Font Colour"},
    };
    for (const auto& [box, name] : boxes)
        if (box != nullptr)
            AccessibleBoxes::name(box, QString::fromLatin1(name));
}

// Makes the box on the first call and returns the same one afterwards. Its starting font is set
// before its signal is bound, so making it does not restyle the editor's selection.
QFontComboBox* TextPane::fontNameBox() {
    if (m_fontNameBox != nullptr)
        return m_fontNameBox;
    m_fontNameBox = new QFontComboBox(m_formatBar);
    m_fontNameBox->setCurrentFont(QFont(DesignFamily));
    m_fontNameBox->setEditText(DesignFamily);
    // The cast relies on buildFormattingBar() having given the bar a QHBoxLayout; position 0 puts
    // the box before the size box.
    qobject_cast<QBoxLayout*>(m_formatBar->layout())->insertWidget(0, m_fontNameBox);
    // First among the bar's children, as it would have been made first: the tab order follows them.
    m_fontNameBox->lower();
    onSignal(this, m_fontNameBox, &QFontComboBox::currentFontChanged,
             [this] { setFontName(m_textEdit, m_fontNameBox->currentFont().family()); });
    nameControls();
    return m_fontNameBox;
}

QString TextPane::text() const {
    return EditorText::text(m_textEdit);
}

void TextPane::setText(const QString& text) {
    EditorText::setText(m_textEdit, text);
    // The notice tells of the last copy, so it goes when the text is replaced.
    showNotice(QString());
}

void TextPane::setEditable(bool editable) {
    // Qualified because the member of the same name hides the free function.
    PaneParts::setEditable(m_textEdit, editable);
}

// Goes through fontNameBox() and not the member, so the box exists even if the bar has not been
// shown yet.
void TextPane::loadFormattingBar() {
    // Loading the boxes must not restyle the editor's selection through their handlers.
    ::loadFormattingBar(m_textEdit, fontNameBox(), m_sizeBox, m_colourBox);
}

// The bar sits above the editor, but tabbing into the text pane still passes the hidden memo
// first, then the editor, then the bar.
void TextPane::setFormattingBarShown(bool shown) {
    if (!shown) {
        m_formatBar->hide();
        return;
    }
    // An already shown bar keeps the tab order it was given.
    if (!m_formatBar->isHidden())
        return;
    // Made before the loop, so that it is among the children the loop puts in order.
    fontNameBox();
    QWidget* previous = m_textEdit;
    // The children come in their stacking order, with the font name box lowered to the front. The
    // chain becomes editor, font name, size, the four style buttons, colour.
    for (QWidget* control : m_formatBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    m_formatBar->show();
}

void TextPane::setSuggestionDialog(SuggestionDialog* dialog) {
    // Held through a QPointer: the pane does not own the dialog, and the pointer turns null when
    // the dialog is destroyed.
    m_suggestionDialog = dialog;
}

SuggestionDialog* TextPane::suggestionDialog() const {
    return m_suggestionDialog.data();
}

void TextPane::scramble() {
    encryptDecrypt(m_textEdit, m_editMode);
}

void TextPane::decryptAndCopy() {
    // Filled in once readable, from the text as it is at this moment.
    ::decryptAndCopy(m_textEdit, [this] { copyText({}); });
}

void TextPane::copyAll(std::function<void()> copied) {
    // An image shortcut hides the text pane and keeps its picture's path as the editor text.
    // isHidden, not isVisible: the admin view hides the whole item view, yet Copy All still
    // copies the item on screen there.
    if (isHidden()) {
        // The path is looked up from the text; when nothing is found, the text itself is handed
        // on.
        const QString picture = Catalog::picturePath(text());
        ::copyAll(m_textEdit, picture.isEmpty() ? text() : picture);
        // Calling an empty std::function throws, hence the test.
        if (copied)
            copied();
        return;
    }
    // The whole text stays selected, as Copy All has always left it.
    m_textEdit->selectAll();
    copyText(std::move(copied));
}

void TextPane::copyText(std::function<void()> copied) {
    // Asked for at each copy, so the name and lookup belong to the item on screen now. Without a
    // provider both stay empty.
    const SnippetOrigin origin = m_origin ? m_origin() : SnippetOrigin{};
    SnippetCopy::Options options;
    options.lookup = origin.lookup;
    options.parent = window();
    // The answer may come after the fill-in window has been open for a while, and the pane may be
    // gone by then. The callback tests this pointer before it touches any member.
    const QPointer<TextPane> self(this);
    SnippetCopy::copy({origin.name, text(), m_textEdit->document(), copyFont()}, options,
                      [self, copied = std::move(copied)](const SnippetCopy::Result& result) {
                          if (self.isNull())
                              return;
                          guarded([&] {
                              // Comes first inside the guard: if it throws, neither the notice nor
                              // the caller's callback is reached.
                              result.check();
                              self->showNotice(result.expansion.unknownNotice());
                              // The notice is updated even when nothing was copied, but `copied`
                              // runs only for a copy that took place.
                              if (result.copied() && copied)
                                  copied();
                          });
                      });
}

void TextPane::showNotice(const QString& line) {
    m_notice->setText(line);
    m_notice->setVisible(!line.isEmpty());
}

QFont TextPane::copyFont() const {
    return copyBaseFont(m_textEdit);
}

void TextPane::checkSpelling() {
    // The dialog pointer is null if none was set or it has been destroyed.
    spellCheckClick(m_textEdit, m_editMode, m_suggestionDialog.data());
}

bool TextPane::hasEditorFocus() const {
    const QWidget* focused = QApplication::focusWidget();
    // The focus may sit on the editor itself or on its viewport, the inner widget that shows the
    // text; both count.
    return focused != nullptr && (focused == m_textEdit || focused == m_textEdit->viewport());
}

bool TextPane::undoAvailable() const {
    return m_textEdit->document()->isUndoAvailable();
}

void TextPane::undo() {
    m_textEdit->undo();
    // Clearing both stacks limits this to a single step: no further undo or redo is possible until
    // the text is edited again, and undoAvailable() is false until then.
    m_textEdit->document()->clearUndoRedoStacks();
}

// Any reason but Backtab leads straight to the editor. For Backtab the focus chain is walked
// backwards from the memo; the chain is a ring, so meeting the memo again means that no control
// was fit to take the focus.
void TextPane::passFocusOn(Qt::FocusReason reason) {
    // The memo lies beneath the editor and is never seen: whatever is typed must reach the editor.
    if (reason != Qt::BacktabFocusReason) {
        m_textEdit->setFocus(reason);
        return;
    }
    // Going back, the focus moves on past the memo to the control before it.
    for (QWidget* before = m_hiddenMemo->previousInFocusChain(); before != nullptr && before != m_hiddenMemo;
         before = before->previousInFocusChain()) {
        // The control must accept Tab, be visible and enabled, and belong to this window;
        // otherwise the focus would be lost or jump elsewhere.
        if ((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled() &&
            before->window() == window()) {
            before->setFocus(reason);
            return;
        }
    }
    // With nothing before the memo to go to, the editor takes the focus, so that it does not stay
    // on the unseen memo.
    m_textEdit->setFocus(reason);
}

bool TextPane::eventFilter(QObject* watched, QEvent* event) {
    // The NoFocus policy keeps Tab and clicks away, but a setFocus() call can still reach the
    // memo, with whatever reason its caller gives.
    if (watched == m_hiddenMemo && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only tabbing in counts: not tabbing back out of the editor, nor the focus moving on from
        // a control that an Add hides.
        if (reason == Qt::TabFocusReason)
            Q_EMIT memoTabbedInto();
        // The signal goes out first, so directly connected slots run before the focus moves on.
        passFocusOn(reason);
    }
    // The event is not swallowed here, so the memo still handles its own FocusIn.
    return QWidget::eventFilter(watched, event);
}
