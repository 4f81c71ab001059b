#include "fillins/FillInMarks.h"

#include "fillins/FillInSyntax.h"

#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A tint of the highlight over the field's own background: light on a light palette, dark on a
// dark one, and the text stays readable in its own colour.
QColor tint(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    return QColor(mix(base.red(), highlight.red()), mix(base.green(), highlight.green()),
                  mix(base.blue(), highlight.blue()));
}

QTextEdit::ExtraSelection selection(QTextDocument* document, qsizetype start, qsizetype length,
                                    const QTextCharFormat& format) {
    QTextEdit::ExtraSelection marked;
    marked.cursor = QTextCursor(document);
    marked.cursor.setPosition(int(start));
    marked.cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    marked.format = format;
    return marked;
}

} // namespace

FillInMarks* FillInMarks::attach(QTextEdit* editor) {
    if (auto* existing = editor->findChild<FillInMarks*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FillInMarks(editor);
}

FillInMarks::FillInMarks(QTextEdit* editor)
    : QObject(editor)
    , m_editor(editor) {
    setObjectName(QStringLiteral("FillInMarks"));
    // Once the edit is over: cursors made on a document while it finishes an edit (a new text
    // set) spoil the document's list of its cursors. One update for a run of changes.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &FillInMarks::update);
    // textChanged also follows a new document (setDocument).
    connect(editor, &QTextEdit::textChanged, &m_pending, qOverload<>(&QTimer::start));
    editor->installEventFilter(this);
    m_pending.start();
}

bool FillInMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::PaletteChange)
        m_pending.start();
    return QObject::eventFilter(watched, event);
}

void FillInMarks::update() {
    QTextDocument* document = m_editor->document();
    // The raw text counts a character per document position, as the cursors do.
    const FillIns::Scan found = FillIns::scan(document->toRawText());
    QTextCharFormat known;
    known.setBackground(tint(m_editor->palette()));
    // One left as typed is no fill-in: no tint, a wavy line under it.
    QTextCharFormat unknown;
    unknown.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    // A warning red that shows on a light field and a dark one.
    unknown.setUnderlineColor(m_editor->palette().color(QPalette::Base).lightness() > 128 ? QColor(0xc0, 0x20, 0x20)
                                                                                          : QColor(0xff, 0x80, 0x80));
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(found.tokens.size() + found.unknown.size());
    for (const FillIns::Token& token : found.tokens)
        marks.append(selection(document, token.start, token.length, known));
    for (const FillIns::Span& span : found.unknown)
        marks.append(selection(document, span.start, span.length, unknown));
    // Nothing to draw, nothing drawn: a text without fill-ins looks as it always has.
    if (marks.isEmpty() && m_editor->extraSelections().isEmpty())
        return;
    m_editor->setExtraSelections(marks);
}

QList<FillInMarks::Mark> FillInMarks::marks() const {
    QList<Mark> drawn;
    for (const QTextEdit::ExtraSelection& marked : m_editor->extraSelections())
        drawn.append({marked.cursor.selectionStart(), marked.cursor.selectionEnd() - marked.cursor.selectionStart(),
                      marked.format.underlineStyle() == QTextCharFormat::WaveUnderline});
    return drawn;
}
