#include "app/TfmCopy.h"

#include "app/Pictures.h"
#include "platform/Guard.h"
#include "store/ItemValue.h"
#include "texttools/Formatting.h"
#include "texttools/LinkOpener.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct ToolSpec {
    QToolButton* TfmCopy::*member;
    const char* name;
    const char* caption;
    const char* hint;
    int width;
    const char* themeIcon;
    const char* fallback;
};

const ToolSpec kTools[] = {
    {&TfmCopy::SaveButton, "SaveButton", "Save", "Save Changes", 55, "document-save", "save"},
    {&TfmCopy::NewButton, "NewButton", "Add", "Add New Shortcut and Reminders", 55, "list-add", "add"},
    {&TfmCopy::EditButton, "EditButton", "Edit", "Edit Selected Shortcut or Reminder", 55, "document-edit", "edit"},
    {&TfmCopy::DeleteButton, "DeleteButton", "Delete", "Delete Selected Shortcut or Reminder", 55, "edit-delete",
     "delete"},
    {&TfmCopy::UndoButton, "UndoButton", "Undo", "Undo Last Move", 55, "edit-undo", "undo"},
    {&TfmCopy::CopyButton, "CopyButton", "Copy All", "Copy All To Clipboard", 55, "edit-copy", "copy"},
    {&TfmCopy::SpellCheck, "SpellCheck", "Spell Check", "Check Spelling", 75, "tools-check-spelling", "spell"},
    {&TfmCopy::CancelButton, "CancelButton", "Cancel", "Cancel", 55, "process-stop", "cancel"},
    {&TfmCopy::AdminButton, "AdminButton", "Admin", "Admin File View", 55, "accessories-text-editor", "admin"},
    {&TfmCopy::FontButton, "FontButton", "Font", "Change System Font", 55, "preferences-desktop-font", "font"},
    {&TfmCopy::SecurityButton, "SecurityButton", "Encrypt/Decrypt", "Encrypt / Decrypt your text.", 106,
     "dialog-password", "lock"},
    {&TfmCopy::ViewButton, "ViewButton", "Change View", "Change Your View Type", 83, "view-dual", "view"},
};

} // namespace

TfmCopy::TfmCopy(QWidget* parent)
    : QMainWindow(parent)
    , FontDialog1(QStringLiteral("MS Sans Serif"), 18) {
    setObjectName(QStringLiteral("fmCopy"));
    setWindowTitle(QStringLiteral("Copy To Clipboard Shortcuts"));
    setWindowIcon(Pictures::appIcon());

    // The window's own creation handler goes in first, so a component that takes the event
    // over keeps it and calls it.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };

    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    base.setBold(true);
    setFont(base);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("fmCopyClient"));
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button)); // button face
    central->setPalette(palette);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    buildToolbar();
    column->addWidget(Panel1);
    auto* rule = new QFrame(central);
    rule->setObjectName(QStringLiteral("ToolbarRule"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);

    // The two views share one cell; the item view lies on top and covers the admin view.
    auto* views = new QWidget(central);
    views->setObjectName(QStringLiteral("Views"));
    auto* stack = new QGridLayout(views);
    stack->setContentsMargins(4, 2, 4, 4);
    buildAdminView();
    stack->addWidget(Panel7, 0, 0);
    buildItemView();
    stack->addWidget(Panel3, 0, 0);
    Panel3->raise();
    column->addWidget(views, 1);

    buildMenus();
    buildTray();
    // The bar's boxes are filled before their change events are bound.
    fillColourBox(ColorBox1);
    fillSizeBox(ComboBox1);
    connectHandlers();
    connect(LinkOpener::attach(CopyText, false), &LinkOpener::linkClicked, this, &TfmCopy::CopyTextURLClick);
    applyAccessibleNames();

    // Designed placement: left 654, top 127, client area 890 x 565.
    move(654, 127);
    resize(890, 565);

    // AutoUpdater1 (TAutoUpdater) is created here, as the last component of this window: its
    // constructor keeps the current OnCreate and installs its own handler, which hides the
    // window, calls the kept handler, runs the single-instance check and the update run, and
    // shows the window (or sets TerminateRequested).
    AutoUpdater1 = new TAutoUpdater(*this);
    ConfigureAutoUpdater1(*AutoUpdater1, ReadInstalledUpdateDeployment());

    // The creation event, once, at the end of construction.
    guarded([&] { DoCreate(this); });
}

TfmCopy::~TfmCopy() = default;

void TfmCopy::buildToolbar() {
    Panel1 = new QWidget(centralWidget());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(52);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 0, 2, 1);
    row->setSpacing(1);
    for (const ToolSpec& tool : kTools) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setText(QString::fromLatin1(tool.caption));
        button->setToolTip(QString::fromLatin1(tool.hint));
        button->setIcon(Pictures::toolIcon(QString::fromLatin1(tool.themeIcon), QString::fromLatin1(tool.fallback)));
        button->setIconSize(QSize(22, 22));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true); // flat
        button->setFixedSize(tool.width, 51);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        this->*(tool.member) = button;
    }
    row->addStretch(1);
    UndoButton->setEnabled(false);
}

QColor TfmCopy::windowColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

// The classic inactive-caption colour; Qt's palette has no role for it.
QColor TfmCopy::inactiveCaptionColour() {
    return QColor(0xbf, 0xcd, 0xdb);
}

void TfmCopy::setFieldColour(QWidget* field, const QColor& colour) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    field->setPalette(palette);
}

QString TfmCopy::FirstPiece(const QString& data, QChar separator) {
    return ItemValue::firstPiece(data, separator);
}
QString TfmCopy::SecondPiece(const QString& data, QChar separator) {
    return ItemValue::secondPiece(data, separator);
}
QString TfmCopy::DeleteLineBreaks(const QString& text) {
    return ItemValue::deleteLineBreaks(text);
}
QString TfmCopy::ConvertLineBreaks(const QString& text) {
    return ItemValue::convertLineBreaks(text);
}

bool TfmCopy::CheckUndo() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == CopyText || focused == CopyText->viewport() || focused == ShortcutName);
}

bool TfmCopy::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == Label1 || watched == Label4 || watched == Label5 || watched == Label6 || watched == Label8 ||
            watched == Label9)
            Label1MouseEnter(watched);
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Image4 || watched == ScrollBox1->viewport()) {
            Image4DblClick(Image4);
            return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == CopyText2) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Only tabbing in clears the placeholder: not tabbing back out of the editor, nor the
            // focus moving on from a control that an Add hides.
            if (reason == Qt::TabFocusReason)
                CopyText2Enter(CopyText2);
            passFocusOn(reason);
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
