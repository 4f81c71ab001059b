#pragma once

#include "texttools/Links.h"

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QUrl>
#include <optional>

class QTextEdit;
class QWidget;

// Makes the links in an existing editor look like links and clickable: a left click (without
// dragging) on a link emits linkClicked with the link's text and, unless told otherwise, opens
// exactly that link's URL through the Shell seam (findLinks says what counts as a link). The
// pointer turns into a hand over a link. The document's text and formats are not touched: links
// are shown by a highlighter, so they never reach Save or the clipboard as formatting.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    // Attaches to the editor (once; a second call returns the first opener). With
    // openThroughShell false the opener only emits linkClicked, for a handler to act on.
    static LinkOpener* attach(QTextEdit* editor, bool openThroughShell = true);

    // The link under a point of the editor's viewport, if any.
    std::optional<Link> linkAt(const QPoint& viewportPos) const;

Q_SIGNALS:
    // The link's text as it stands in the editor (openLink(QString) opens it) and the button.
    void linkClicked(const QString& linkText, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LinkOpener(QTextEdit* editor, bool openThroughShell);
    void showHand(bool overLink);

    QTextEdit* m_editor;
    QWidget* m_viewport;
    std::optional<Link> m_pressed;
    QPoint m_pressPos;
    bool m_handShown = false;
    QCursor m_cursorBefore;
};
