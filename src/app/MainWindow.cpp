/*
 * Puts the main window together and routes the events that its child widgets hand to its event
 * filter. The constructor builds from the outside in: central widget, toolbar, the two stacked
 * views, then menus and tray, and only after that the connections and names, which rely on the
 * control pointers set by the build steps. Toolbar buttons come from a table that also says which
 * member receives each pointer. Once running, the event filter turns hovering, double clicks, menu
 * changes and focus moves into calls to the window's other methods.
 */
#include "app/MainWindow.h"

#include "app/FieldColours.h"
#include "app/Pictures.h"
#include "spell/SuggestionDialog.h"
#include "texttools/Formatting.h"
#include "texttools/LinkOpener.h"

#include <QActionEvent>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One row of the toolbar table. The pointer to member lets the building loop store each new button
// in its own field, so caption, size and field cannot drift apart.
struct ToolSpec {
    QToolButton* MainWindow::*member;
    const char* caption;
    const char* hint;
    int width;
    const char* themeIcon;
    const char* fallback;
};

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_dialogFont(QStringLiteral("MS Sans Serif"), 18) {
    setWindowTitle(QStringLiteral("Copy To Clipboard Shortcuts"));
    setWindowIcon(Pictures::appIcon());

    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    base.setBold(true);
    // Child widgets without a font of their own inherit this one, so it is set before they are
    // built.
    setFont(base);

    auto* central = new QWidget(this);
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button)); // button face
    central->setPalette(palette);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Must come before buildToolbar(), which takes centralWidget() as the toolbar's parent.
    setCentralWidget(central);

    buildToolbar();
    column->addWidget(m_toolbar);
    auto* rule = new QFrame(central);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_toolbarRule = rule;
    column->addWidget(rule);

    // The two views share one cell; the item view lies on top and covers the admin view.
    m_views = new QWidget(central);
    auto* stack = new QGridLayout(m_views);
    stack->setContentsMargins(4, 2, 4, 4);
    buildAdminView();
    stack->addWidget(m_adminView, 0, 0);
    buildItemView();
    stack->addWidget(m_itemView, 0, 0);
    m_itemView->raise();
    column->addWidget(m_views, 1);

    // The control pointers start out null, so everything that gets connected has to be built
    // before connectCommands() runs; a connect on a null sender would fail with no more than a
    // warning.
    buildMenus();
    buildTray();
    // The bar's boxes are filled before their change events are bound.
    fillColourBox(m_colourBox);
    fillSizeBox(m_sizeBox);
    connectCommands();
    connect(LinkOpener::attach(m_textEdit, false), &LinkOpener::linkClicked, this,
            [this](const QString& linkText) { openLinkText(linkText); });
    nameControls();
    announceCaptions();

    // Designed placement: left 654, top 127, client area 890 x 565.
    move(654, 127);
    // Sets the size without the window manager's frame, whereas move() above places the frame's
    // corner.
    resize(890, 565);
}

MainWindow::~MainWindow() = default;

// Each call replaces the previous DueCheck, so whatever state that one held goes with it. The
// presenter is passed by reference and the window does not take ownership of it.
void MainWindow::setAlertPresenter(DueAlertTarget* presenter) {
    m_dueCheck = presenter ? std::make_unique<DueCheck>(*presenter) : nullptr;
}

// Kept in a QPointer: the window does not own the dialog, and the pointer turns null by itself if
// the dialog is destroyed first.
void MainWindow::setSuggestionDialog(SuggestionDialog* dialog) {
    m_suggestionDialog = dialog;
}

void MainWindow::buildToolbar() {
    // Table order is the order on screen. The widths add up to 759, or 814 with the Settings
    // button, which fits the initial client width of 890 with the gaps and margins.
    static const ToolSpec tools[] = {
        {&MainWindow::m_saveButton, "Save", "Save Changes", 55, "document-save", "save"},
        {&MainWindow::m_addButton, "Add", "Add New Shortcut and Reminders", 55, "list-add", "add"},
        {&MainWindow::m_editButton, "Edit", "Edit Selected Shortcut or Reminder", 55, "document-edit", "edit"},
        {&MainWindow::m_deleteButton, "Delete", "Delete Selected Shortcut or Reminder", 55, "edit-delete", "delete"},
        {&MainWindow::m_undoButton, "Undo", "Undo Last Move", 55, "edit-undo", "undo"},
        {&MainWindow::m_copyAllButton, "Copy All", "Copy All To Clipboard", 55, "edit-copy", "copy"},
        {&MainWindow::m_spellCheckButton, "Spell Check", "Check Spelling", 75, "tools-check-spelling", "spell"},
        {&MainWindow::m_cancelButton, "Cancel", "Cancel", 55, "process-stop", "cancel"},
        {&MainWindow::m_adminButton, "Admin", "Admin File View", 55, "accessories-text-editor", "admin"},
        {&MainWindow::m_fontButton, "Font", "Change System Font", 55, "preferences-desktop-font", "font"},
        {&MainWindow::m_scrambleButton, "Encrypt/Decrypt", "Encrypt / Decrypt your text.", 106, "dialog-password",
         "lock"},
        {&MainWindow::m_changeViewButton, "Change View", "Change Your View Type", 83, "view-dual", "view"},
    };
    m_toolbar = new QWidget(centralWidget());
    // 51 for the buttons plus the bottom margin of 1.
    m_toolbar->setFixedHeight(52);
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(2, 0, 2, 1);
    row->setSpacing(1);
    for (const ToolSpec& tool : tools) {
        auto* button = new QToolButton(m_toolbar);
        button->setText(QString::fromLatin1(tool.caption));
        button->setToolTip(QString::fromLatin1(tool.hint));
        button->setIcon(Pictures::toolIcon(QString::fromLatin1(tool.themeIcon), QString::fromLatin1(tool.fallback)));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true); // flat
        button->setFixedSize(tool.width, 51);
        // A click leaves the keyboard focus where it was. Undo depends on this, since
        // undoTargetFocused() looks for the focus in the editor or the name field.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        this->*(tool.member) = button;
    }
    // Takes up the spare width, which pushes the Settings button added below to the right edge.
    row->addStretch(1);
    m_undoButton->setEnabled(false);

    // Snipdock's own settings, at the far end; hidden until something offers an entry.
    m_settingsMenu = new QMenu(this);
    // From here on an added action reaches eventFilter(), which uses m_settingsButton, so no entry
    // may be added before that button exists.
    m_settingsMenu->installEventFilter(this);
    m_settingsButton = new QToolButton(m_toolbar);
    m_settingsButton->setText(QStringLiteral("Settings"));
    m_settingsButton->setToolTip(QStringLiteral("Snipdock Settings"));
    m_settingsButton->setIcon(Pictures::toolIcon(QStringLiteral("preferences-system"), QStringLiteral("settings")));
    m_settingsButton->setIconSize(QSize(22, 22));
    m_settingsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_settingsButton->setAutoRaise(true);
    m_settingsButton->setFixedSize(55, 51);
    m_settingsButton->setFocusPolicy(Qt::NoFocus);
    m_settingsButton->setPopupMode(QToolButton::InstantPopup);
    m_settingsButton->setMenu(m_settingsMenu);
    m_settingsButton->hide();
    row->addWidget(m_settingsButton);
}

// False when no widget of the program has the focus. The editor's viewport counts as the editor.
bool MainWindow::undoTargetFocused() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == m_textEdit || focused == m_textEdit->viewport() || focused == m_nameField);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == m_modeLabel || watched == m_shortcutsLabel || watched == m_remindersLabel ||
            watched == m_imagesLabel || watched == m_cautionText || watched == m_cautionTitle)
            showModeHint();
        break;
    case QEvent::MouseButtonDblClick:
        // The viewport is included so that a double click beside a small or empty picture works
        // too.
        if (watched == m_picture || watched == m_pictureScroller->viewport()) {
            choosePicture();
            return true;
        }
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
        if (watched == m_settingsMenu) {
            // The removed action may still be listed while its event is delivered.
            auto actions = m_settingsMenu->actions();
            if (event->type() == QEvent::ActionRemoved)
                actions.removeAll(static_cast<QActionEvent*>(event)->action());
            // Example: when the only entry is removed, the list may still hold it; taking it out
            // leaves the list empty and the button hides.
            m_settingsButton->setVisible(!actions.isEmpty());
        }
        break;
    case QEvent::FocusIn:
        if (watched == m_hiddenMemo) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Only tabbing in clears the placeholder: not tabbing back out of the editor, nor the
            // focus moving on from a control that an Add hides.
            if (reason == Qt::TabFocusReason)
                hiddenMemoEntered();
            // Runs for every reason, after any clearing, so the focus does not stay in the memo.
            // Shift+Tab arrives as BacktabFocusReason and is passed on without clearing.
            passFocusOn(reason);
        }
        break;
    default:
        break;
    }
    // Apart from the picture's double click, events handled above still reach the widget they were
    // meant for, unless the base class filters them.
    return QMainWindow::eventFilter(watched, event);
}
