/*
 * Records a key for the quick picker and hands it over only when it passes the rules here and the
 * callback accepts it. A press goes from the recorder, with the event filter moving the focus to
 * OK to end the recording, to recorded(), which judges it and enables or disables OK. OK and No
 * Key both end in take(), which checks again, asks the callback and closes the dialog only on an
 * empty answer. The callback must be set, since take() calls it without a test.
 */
#include "app/PickerKeyDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A key that types or moves in what the user works on: programs use it, also with Ctrl or Alt.
bool typingKey(Qt::Key key) {
    if (key < Qt::Key_Escape) // every printable key, the space included
        return true;
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// A modifier pressed alone arrives as a key press of its own, so it has to be told apart from the
// key it is held with. Key_unknown counts here too, as it names no key that could be bound.
bool modifierKey(Qt::Key key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

QString quoted(const QKeySequence& key) {
    return QStringLiteral("\u201C%1\u201D").arg(key.toString(QKeySequence::NativeText));
}

} // namespace

// The checks run from the form of the key to its use, and the first that fails gives the message.
// Ctrl+Alt+V passes, and so does Ctrl+F5, because F5 is no typing key. Ctrl+C is refused for
// having neither Alt nor Super, and Shift+F5 because Shift does not count as a modifier here.
QString PickerKeyDialog::refusal(const QKeySequence& key) {
    if (key.isEmpty())
        return {};
    if (key.count() > 1)
        return QStringLiteral("%1 is a sequence of keys; the quick picker opens on one key with its modifiers, such as "
                              "%2.")
            .arg(quoted(key), Example);
    // The sequence holds exactly one key from here on, so index 0 is valid.
    const QKeyCombination combination = key[0];
    const Qt::Key pressed = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifierKey(pressed))
        return QStringLiteral("%1 is no key of its own; press one key with Ctrl, Alt or Super, such as %2.")
            .arg(quoted(key), Example);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool super = modifiers.testFlag(Qt::MetaModifier);
    // F13 to F35 are the keys that pass with no modifier at all.
    const bool rareKey = pressed >= Qt::Key_F13 && pressed <= Qt::Key_F35;
    if (!ctrl && !alt && !super && !rareKey)
        return QStringLiteral("%1 alone is a key every program uses; hold Ctrl, Alt or Super with it, such as %2.")
            .arg(quoted(key), Example);
    // Ctrl+C, Alt+F and the like are the programs' own commands and menus.
    if (typingKey(pressed) && !super && !(ctrl && alt))
        return QStringLiteral("Programs use %1 themselves; hold both Ctrl and Alt, or Super, with the key, such as "
                              "%2.")
            .arg(quoted(key), Example);
    return {};
}

PickerKeyDialog::PickerKeyDialog(const QKeySequence& current, TakeKey takeKey, QWidget* parent)
    : QDialog(parent)
    , m_takeKey(std::move(takeKey)) {
    setObjectName(QStringLiteral("PickerKeyDialog"));
    setWindowTitle(QStringLiteral("Quick picker key"));
    auto* column = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Press the key that opens the quick picker from any program, with Ctrl, "
                                           "Alt or Super, such as %1.")
                                .arg(Example),
                            this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_recorder = new QKeySequenceEdit(current, this);
    m_recorder->setObjectName(QStringLiteral("PickerKeyRecorder"));
    m_recorder->setAccessibleName(QStringLiteral("Quick picker key"));
    hint->setBuddy(m_recorder);
    column->addWidget(m_recorder);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("PickerKeyMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    // Room for the longest message from the start: the dialog does not jump when one comes.
    m_message->setMinimumHeight(m_message->fontMetrics().lineSpacing() * 3);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_message);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = m_buttons->button(QDialogButtonBox::Ok);
    m_noKey = m_buttons->addButton(QStringLiteral("No Key"), QDialogButtonBox::ResetRole);
    m_noKey->setObjectName(QStringLiteral("PickerNoKey"));
    m_noKey->setToolTip(QStringLiteral("No key opens the quick picker; \"snipdock --pick\" still does"));
    column->addWidget(m_buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 56);

    // The recorder says what it took once the recording ends (a second after the last key, or on
    // leaving it): the first key pressed ends it, so one press is the key.
    m_recorder->installEventFilter(this);
    connect(m_recorder, &QKeySequenceEdit::keySequenceChanged, this, &PickerKeyDialog::recorded);
    // The box's accepted signal is not connected, so OK closes the dialog only through take(),
    // once the key has been accepted.
    connect(m_ok, &QPushButton::clicked, this, [this] { take(key()); });
    connect(m_noKey, &QPushButton::clicked, this, [this] {
        // Clearing can signal an empty sequence, which recorded() ignores, so the message stays as
        // it is until take() has its answer.
        m_recorder->clear();
        take({});
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!current.isEmpty())
        say(QStringLiteral("%1 opens the quick picker now.").arg(current.toString(QKeySequence::NativeText)), false);
    m_recorder->setFocus(Qt::OtherFocusReason);
}

QKeySequence PickerKeyDialog::key() const {
    return m_recorder->keySequence();
}

// Holding Ctrl and Alt and pressing V gives three presses; the first two are modifiers and are
// passed over, so only V moves the focus. The filter sees a press before the recorder does, hence
// the zero timer: when it fires, the recorder has dealt with the key. The press is not swallowed
// here.
bool PickerKeyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_recorder && event->type() == QEvent::KeyPress &&
        !modifierKey(Qt::Key(static_cast<QKeyEvent*>(event)->key())))
        QTimer::singleShot(0, this, [this] {
            // The focus may have moved elsewhere before the timer fires, and is then left where it
            // is.
            if (m_recorder->hasFocus() && !m_recorder->keySequence().isEmpty())
                m_ok->setFocus(Qt::OtherFocusReason);
        });
    return QDialog::eventFilter(watched, event);
}

void PickerKeyDialog::recorded(const QKeySequence& key) {
    if (key.isEmpty())
        return;
    // One key with its modifiers, should the recording have taken more.
    if (key.count() > 1) {
        // Setting the shortened sequence signals a change, which brings recorded() back with a
        // single key. This call returns without a verdict, so the key is judged once.
        m_recorder->setKeySequence(QKeySequence(key[0]));
        return;
    }
    const QString why = refusal(key);
    m_ok->setEnabled(why.isEmpty());
    say(why.isEmpty()
            ? QStringLiteral("Press OK to open the quick picker with %1.").arg(key.toString(QKeySequence::NativeText))
            : why,
        !why.isEmpty());
}

// An empty key passes refusal() and so reaches the callback, which is how No Key is taken. After a
// refusal from either source the dialog stays open, with OK disabled until recorded() sees a
// usable key.
void PickerKeyDialog::take(const QKeySequence& key) {
    const QString why = refusal(key);
    const QString refused = why.isEmpty() ? m_takeKey(key) : why;
    if (refused.isEmpty()) {
        accept();
        return;
    }
    say(refused, true);
    m_ok->setEnabled(false);
    m_recorder->setFocus(Qt::OtherFocusReason);
}

void PickerKeyDialog::say(const QString& text, bool refused) {
    m_message->setText(text);
    // A refusal is said out loud as it comes.
    m_message->setAccessibleName(refused ? QStringLiteral("Not taken") : QStringLiteral("Key"));
    m_message->setAccessibleDescription(text);
}
