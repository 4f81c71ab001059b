/*
 * Joins the quick picker to what can open it: the global key, the tray menu and requests from the
 * command line. storedKey() reads the key, applyStoredKey() gives it to the portal on a Wayland
 * desktop that offers one and to the X grab otherwise, and takeKey() stores and applies a new one
 * from the dialog. openPicker() notes the paste target before the picker shows, and afterPick()
 * pastes if that setting is on. serve() decodes a request, runs it and returns an encoded reply,
 * with exceptions turned into failures.
 */
#include "app/QuickAccess.h"

#include "app/CommandLine.h"
#include "app/CommandLineCopy.h"
#include "app/GlobalShortcut.h"
#include "app/MainWindow.h"
#include "app/PickerKeyDialog.h"
#include "app/PortalShortcut.h"
#include "app/QuickAccessPaste.h"
#include "app/QuickPicker.h"
#include "app/Snippets.h"
#include "platform/Errors.h"
#include "platform/Guard.h"
#include "platform/Platform.h"
#include "store/UserSettings.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>

#include <exception>

namespace {

// Answers from a fresh read of the store. JSON keeps shortcuts and reminders apart; plain text
// puts the shortcuts first, one name to a line. Each name ends in a line break, the last one too,
// but an empty store gives no output at all rather than a blank line.
CommandLine::Reply list(bool json) {
    const ItemStore::Snapshot store = ItemStore().read();
    const QStringList shortcuts = Snippets::names(store, ItemEditor::List::Shortcut);
    const QStringList reminders = Snippets::names(store, ItemEditor::List::Reminder);
    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("shortcuts"), QJsonArray::fromStringList(shortcuts));
        object.insert(QStringLiteral("reminders"), QJsonArray::fromStringList(reminders));
        return {0, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)), QString(), QString()};
    }
    const QStringList all = shortcuts + reminders;
    return {0, all.isEmpty() ? QString() : all.join(QLatin1Char('\n')) + QLatin1Char('\n'), QString(), QString()};
}

} // namespace

QuickAccess::QuickAccess(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_picker(new QuickPicker)
    , m_shortcut(new GlobalShortcut(this))
    , m_paste(new QuickAccessPaste(this))
    , m_commandLineCopy(new CommandLineCopy([&window] { return window.copyFont(); }, this)) {
    connect(m_picker, &QuickPicker::picked, this, &QuickAccess::afterPick);
    connect(m_shortcut, &GlobalShortcut::activated, this, &QuickAccess::openPicker);
    connect(m_picker, &QuickPicker::noticed, this, [](const QString& notice) {
        qInfo("Snipdock: %s", qPrintable(notice));
        QuickAccessPaste::notify(QStringLiteral("Snipdock"), notice);
    });

    QMenu* settings = window.settingsMenu();
    m_pasteAction = settings->addAction(QStringLiteral("Paste after picking"));
    m_pasteAction->setObjectName(QStringLiteral("PasteAfterPicking"));
    m_pasteAction->setCheckable(true);
    m_pasteAction->setChecked(UserSettings::readBool(PasteAfterPickingKey, false));
    m_pasteAction->setToolTip(
        QStringLiteral("After a pick, type Ctrl+V into the window you were in, where the desktop allows it"));
    connect(m_pasteAction, &QAction::toggled, this, [this](bool on) {
        // The guard covers only the write, so the switch still takes effect for this run when the
        // setting cannot be saved.
        guarded([&] { UserSettings::writeBool(PasteAfterPickingKey, on); });
        m_paste->setEnabled(on);
    });
    // The picker from the tray icon's menu, for a desktop where no key can be taken.
    auto* trayEntry = new QAction(QStringLiteral("&Quick Picker"), this);
    trayEntry->setObjectName(QStringLiteral("TrayQuickPicker"));
    connect(trayEntry, &QAction::triggered, this, [this] { guarded([&] { openPicker(); }); });
    window.addTrayEntry(trayEntry);
    m_keyAction = settings->addAction(QStringLiteral("Quick picker key\u2026"));
    m_keyAction->setObjectName(QStringLiteral("QuickPickerKey"));
    connect(m_keyAction, &QAction::triggered, this, [this] { guarded([&] { chooseKey(); }); });
}

QuickAccess::~QuickAccess() {
    // The picker was created without a parent, so it has to be deleted here.
    delete m_picker;
}

void QuickAccess::setWayland(WaylandDesktop* wayland) {
    m_paste->setWayland(wayland);
}

// Blank text means that no key is wanted and gives an empty sequence, and a usable key comes back
// as it is. Anything else, such as "Ctrl+C" or text that does not parse, gives the default key and
// puts the stored text into `unusable` when the caller passed one. The setting itself is not
// rewritten.
QKeySequence QuickAccess::storedKey(QString* unusable) {
    const QString keyText = UserSettings::readString(PickerKeyKey, DefaultPickerKey);
    const QKeySequence key(keyText, QKeySequence::PortableText);
    // Typed in by hand, or by a version that took any text: what is no key the picker can use
    // leaves the default key working rather than none.
    if (!keyText.trimmed().isEmpty() && (key.isEmpty() || !PickerKeyDialog::refusal(key).isEmpty())) {
        if (unusable != nullptr)
            *unusable = keyText;
        return QKeySequence(DefaultPickerKey, QKeySequence::PortableText);
    }
    return key;
}

// Reads the setting afresh, so it has to run after a change to it, as in takeKey(). The menu entry
// shows the key in use, and its tool tip tells the outcome, with a note in front when the stored
// text was unusable.
void QuickAccess::applyStoredKey() {
    QString unusable;
    const QKeySequence key = storedKey(&unusable);
    const QString keyText = key.toString(QKeySequence::PortableText);
    m_keyAction->setText(QStringLiteral("Quick picker key (%1)\u2026")
                             .arg(key.isEmpty() ? QStringLiteral("none") : key.toString(QKeySequence::NativeText)));
    const QString stored =
        unusable.isEmpty()
            ? QString()
            : QStringLiteral("The stored key \u201C%1\u201D is none the quick picker can use, so %2 opens it. ")
                  .arg(unusable, key.toString(QKeySequence::NativeText));
    // On a Wayland desktop an X grab (through XWayland) sees keys only while an X program has the
    // focus: the portal's global shortcuts, where offered, work everywhere.
    if (!key.isEmpty() && viaPortal()) {
        // The X grab is given an empty key first, so that one press does not open the picker by
        // both ways.
        m_shortcut->setKey(QKeySequence());
        // Made at the first need and then kept, so later keys go through the same object and
        // `activated` is connected once.
        if (m_portal == nullptr) {
            m_portal = new PortalShortcut(this);
            connect(m_portal, &PortalShortcut::activated, this, &QuickAccess::openPicker);
        }
        // The portal's answer comes later, so the tool tip can only say what was asked for.
        m_portal->bind(PortalShortcut::triggerOf(keyText), QStringLiteral("Open the Snipdock quick picker"));
        m_keyAction->setToolTip(stored +
                                QStringLiteral("The desktop binds %1 to the quick picker; it may ask you first.")
                                    .arg(key.toString(QKeySequence::NativeText)));
        return;
    }
    const GlobalShortcut::Status status = m_shortcut->setKey(key);
    m_keyAction->setToolTip(stored + GlobalShortcut::describe(status, key));
    if (status == GlobalShortcut::Status::Taken || status == GlobalShortcut::Status::Invalid || !stored.isEmpty())
        qWarning("Snipdock: %s", qPrintable(m_keyAction->toolTip()));
}

// The variable is tested first, so without it the bus is not asked at all. With it set, offered()
// can block for up to 2 seconds.
bool QuickAccess::viaPortal() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && PortalShortcut::offered();
}

// Gives an empty string on success, otherwise the text that the dialog shows as its refusal. An
// empty key and a key for the portal skip the trial: the first has nothing to try, and the second
// is answered later, by a signal.
QString QuickAccess::takeKey(const QKeySequence& key) {
    try {
        if (!key.isEmpty() && !viaPortal()) {
            // The key is tried before it is kept: one another program holds, or this desktop cannot
            // give, is never stored, and the key held before is held again.
            const QKeySequence before = m_shortcut->key();
            const GlobalShortcut::Status status = m_shortcut->setKey(key);
            if (status != GlobalShortcut::Status::Active) {
                m_shortcut->setKey(before);
                return GlobalShortcut::describe(status, key);
            }
        }
        // Portable text is the form storedKey() parses, whatever the language of the desktop. The
        // write comes before applyStoredKey(), which reads the setting back and would otherwise
        // apply the old key.
        UserSettings::writeString(PickerKeyKey, key.toString(QKeySequence::PortableText));
        applyStoredKey();
    } catch (const SnipdockError& error) {
        return error.message();
    }
    return {};
}

void QuickAccess::chooseKey() {
    // A window of its own, not a wait: the window behind it goes on.
    auto* dialog = new PickerKeyDialog(
        storedKey(), [this](const QKeySequence& key) { return takeKey(key); }, &m_window);
    // open() returns at once and nobody here keeps the pointer, so the dialog deletes itself when
    // it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void QuickAccess::openPicker() {
    // The window to paste into is the one that has the focus before the picker takes it.
    if (m_pasteAction->isChecked())
        m_paste->rememberTarget();
    // The font and the paste mode are handed over at each opening, so a change made since the last
    // one takes effect.
    m_picker->setCopyFont(m_window.copyFont());
    m_picker->setPasting(m_pasteAction->isChecked());
    m_picker->open();
}

// The setting is asked again here, so a pick made after it was switched off is not pasted.
void QuickAccess::afterPick(const QString& name, int caretSteps) {
    if (m_pasteAction->isChecked())
        m_paste->pasteAfterPick(name, caretSteps);
}

// showNormal() brings back a hidden or minimised window, raise() puts it above the others and
// activateWindow() asks for the focus.
void QuickAccess::showWindow() {
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

// A malformed or unknown request is answered too, so the caller is not left without a reply. The
// commands that only act on windows leave the default reply as it is. A request without a
// "command" reads as an empty one and ends in the unknown branch.
QByteArray QuickAccess::serve(const QByteArray& request) {
    const std::optional<QJsonObject> parsed = CommandLine::decodeRequest(request);
    if (!parsed) {
        qWarning("Snipdock: refused a malformed request on the instance socket");
        return CommandLine::encode(CommandLine::refusal(CommandLine::Failed, QStringLiteral("malformed request")));
    }
    const QString command = parsed->value(QStringLiteral("command")).toString();
    CommandLine::Reply reply;
    try {
        if (command == QLatin1String("show")) {
            showWindow();
        } else if (command == QLatin1String("toggle")) {
            // Qt can still count a minimised window as visible, so both tests are needed: a window
            // on show is minimised, and one that is hidden or minimised is brought up.
            if (m_window.isVisible() && !m_window.isMinimized())
                m_window.showMinimized(); // into the tray where there is one
            else
                showWindow();
        } else if (command == QLatin1String("pick")) {
            openPicker();
        } else if (command == QLatin1String("copy")) {
            reply = m_commandLineCopy->copy(*parsed);
        } else if (command == QLatin1String("asked")) {
            reply = m_commandLineCopy->asked(*parsed);
        } else if (command == QLatin1String("list")) {
            // A "json" that is absent or no boolean reads as false and gives plain text.
            reply = list(parsed->value(QStringLiteral("json")).toBool());
        } else {
            qWarning("Snipdock: refused an unknown request on the instance socket");
            reply = CommandLine::refusal(CommandLine::Failed,
                                         QStringLiteral("unknown request \u201C%1\u201D").arg(command));
        }
    } catch (const std::exception& error) {
        reply = CommandLine::refusal(CommandLine::Failed, QString::fromUtf8(error.what()));
    }
    return CommandLine::encode(reply);
}
