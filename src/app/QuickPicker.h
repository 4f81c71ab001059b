#pragma once

#include "app/Snippets.h"

#include <QWidget>

class ItemFilterProxy;
class ItemListModel;
class QLabel;
class QLineEdit;
class QListView;

// The quick picker: a small window without a frame, on top, centred on the screen with the
// pointer. Typing filters the shortcuts, the arrows choose, Enter copies and closes, Escape closes.
// A pick with inputs or choices goes on in the fill-in window, which takes the picker's place.
class QuickPicker : public QWidget {
    Q_OBJECT
public:
    explicit QuickPicker(QWidget* parent = nullptr);

    // Reads the shortcuts from copy.ini, empties the query and comes up with the keyboard focus.
    void open();
    // The base font a pick's text carries (the main window's, so every copy path gives the same).
    void setCopyFont(const QFont& font) { m_copyFont = font; }
    // Whether a pick is pasted afterwards: the fill-in window's button says "Paste" then.
    void setPasting(bool pasting) { m_pasting = pasting; }
    QLineEdit* queryField() const { return m_query; }
    // The shortcuts that match the query, in list order.
    QListView* resultList() const { return m_results; }
    // The chosen shortcut's text as the picker shows it.
    QLabel* preview() const { return m_preview; }
    // The lines of a text the preview shows at that width.
    static constexpr int PreviewLines = 2;
    static QString previewLines(const QString& text, const QFont& font, int width);

Q_SIGNALS:
    // The shortcut went to the clipboard and the picker closed (with the fill-in window, if it
    // asked). caretSteps: the Left presses from the end of the text to where {{cursor}} was.
    void picked(const QString& name, int caretSteps);
    // Closed without a pick.
    void dismissed();
    // A pick left fill-ins as typed (unknown names): the line that says which.
    void noticed(const QString& notice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void filter();
    void pick();
    void finishPick(const QString& name, const SnippetCopy::Result& result);
    void dismiss();
    void moveBy(int rows);
    void showPreview();
    void layOutPreview();
    void setFrameLook();
    // The shortcut of the current result row, none when there is no result.
    const Snippets::Item* current() const;

    QLineEdit* m_query = nullptr;
    QListView* m_results = nullptr;
    QLabel* m_preview = nullptr;     // the start of the chosen shortcut's text
    QString m_previewText;           // all of it
    QLabel* m_status = nullptr;      // an error of the last pick
    QList<Snippets::Item> m_items;   // the rows of m_rows, in their order
    ItemListModel* m_rows = nullptr; // every shortcut
    ItemFilterProxy* m_shown = nullptr;
    bool m_wasActive = false;
    QFont m_copyFont;
    bool m_pasting = false;
};
