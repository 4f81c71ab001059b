#include "app/MainWindow.h"

#include "app/AdminView.h"
#include "app/FieldColours.h"
#include "app/ImagePane.h"
#include "app/ItemView.h"
#include "app/ListBox.h"
#include "app/MessageBar.h"
#include "app/PaneParts.h"
#include "app/PictureCopies.h"
#include "app/Pictures.h"
#include "app/Snippets.h"
#include "app/TextPane.h"
#include "app/WindowPlacement.h"
#include "editor/ItemListModel.h"
#include "spell/SuggestionDialog.h"
#include "store/UserSettings.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace PaneParts;

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Copy To Clipboard Shortcuts"));
    setWindowIcon(Pictures::appIcon());
    setFont(pixelFont(DesignFamily, 11, true));

    auto* central = new QWidget(this);
    central->setAutoFillBackground(true);
    FieldColours::applyFace(central);
    auto* column = new QVBoxLayout(central);
    zeroMargins(column);
    setCentralWidget(central);

    m_commandBar = new CommandBar(central);
    column->addWidget(m_commandBar);
    auto* rule = new QFrame(central);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);

    // The two views share one cell; the item view (both lists and the item) lies on top and
    // covers the admin view.
    auto* views = new QWidget(central);
    auto* stack = new QGridLayout(views);
    stack->setContentsMargins(4, 2, 4, 4);
    m_adminView = new AdminView(views);
    stack->addWidget(m_adminView, 0, 0);
    m_workArea = new QWidget(views);
    m_workArea->setAutoFillBackground(true);
    auto* workLayout = new QHBoxLayout(m_workArea);
    zeroMargins(workLayout);
    QSplitter* columns = splitter(Qt::Horizontal, m_workArea);
    workLayout->addWidget(columns);
    m_lists = new ListsPane(m_store, columns);
    m_itemView = new ItemView(columns);
    columns->addWidget(m_lists);
    columns->addWidget(m_itemView);
    // Extra width goes to the right pane; the left column keeps its width.
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    columns->setSizes({256, 634});
    // A minimum of its own: otherwise the rows that show while editing (name, due, recurrence)
    // raise the pane's minimum and the splitter takes that width from the left column.
    m_itemView->setMinimumWidth(240);
    stack->addWidget(m_workArea, 0, 0);
    m_workArea->raise();
    // Enabled only while shown instead of the item view (see applyLook): nothing in it takes the
    // focus unseen.
    m_adminView->setEnabled(false);
    column->addWidget(views, 1);
    // At the foot: a bar that comes moves none of the rows above it.
    m_messages = new MessageArea(central);
    column->addWidget(m_messages);
    m_placement = new WindowPlacement(*this, *columns, *m_lists, *m_itemView);

    m_dueTimer = new QTimer(this);
    m_dueTimer->setInterval(DueTimer::StartInterval);
    m_lists->offerSettingsIn(m_commandBar->settingsMenu());
    m_keepPictureCopies =
        m_commandBar->settingsMenu()->addAction(QStringLiteral("Keep copies of pictures in the data folder"));
    m_keepPictureCopies->setObjectName(QStringLiteral("KeepPictureCopies"));
    m_keepPictureCopies->setCheckable(true);
    m_keepPictureCopies->setChecked(UserSettings::readBool(PictureCopies::KeepCopiesKey, false));
    connect(m_keepPictureCopies, &QAction::toggled, this,
            [](bool on) { guarded([&] { UserSettings::writeBool(PictureCopies::KeepCopiesKey, on); }); });
    buildTray();

    applyNames({
        {this, "fmCopy"},
        {central, "fmCopyClient"},
        {rule, "ToolbarRule"},
        {views, "Views"},
        {m_workArea, "Panel3"},
        {columns, "Splitter1"},
        {m_tray.menu, "PopupMenu3"},
        {m_dueTimer, "Timer1"},
        // One icon stands for both tray icons of the design.
        {m_trayIcon, "TrayIcon2"},
    });
    connectPanes();
    // The search field joined the window after everything else: Tab reaches it last.
    QWidget* last = previousInFocusChain();
    while (last != this && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    setTabOrder(last, m_lists->searchField());

    // Designed placement: left 654, top 127, client area 890 x 565. The placement is the client
    // area's both ways (see WindowPlacement): a position given for the frame is applied to the
    // client area by some window managers once the window is up, and the window would creep.
    setGeometry(654, 127, 890, 565);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectPanes() {
    // Each connection runs its command through the guard, so no failure reaches the event loop.
    connect(m_commandBar, &CommandBar::commanded, this,
            [this](CommandBar::Command chosen) { guarded([&] { command(chosen); }); });
    connect(m_lists, &ListsPane::rowCommand, this,
            [this](ListsPane::RowCommand chosen) { guarded([&] { rowCommand(chosen); }); });
    connect(m_lists, &ListsPane::rowChosen, this, [this](List list) { guarded([&] { chooseRow(list); }); });
    onSignal(this, m_lists, &ListsPane::listEntered, [this] {
        // A list took the focus: an edit in progress is cancelled.
        if (m_editor.editMode())
            command(CommandBar::Command::Cancel);
    });
    connect(m_lists, &ListsPane::copyWanted, this, &MainWindow::copyRow);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, m_lists, &ListsPane::focusSearch);
    // Enter in the name field saves an edit or an Add, as Ctrl+S does.
    onSignal(this, m_itemView, &ItemView::nameEntered, [this] {
        if (m_editor.editMode())
            command(CommandBar::Command::Save);
    });
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] { guarded([&] { escape(); }); });
    connect(m_lists, &ListsPane::headerEntered, m_itemView, &ItemView::showModeHint);
    connect(m_adminView, &AdminView::headerEntered, m_itemView, &ItemView::showModeHint);
    // A copy of the text on screen takes in the shortcuts of copy.ini; a shortcut's fill-in values
    // are remembered under its name.
    m_itemView->textPane()->setSnippetOrigin([this] {
        const std::optional<ItemEditor::Row> row = m_editor.storedOnScreen();
        return TextPane::SnippetOrigin{row && row->list == List::Shortcut ? row->name : QString(),
                                       Snippets::lookupIn(m_store)};
    });
    m_itemView->textPane()->setShortcutNames([this] { return m_lists->rows(List::Shortcut).names(); });
    connect(m_itemView, &ItemView::undoAvailable, this, [this](bool available) {
        m_textUndo = available;
        updateUndoButton();
    });
    connect(m_lists, &ListsPane::undoWanted, this, [this] { guarded([&] { undoDelete(); }); });
    connect(m_lists, &ListsPane::undoWithdrawn, this, [this] {
        m_deleted.reset();
        updateUndoButton();
    });

    connect(m_itemView->imagePane(), &ImagePane::doubleClicked, this, [this] { guarded([&] { choosePicture(); }); });

    connect(m_dueTimer, &QTimer::timeout, this, &MainWindow::checkDueNow);
    m_dueTimer->start();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::onFocusWindowChanged);
}

void MainWindow::escape() {
    // In the search field Escape empties it first; a second one leaves an edit.
    if (m_lists->searchField()->hasFocus() && m_lists->clearSearch())
        return;
    if (m_editor.editMode())
        command(CommandBar::Command::Cancel);
    else
        m_lists->clearSearch();
}

// Each call replaces the previous DueCheck, so whatever state that one held goes with it. The
// presenter is passed by reference and the window does not take ownership of it.
void MainWindow::setAlertPresenter(DueAlertTarget* presenter) {
    m_dueCheck = presenter ? std::make_unique<DueCheck>(*presenter) : nullptr;
}

void MainWindow::setSuggestionDialog(SuggestionDialog* dialog) {
    m_itemView->textPane()->setSuggestionDialog(dialog);
}

void MainWindow::checkDueNow() {
    if (m_dueCheck)
        guarded([this] { m_dueCheck->tick(m_lists->rows(List::Reminder).names(), m_store.path()); });
}

QFont MainWindow::copyFont() const {
    return m_itemView->textPane()->copyFont();
}

QMenu* MainWindow::settingsMenu() const {
    return m_commandBar->settingsMenu();
}
