// Context menus, the tray icon, the timer, and the binding of every event to its handler.

#include "app/DateTimePicker.h"
#include "app/ListBox.h"
#include "app/Pictures.h"
#include "app/TfmCopy.h"
#include "platform/Guard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// Creates the popup menus, the tray icon and the timer, then ties widget and menu signals to the
// window's handlers and names the controls for assistive tools. The parts share the window's
// member pointers, so order matters: buildMenus comes first, buildTray needs PopupMenu3 from it,
// and connectHandlers needs the actions, the timer and the tray icon. Most signals go through one
// local helper that runs the handler under the guard; those that need the signal's own arguments
// are connected directly. applyAccessibleNames copies captions, so it has to follow the code that
// sets them.
QAction* entry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// The parent owns the menu, and the menu owns the actions that entry() adds, so nothing here is
// deleted by hand.
QMenu* menu(QWidget* parent, const QString& name) {
    auto* result = new QMenu(parent);
    result->setObjectName(name);
    return result;
}

} // namespace

void TfmCopy::buildMenus() {
    PopupMenu1 = menu(this, QStringLiteral("PopupMenu1"));
    CopySelectedtoClipboard1 =
        entry(PopupMenu1, QStringLiteral("CopySelectedtoClipboard1"), QStringLiteral("&Copy Selected to Clipboard"));
    DeleteAll1 = entry(PopupMenu1, QStringLiteral("DeleteAll1"), QStringLiteral("&Delete All"));
    Paste1 = entry(PopupMenu1, QStringLiteral("Paste1"), QStringLiteral("&Paste"));
    SelectAll1 = entry(PopupMenu1, QStringLiteral("SelectAll1"), QStringLiteral("&Select All"));
    DecryptandCopy2 = entry(PopupMenu1, QStringLiteral("DecryptandCopy2"), QStringLiteral("&Decrypt and Copy"));

    PopupMenu2 = menu(this, QStringLiteral("PopupMenu2"));
    CopytoClipboard1 = entry(PopupMenu2, QStringLiteral("CopytoClipboard1"), QStringLiteral("&Copy To Clipboard"));
    DecryptandCopy1 = entry(PopupMenu2, QStringLiteral("DecryptandCopy1"), QStringLiteral("&Decrypt and Copy"));

    // Must exist before buildTray hands it to the tray icon.
    PopupMenu3 = menu(this, QStringLiteral("PopupMenu3"));

    PopupMenu4 = menu(this, QStringLiteral("PopupMenu4"));
    // A submenu, not a plain action; connectHandlers enables or disables it as a whole through its
    // menuAction().
    Snooze1 = PopupMenu4->addMenu(QStringLiteral("&Snooze"));
    Snooze1->setObjectName(QStringLiteral("Snooze1"));
    N15Minutes1 = entry(Snooze1, QStringLiteral("N15Minutes1"), QStringLiteral("15 Minutes"));
    N1Hour1 = entry(Snooze1, QStringLiteral("N1Hour1"), QStringLiteral("1 Hour"));
    N1Day1 = entry(Snooze1, QStringLiteral("N1Day1"), QStringLiteral("1 Day"));
    // The user sees this entry as Delete, whatever its object name says, and it sits beside the
    // Snooze submenu, not in it.
    Snoozefor1Hour1 = entry(PopupMenu4, QStringLiteral("Snoozefor1Hour1"), QStringLiteral("&Delete"));

    PopupMenu5 = menu(this, QStringLiteral("PopupMenu5"));
    Shortcut1 = PopupMenu5->addMenu(Pictures::toolIcon(QStringLiteral("edit-paste"), QStringLiteral("copy")),
                                    QStringLiteral("&Shortcut"));
    Shortcut1->setObjectName(QStringLiteral("Shortcut1"));
    ext1 = entry(Shortcut1, QStringLiteral("ext1"), QStringLiteral("&Text"));
    ext1->setIcon(Pictures::toolIcon(QStringLiteral("text-x-generic"), QStringLiteral("text")));
    // This is a menu action, unlike Image1, Image2 and Image4, which hold pictures.
    Image5 = entry(Shortcut1, QStringLiteral("Image5"), QStringLiteral("&Image"));
    Image5->setIcon(Pictures::toolIcon(QStringLiteral("image-x-generic"), QStringLiteral("image")));
    Reminder1 = entry(PopupMenu5, QStringLiteral("Reminder1"), QStringLiteral("&Reminder"));
    Reminder1->setIcon(Pictures::toolIcon(QStringLiteral("appointment-new"), QStringLiteral("reminder")));
    // Qt emits customContextMenuRequested only under this policy; without it the right click on
    // New would never open PopupMenu5.
    NewButton->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu6 = menu(this, QStringLiteral("PopupMenu6"));
    Delete1 = entry(PopupMenu6, QStringLiteral("Delete1"), QStringLiteral("&Delete Series"));
    DeleteOccurrence1 = entry(PopupMenu6, QStringLiteral("DeleteOccurrence1"), QStringLiteral("Delete Occurrence"));
}

void TfmCopy::buildTray() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The interval is in milliseconds, so the timer fires every ten seconds. It does not run until
    // connectHandlers starts it.
    Timer1->setInterval(10000);

    TrayIcon2 = new QSystemTrayIcon(Pictures::appIcon(), this);
    TrayIcon2->setObjectName(QStringLiteral("TrayIcon2"));
    TrayIcon2->setToolTip(QStringLiteral("Snipdock"));
    // The tray icon does not take ownership of the menu; it stays a child of the window.
    TrayIcon2->setContextMenu(PopupMenu3);
    // Both names point to one object, so a change made through either affects both, and it must be
    // deleted only once.
    JvTrayIcon1 = TrayIcon2;
    // Without a tray the icon stays hidden, but the object still exists, so connectHandlers can
    // use the pointer either way.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        TrayIcon2->show();
}

// Meant to run once, after the widgets, menus and tray exist: a second call would connect the
// signals again and run each handler twice per event.
void TfmCopy::connectHandlers() {
    // Each binding runs the handler through the guard, so no failure reaches the event loop.
    auto bind = [this](auto* source, auto signal, void (TfmCopy::*handler)(QObject*)) {
        // The source and the handler are captured by value because they must outlive this call.
        // The lambda takes no parameters, so the signal's arguments are dropped and a handler has
        // to read the state from the widget it is given. Using the window as context ends the
        // connection when the window goes.
        connect(source, signal, this, [this, source, handler] { guarded([&] { (this->*handler)(source); }); });
    };

    bind(SaveButton, &QToolButton::clicked, &TfmCopy::SaveButtonClick);
    bind(NewButton, &QToolButton::clicked, &TfmCopy::NewButtonClick);
    // Connected directly because it needs the click position, which bind() drops. The position is
    // relative to the button and has to be mapped to the screen.
    connect(NewButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu5->popup(NewButton->mapToGlobal(at)); });
    bind(EditButton, &QToolButton::clicked, &TfmCopy::EditButtonClick);
    bind(DeleteButton, &QToolButton::clicked, &TfmCopy::DeleteButtonClick);
    bind(UndoButton, &QToolButton::clicked, &TfmCopy::UndoButtonClick);
    bind(CopyButton, &QToolButton::clicked, &TfmCopy::CopyButtonClick);
    bind(SpellCheck, &QToolButton::clicked, &TfmCopy::SpellCheckClick);
    bind(CancelButton, &QToolButton::clicked, &TfmCopy::CancelButtonClick);
    bind(AdminButton, &QToolButton::clicked, &TfmCopy::AdminButtonClick);
    bind(FontButton, &QToolButton::clicked, &TfmCopy::FontButtonClick);
    bind(SecurityButton, &QToolButton::clicked, &TfmCopy::SecurityButtonClick);
    bind(ViewButton, &QToolButton::clicked, &TfmCopy::ViewButtonClick);

    bind(CopySelectedtoClipboard1, &QAction::triggered, &TfmCopy::CopySelectedtoClipboard1Click);
    bind(DeleteAll1, &QAction::triggered, &TfmCopy::DeleteAll1Click);
    bind(Paste1, &QAction::triggered, &TfmCopy::Paste1Click);
    bind(SelectAll1, &QAction::triggered, &TfmCopy::SelectAll1Click);
    bind(DecryptandCopy2, &QAction::triggered, &TfmCopy::DecryptandCopy2Click);
    // Shares the Copy button's handler, which therefore receives this action as its source in one
    // case and the button in the other.
    bind(CopytoClipboard1, &QAction::triggered, &TfmCopy::CopyButtonClick);
    bind(DecryptandCopy1, &QAction::triggered, &TfmCopy::DecryptandCopy1Click);
    bind(N15Minutes1, &QAction::triggered, &TfmCopy::N15Minutes1Click);
    bind(N1Hour1, &QAction::triggered, &TfmCopy::N1Hour1Click);
    bind(N1Day1, &QAction::triggered, &TfmCopy::N1Day1Click);
    bind(Snoozefor1Hour1, &QAction::triggered, &TfmCopy::Snoozefor1Hour1Click);
    bind(ext1, &QAction::triggered, &TfmCopy::ext1Click);
    bind(Image5, &QAction::triggered, &TfmCopy::Image5Click);
    bind(Reminder1, &QAction::triggered, &TfmCopy::Reminder1Click);
    bind(Delete1, &QAction::triggered, &TfmCopy::Delete1Click);
    bind(DeleteOccurrence1, &QAction::triggered, &TfmCopy::DeleteOccurrence1Click);

    // Shows a menu where the owner was clicked. It relies on the owner having the custom context
    // menu policy, since the signal does not come otherwise. The menu is the connection's context,
    // so the link ends when the menu is destroyed.
    auto popupAt = [this](QWidget* owner, QMenu* popup) {
        connect(owner, &QWidget::customContextMenuRequested, popup,
                [owner, popup](const QPoint& at) { popup->popup(owner->mapToGlobal(at)); });
    };
    popupAt(CopyText, PopupMenu1);
    // Both text widgets open the same menu, so its handlers cannot tell from the action they
    // receive which one was clicked.
    popupAt(CopyText2, PopupMenu1);
    popupAt(Shortcut, PopupMenu2);
    popupAt(Reminder, PopupMenu4);
    // Snooze acts on the reminder on screen; with none there it has nothing to put off.
    connect(PopupMenu4, &QMenu::aboutToShow, this, [this] {
        // Checked each time the menu is about to open, so the state follows the item on screen. No
        // stored item, or a shortcut, disables Snooze, while Delete stays as it is.
        const std::optional<ItemEditor::Row> row = m_editor.storedOnScreen();
        Snooze1->menuAction()->setEnabled(row && row->list == ItemEditor::List::Reminder);
    });

    bind(Shortcut, &ListBox::rowChosen, &TfmCopy::ShortcutClick);
    bind(Reminder, &ListBox::rowChosen, &TfmCopy::ReminderClick);
    bind(Shortcut, &ListBox::focusEntered, &TfmCopy::ShortcutEnter);
    bind(Reminder, &ListBox::focusEntered, &TfmCopy::ReminderEnter);
    // textChanged also fires when the program sets a different text, so filling the name in
    // applyFields reaches this handler as typing does.
    bind(ShortcutName, &QLineEdit::textChanged, &TfmCopy::ShortcutNameChange);
    bind(CopyText2, &QPlainTextEdit::textChanged, &TfmCopy::CopyText2Change);
    // QTextEdit emits this for formatting changes too, not just for typed text.
    bind(CopyText, &QTextEdit::textChanged, &TfmCopy::CopyTextChange);
    // clicked, unlike toggled, stays silent when the program calls setChecked(). applyFields
    // depends on that to fill the three boxes without running these handlers.
    bind(DailyCheck, &QCheckBox::clicked, &TfmCopy::DailyCheckClick);
    bind(MonthlyCheck, &QCheckBox::clicked, &TfmCopy::MonthlyCheckClick);
    bind(YearlyCheck, &QCheckBox::clicked, &TfmCopy::YearlyCheckClick);

    // Each keystroke in the size box applies, as choosing an entry does.
    bind(ComboBox1, &QComboBox::editTextChanged, &TfmCopy::ComboBox1Change);
    // Fires when the index changes, by the user or by program; choosing the current entry again
    // does nothing.
    bind(ColorBox1, &QComboBox::currentIndexChanged, &TfmCopy::ColorBox1Change);
    bind(BitBtn1, &QToolButton::clicked, &TfmCopy::BitBtn1Click);
    bind(BitBtn2, &QToolButton::clicked, &TfmCopy::BitBtn2Click);
    bind(BitBtn3, &QToolButton::clicked, &TfmCopy::BitBtn3Click);
    bind(BitBtn4, &QToolButton::clicked, &TfmCopy::BitBtn4Click);

    bind(Timer1, &QTimer::timeout, &TfmCopy::Timer1Timer);
    // Started only after its handler is bound; the first tick comes one full interval later.
    Timer1->start();

    // Not bound through the helper because the reason decides which handler runs. Other reasons,
    // such as a middle click, do nothing. Both branches call the guard themselves.
    connect(TrayIcon2, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Many Linux trays send only a single click; it restores the window as well.
        if (reason == QSystemTrayIcon::DoubleClick)
            guarded([&] { TrayIcon2DblClick(TrayIcon2); });
        else if (reason == QSystemTrayIcon::Trigger)
            guarded([&] { JvTrayIcon1DblClick(JvTrayIcon1); });
    });

    // Mouse-enter of the header labels, double-click of the picture and focus of the hidden memo
    // come through eventFilter; clicks on links in the editor come from its LinkOpener.
    for (QWidget* label : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5),
                           static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label9)})
        label->installEventFilter(this);
    Image4->installEventFilter(this);
    // A scroll area receives its mouse events through its viewport, so the filter has to sit there
    // and not on ScrollBox1 itself.
    ScrollBox1->viewport()->installEventFilter(this);
    CopyText2->installEventFilter(this);

    // The signal belongs to the whole application, so it also reports other windows of the
    // program, and a null window when none has the focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfmCopy::onFocusWindowChanged);
}

void TfmCopy::applyAccessibleNames() {
    // A control added to the window needs its own entry here unless one of the loops below covers
    // it. CopyText and CopyText2 share a name, as they do their menu.
    const std::pair<QWidget*, const char*> names[] = {
        {Shortcut, "Shortcuts"},      {Reminder, "Reminders"}, {ShortcutName, "Name"},   {Expire, "Expiration Date"},
        {ExpTime, "Expiration Time"}, {CopyText, "Item Text"}, {CopyText2, "Item Text"}, {Image4, "Image"},
        {Memo1, "Admin File"},        {ComboBox1, "Size"},     {ColorBox1, "Colour"},
    };
    // The table holds plain char strings read as Latin-1, so a name with other characters would
    // come out wrong.
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromLatin1(name));
    // A picker's editor and check box are widgets of their own and do not inherit the name given
    // to the picker, so each gets it separately.
    Expire->editor()->setAccessibleName(QStringLiteral("Expiration Date"));
    Expire->checkBox()->setAccessibleName(QStringLiteral("Expiration Date"));
    ExpTime->editor()->setAccessibleName(QStringLiteral("Expiration Time"));
    ExpTime->checkBox()->setAccessibleName(QStringLiteral("Expiration Time"));
    // findChildren searches at every depth, so buttons nested in other containers inside Panel1
    // are included. Each takes its text as its name, so a button without text gets an empty one.
    for (QToolButton* button : Panel1->findChildren<QToolButton*>())
        button->setAccessibleName(button->text());
    for (QCheckBox* box : {DailyCheck, MonthlyCheck, YearlyCheck})
        box->setAccessibleName(box->text());
    // The name is a copy of the caption at this moment, without the blanks around it. A later
    // setText() on a label, as applyLook does for Label1 and Label2, leaves the copied name
    // unchanged.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9})
        label->setAccessibleName(label->text().trimmed());
}
