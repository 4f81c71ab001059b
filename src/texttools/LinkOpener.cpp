/*
 * Marks the links of an editor and turns mouse events on its viewport into link clicks. The
 * highlighter and the hit test both ask findLinks about one block's text, so what looks like a
 * link is also what reacts. A left press stores the link under it, and the release emits
 * linkClicked only if it ends on that same link; with shell opening on, the constructor has
 * connected that signal to openLink. The event filter returns false throughout, so the editor
 * still handles its events.
 */
#include "texttools/LinkOpener.h"

#include "platform/Guard.h"
#include "texttools/Links.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

class LinkHighlighter : public QSyntaxHighlighter {
public:
    LinkHighlighter(QTextDocument* document, const QColor& colour)
        : QSyntaxHighlighter(document) {
        m_format.setForeground(colour);
        m_format.setFontUnderline(true);
    }

protected:
    void highlightBlock(const QString& text) override {
        for (const Link& link : findLinks(text)) {
            setFormat(static_cast<int>(link.start), static_cast<int>(link.length), m_format);
        }
    }

private:
    QTextCharFormat m_format;
};

} // namespace

LinkOpener* LinkOpener::attach(QTextEdit* editor, bool openThroughShell) {
    // The search covers direct children only; when an opener is found, the openThroughShell of
    // this call has no effect.
    if (auto* existing = editor->findChild<LinkOpener*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new LinkOpener(editor, openThroughShell);
}

LinkOpener::LinkOpener(QTextEdit* editor, bool openThroughShell)
    : QObject(editor)
    , m_editor(editor)
    , m_viewport(editor->viewport()) {
    new LinkHighlighter(editor->document(), editor->palette().color(QPalette::Link));
    // Without tracking, move events arrive only while a button is held, and the hand would not
    // appear on hovering.
    m_viewport->setMouseTracking(true);
    m_viewport->installEventFilter(this);
    if (openThroughShell) {
        connect(this, &LinkOpener::linkClicked, this,
                [](const QString& linkText) { guarded([&] { openLink(linkText); }); });
    }
}

std::optional<Link> LinkOpener::linkAt(const QPoint& viewportPos) const {
    // Layout positions count from the top of the document, so the scroll offset is added: y 30
    // with the bar at 200 is 230.
    const QPointF docPos(viewportPos.x() + m_editor->horizontalScrollBar()->value(),
                         viewportPos.y() + m_editor->verticalScrollBar()->value());
    const QTextBlock block = m_editor->cursorForPosition(viewportPos).block();
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || layout == nullptr) {
        return std::nullopt;
    }
    const QList<Link> links = findLinks(block.text());
    if (links.isEmpty()) {
        return std::nullopt;
    }
    // Hit only on the link's own characters, not on the blank space beside or below them.
    const QPointF inBlock = docPos - layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height()) {
            continue;
        }
        const qsizetype lineStart = line.textStart();
        const qsizetype lineEnd = lineStart + line.textLength();
        for (const Link& link : links) {
            // A wrapped link is tested line by line: one covering 10 to 40, on a line covering 20
            // to 35, is cut to 20 to 35.
            const qsizetype from = std::max(link.start, lineStart);
            const qsizetype to = std::min(link.start + link.length, lineEnd);
            if (from >= to) {
                continue;
            }
            const qreal x1 = line.cursorToX(static_cast<int>(from));
            const qreal x2 = line.cursorToX(static_cast<int>(to));
            // In right-to-left text the start lies to the right of the end, hence the min and max.
            if (inBlock.x() >= std::min(x1, x2) && inBlock.x() < std::max(x1, x2)) {
                Link found = link;
                // Turns the offset in the block into a position in the document, so that links at
                // the same offset in two paragraphs differ when press and release are compared.
                found.start += block.position();
                return found;
            }
        }
    }
    return std::nullopt;
}

bool LinkOpener::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the kept pointer: the viewport still gets events while the editor is being
    // destroyed, when the editor must not be called any more.
    if (watched != m_viewport) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed.reset();
        if (mouse->button() == Qt::LeftButton) {
            m_pressPos = mouse->position().toPoint();
            m_pressed = linkAt(m_pressPos);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Taken out whatever follows, so one press can serve only one release.
        const std::optional<Link> pressed = std::exchange(m_pressed, std::nullopt);
        const QPoint pos = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || !pressed ||
            (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            break;
        }
        if (const std::optional<Link> released = linkAt(pos); released && released->start == pressed->start) {
            Q_EMIT linkClicked(pressed->text, mouse->button());
        }
        break;
    }
    case QEvent::MouseMove:
        showHand(linkAt(static_cast<QMouseEvent*>(event)->position().toPoint()).has_value());
        break;
    case QEvent::Leave:
        showHand(false);
        break;
    default:
        break;
    }
    return false;
}

void LinkOpener::showHand(bool overLink) {
    // This does more than save work: a second call over a link would store the hand itself as the
    // cursor to restore.
    if (overLink == m_handShown) {
        return;
    }
    if (overLink) {
        m_cursorBefore = m_viewport->cursor();
        m_viewport->setCursor(Qt::PointingHandCursor);
    } else {
        m_viewport->setCursor(m_cursorBefore);
    }
    m_handShown = overLink;
}
