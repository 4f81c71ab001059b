#include "spell/SpellCheckerWindow.h"

#include "platform/Errors.h"
#include "platform/Guard.h"
#include "spell/PieceWalk.h"
#include "spell/SuggestionDialog.h"
#include "texttools/EditorText.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The text as the walk reads it and the text view shows it: a no-break space is a blank (pieces end
// there) and every kind of line break is "\n", each one character for one, so positions in it
// are positions in the exact text.
QString walkedText(QString text) {
    for (QChar& c : text) {
        if (c.unicode() == 0x00A0)
            c = u' ';
        else if (c == u'\r' || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0xFDD0 ||
                 c.unicode() == 0xFDD1)
            c = u'\n';
    }
    return text;
}

// A corrected piece as the exact text writes it: its line breaks are the exact text's own. A
// suggestion never holds a line break, so they come in the same order as before.
QString exactPiece(const QString& exact, const QString& walked, int start, int length, const QString& corrected) {
    QString result = corrected;
    qsizetype from = start;
    for (QChar& c : result) {
        if (c != u'\n')
            continue;
        while (from < start + length && walked.at(from) != u'\n')
            ++from;
        if (from < start + length)
            c = exact.at(from++);
    }
    return result;
}

// A window caption is one line: the line breaks of a piece show as blanks there.
QString captionOf(QString piece) {
    for (QChar& c : piece) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return piece;
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Mirrors the walk in the text view: the piece under examination is selected there and corrections are
// written into it.
class SpellCheckerWindow::CheckFollower : public WalkObserver {
public:
    explicit CheckFollower(SpellCheckerWindow& window)
        : m_window(window) {}

    void examining(int start, const QString& piece) override {
        select(start, static_cast<int>(piece.size()));
        m_window.setWindowTitle(captionOf(piece));
    }

    void replaced(int start, int length, const QString& replacement) override {
        m_window.m_exact.replace(start, length,
                                 exactPiece(m_window.m_exact, m_window.m_walked, start, length, replacement));
        m_window.m_walked.replace(start, length, replacement);
        QTextCursor cursor = select(start, length);
        cursor.insertText(replacement);
        m_window.m_textView->setTextCursor(cursor);
    }

private:
    QTextCursor select(int start, int length) {
        QTextCursor cursor(m_window.m_textView->document());
        const int end = cursor.document()->characterCount() - 1;
        cursor.setPosition(std::min(start, end));
        cursor.setPosition(std::min(start + length, end), QTextCursor::KeepAnchor);
        m_window.m_textView->setTextCursor(cursor);
        return cursor;
    }

    SpellCheckerWindow& m_window;
};

SpellCheckerWindow::SpellCheckerWindow(QTextEdit* copyText, SuggestionDialog* suggestionDialog,
                                       SpellServiceFactory makeService, QWidget* parent)
    : QDialog(parent)
    , m_copyText(copyText)
    , m_suggestionDialog(suggestionDialog)
    , m_makeService(std::move(makeService)) {
    setObjectName(QStringLiteral("SpellChecking"));
    setWindowTitle(QStringLiteral("Spelling Checker"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("Memo"));
    m_textView->setAccessibleName(QStringLiteral("Text being checked"));
    // Only the check writes here; typing would never reach the item.
    m_textView->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);

    m_completionPanel = new QFrame(this);
    m_completionPanel->setObjectName(QStringLiteral("Panel1"));
    m_completionPanel->setAccessibleName(QStringLiteral("Spell Check has Completed."));
    m_completionPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_completionPanel->setLineWidth(1);
    m_completionPanel->setAutoFillBackground(true);
    m_completionPanel->resize(233, 85);
    m_completionPanel->hide();

    m_completionLabel = new QLabel(QStringLiteral("Spell Check has Completed."), m_completionPanel);
    m_completionLabel->setObjectName(QStringLiteral("S"));
    QFont bold(QStringLiteral("Tahoma"), 10);
    bold.setBold(true);
    m_completionLabel->setFont(bold);
    m_completionLabel->adjustSize();
    m_completionLabel->move(m_completionLabel->x(), 16);

    m_closeButton = new QPushButton(QStringLiteral("Close"), m_completionPanel);
    m_closeButton->setObjectName(QStringLiteral("btnCancel"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_closeButton->setGeometry(0, 48, 75, 25);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { done(AbortResult); });

    m_spellCheckButton = new QPushButton(QStringLiteral("Spell Check"), this);
    m_spellCheckButton->setObjectName(QStringLiteral("btnSpellCheck"));
    m_spellCheckButton->setAccessibleName(QStringLiteral("Spell Check"));
    m_spellCheckButton->hide();

    m_completionPanel->installEventFilter(this);
    centreCompletionControls();
    resize(661, 367);
    loadText();
}

SpellCheckerWindow::~SpellCheckerWindow() = default;

void SpellCheckerWindow::loadText() {
    m_textView->clear();
    if (!m_copyText)
        return;
    // Read exactly: plain-text conversion would lose no-break spaces and carriage returns.
    m_exact = EditorText::text(m_copyText);
    m_walked = walkedText(m_exact);
    m_textView->setPlainText(m_walked);
}

void SpellCheckerWindow::startCheckOnce() {
    // One showing runs one check; coming back to the window later does not start another.
    if (m_checkStarted)
        return;
    m_checkStarted = true;
    // Run after the activation is delivered: the check opens modal dialogs of its own.
    QTimer::singleShot(0, this, [this] { guarded([this] { runCheck(); }); });
}

void SpellCheckerWindow::centreCompletionPanel() {
    const QRect memo = m_textView->geometry();
    m_completionPanel->move(memo.x() + memo.width() / 2 - m_completionPanel->width() / 2,
                            memo.y() + memo.height() / 2 - m_completionPanel->height() / 2);
}

void SpellCheckerWindow::centreCompletionControls() {
    for (QWidget* control : {static_cast<QWidget*>(m_completionLabel), static_cast<QWidget*>(m_closeButton)})
        control->move(m_completionPanel->width() / 2 - control->width() / 2, control->y());
}

void SpellCheckerWindow::runCheck() {
    if (!m_suggestionDialog)
        throw SnipdockError(QStringLiteral("The spelling suggestion window is not available."));
    std::unique_ptr<SpellService> service;
    {
        WaitCursor wait;
        service = m_makeService();
    }
    if (!service)
        throw SnipdockError(QStringLiteral("No spelling checker is available."));

    // A dialog made without a parent is still shown over the main window.
    if (!m_suggestionDialog->parentWidget())
        m_suggestionDialog->centreOver(parentWidget());
    m_textView->moveCursor(QTextCursor::Start);
    CheckFollower follower(*this);
    runPieceWalk(QString(m_walked), *service, *m_suggestionDialog, &follower);
    service->end();
    service.reset();

    m_textView->moveCursor(QTextCursor::Start);
    // Leave an unchanged item alone, so its formatting survives a check that corrected nothing.
    if (m_copyText && EditorText::text(m_copyText) != m_exact)
        EditorText::setText(m_copyText, m_exact);
    centreCompletionPanel();
    m_completionPanel->show();
    m_completionPanel->raise();
    m_closeButton->setFocus();
}

bool SpellCheckerWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        startCheckOnce();
    } else if (event->type() == QEvent::Show) {
        // Some desktops do not activate a new window; the check must run all the same.
        QTimer::singleShot(0, this, [this] { startCheckOnce(); });
    }
    return QDialog::event(event);
}

void SpellCheckerWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    centreCompletionPanel();
}

bool SpellCheckerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_completionPanel && event->type() == QEvent::Resize)
        centreCompletionControls();
    return QDialog::eventFilter(watched, event);
}
