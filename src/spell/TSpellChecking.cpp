#include "spell/TSpellChecking.h"

#include "platform/Errors.h"
#include "platform/Guard.h"
#include "spell/PieceWalk.h"
#include "spell/TfrSpellCheck.h"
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

// The text as the walk reads it and Memo shows it: a no-break space is a blank (pieces end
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

// Mirrors the walk in Memo: the piece under examination is selected there and corrections are written into it.
class TSpellChecking::MemoFollower : public WalkObserver {
public:
    explicit MemoFollower(TSpellChecking& window)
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
        m_window.Memo->setTextCursor(cursor);
    }

private:
    QTextCursor select(int start, int length) {
        QTextCursor cursor(m_window.Memo->document());
        const int end = cursor.document()->characterCount() - 1;
        cursor.setPosition(std::min(start, end));
        cursor.setPosition(std::min(start + length, end), QTextCursor::KeepAnchor);
        m_window.Memo->setTextCursor(cursor);
        return cursor;
    }

    TSpellChecking& m_window;
};

TSpellChecking::TSpellChecking(QTextEdit* copyText, TfrSpellCheck* frSpellCheck, SpellServiceFactory makeService,
                               QWidget* parent)
    : QDialog(parent)
    , m_copyText(copyText)
    , m_frSpellCheck(frSpellCheck)
    , m_makeService(std::move(makeService)) {
    setObjectName(QStringLiteral("SpellChecking"));
    setWindowTitle(QStringLiteral("Spelling Checker"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(QStringLiteral("Text being checked"));
    // Only the check writes here; typing would never reach the item.
    Memo->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Spell Check has Completed."));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    Panel1->resize(233, 85);
    Panel1->hide();

    S = new QLabel(QStringLiteral("Spell Check has Completed."), Panel1);
    S->setObjectName(QStringLiteral("S"));
    QFont bold(QStringLiteral("Tahoma"), 10);
    bold.setBold(true);
    S->setFont(bold);
    S->adjustSize();
    S->move(S->x(), 16);

    btnCancel = new QPushButton(QStringLiteral("Close"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(QStringLiteral("Close"));
    btnCancel->setGeometry(0, 48, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(AbortResult); });

    btnSpellCheck = new QPushButton(QStringLiteral("Spell Check"), this);
    btnSpellCheck->setObjectName(QStringLiteral("btnSpellCheck"));
    btnSpellCheck->setAccessibleName(QStringLiteral("Spell Check"));
    btnSpellCheck->hide();

    Panel1->installEventFilter(this);
    Panel1Resize();
    resize(661, 367);
    FormCreate();
}

TSpellChecking::~TSpellChecking() = default;

void TSpellChecking::FormCreate() {
    Memo->clear();
    if (!m_copyText)
        return;
    // Read exactly: plain-text conversion would lose no-break spaces and carriage returns.
    m_exact = EditorText::text(m_copyText);
    m_walked = walkedText(m_exact);
    Memo->setPlainText(m_walked);
}

void TSpellChecking::FormActivate() {
    // One showing runs one check; coming back to the window later does not start another.
    if (m_checkStarted)
        return;
    m_checkStarted = true;
    // Run after the activation is delivered: the check opens modal dialogs of its own.
    QTimer::singleShot(0, this, [this] { guarded([this] { RunCheck(); }); });
}

void TSpellChecking::FormResize() {
    const QRect memo = Memo->geometry();
    Panel1->move(memo.x() + memo.width() / 2 - Panel1->width() / 2,
                 memo.y() + memo.height() / 2 - Panel1->height() / 2);
}

void TSpellChecking::Panel1Resize() {
    for (QWidget* control : {static_cast<QWidget*>(S), static_cast<QWidget*>(btnCancel)})
        control->move(Panel1->width() / 2 - control->width() / 2, control->y());
}

void TSpellChecking::RunCheck() {
    if (!m_frSpellCheck)
        throw SnipdockError(QStringLiteral("The spelling suggestion window is not available."));
    std::unique_ptr<SpellService> service;
    {
        WaitCursor wait;
        service = m_makeService();
    }
    if (!service)
        throw SnipdockError(QStringLiteral("No spelling checker is available."));

    // A dialog made without a parent is still shown over the main window.
    if (!m_frSpellCheck->parentWidget())
        m_frSpellCheck->centreOver(parentWidget());
    Memo->moveCursor(QTextCursor::Start);
    MemoFollower follower(*this);
    runPieceWalk(QString(m_walked), *service, *m_frSpellCheck, &follower);
    service->end();
    service.reset();

    Memo->moveCursor(QTextCursor::Start);
    // Leave an unchanged item alone, so its formatting survives a check that corrected nothing.
    if (m_copyText && EditorText::text(m_copyText) != m_exact)
        EditorText::setText(m_copyText, m_exact);
    FormResize();
    Panel1->show();
    Panel1->raise();
    btnCancel->setFocus();
}

bool TSpellChecking::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (event->type() == QEvent::Show) {
        // Some desktops do not activate a new window; the check must run all the same.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
    return QDialog::event(event);
}

void TSpellChecking::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

bool TSpellChecking::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::Resize)
        Panel1Resize();
    return QDialog::eventFilter(watched, event);
}
