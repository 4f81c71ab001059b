#pragma once

#include <QObject>
#include <QTextEdit>
#include <QTimer>

// Shows the fill-ins of an editor's text as such, as links are shown: each on a light tint of the
// palette's highlight, and one left as typed (a misspelt name, a known one with options it does not
// take) with a red wavy underline instead. Drawn as the editor's extra selections, so nothing reaches
// the document: Save and the clipboard never see it. Follows every edit and a change of palette,
// once the event loop comes round.
class FillInMarks : public QObject {
    Q_OBJECT
public:
    // Attaches to the editor (once; a second call returns the first).
    static FillInMarks* attach(QTextEdit* editor);

    // The marks as drawn now: where each stands in the document, and whether it was left as typed.
    struct Mark {
        int start = 0;
        int length = 0;
        bool unknown = false;
    };
    QList<Mark> marks() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FillInMarks(QTextEdit* editor);
    void update();

    QTextEdit* m_editor;
    QTimer m_pending;
};
