/*
 * Builds a pane with two red caution labels above a plain-text memo, and moves text between that
 * memo and its caller as a list of lines. showLines fills the memo and keeps the same list as the
 * baseline that linesAsRead returns, while lines reads what the memo holds now, so a caller can
 * compare the two. An event filter on the labels turns the mouse entering either of them into
 * headerEntered.
 */
#include "app/AdminView.h"

#include "app/FieldColours.h"
#include "app/PaneParts.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

AdminView::AdminView(QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    PaneParts::zeroMargins(layout);

    m_cautionHeader = new QWidget(this);
    m_cautionHeader->setFixedHeight(112);
    auto* header = new QVBoxLayout(m_cautionHeader);
    header->setContentsMargins(8, 6, 8, 6);
    m_cautionTitle =
        PaneParts::redLabel(m_cautionHeader, QStringLiteral("********** CAUTION **********"), 32, Qt::AlignCenter);
    header->addWidget(m_cautionTitle);
    m_cautionText = PaneParts::redLabel(
        m_cautionHeader, QStringLiteral("CAUTION - CHANGES MADE HERE SHOULD BE DONE BY AN ADMINISTRATOR! "), 24,
        Qt::AlignCenter);
    m_cautionText->setWordWrap(true);
    header->addWidget(m_cautionText, 1);
    layout->addWidget(m_cautionHeader);

    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FieldColours::apply(m_memo, FieldColours::readOnly());
    layout->addWidget(m_memo, 1);

    for (QLabel* label : {m_cautionTitle, m_cautionText}) {
        label->setAccessibleName(label->text().trimmed());
        label->installEventFilter(this);
    }
    PaneParts::applyNames({
        {this, "Panel7"},
        {m_cautionHeader, "Panel17"},
        {m_cautionTitle, "Label9"},
        {m_cautionText, "Label8"},
        {m_memo, "Memo1"},
    });
    PaneParts::applySpokenNames({{m_memo, "Admin File"}});
}

void AdminView::showLines(const QStringList& lines) {
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
    // Edits in the memo leave this baseline alone; only the next showLines replaces it.
    m_asRead = lines;
}

QStringList AdminView::lines() const {
    // The memo's lines exactly: toPlainText() would turn every no-break space (the scrambled "_")
    // into a blank and so change items that were never touched.
    QString raw = m_memo->document()->toRawText();
    // toRawText() parts the blocks with U+2029, which has to become a line feed before the split
    // can find the lines.
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped below. An empty memo gives one
    // empty line, not an empty list.
    QStringList result = raw.split(QLatin1Char('\n'));
    // A last line end closes the last line; it opens no new empty one.
    if (result.size() > 1 && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

void AdminView::setEditable(bool editable) {
    PaneParts::setEditable(m_memo, editable);
}

bool AdminView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && (watched == m_cautionTitle || watched == m_cautionText))
        Q_EMIT headerEntered();
    // The event is only observed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}
