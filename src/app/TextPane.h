#pragma once

#include "fillins/FillInTemplate.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QFontComboBox;
class QMenu;
class QPlainTextEdit;
class QTextEdit;
class QToolButton;
class SuggestionDialog;

// The text pane of the item view (`Panel14`): the rich-text editor of the item's text over the
// hidden plain memo, the formatting bar above them, the editor's menu, and every command on the
// text (scrambling, the clipboard, formatting, links, the spell check).
class TextPane : public QWidget {
    Q_OBJECT
public:
    explicit TextPane(QWidget* parent = nullptr);

    // The item's text, exactly as the editor holds it.
    QString text() const;
    void setText(const QString& text);
    QTextEdit* editor() const { return m_textEdit; }
    // The editor read-only or editable, in the colour of its state.
    void setEditable(bool editable);
    // The window's edit mode, which the scrambling, Delete All and the spell check ask for.
    void setEditMode(bool editMode) { m_editMode = editMode; }
    // The spell check's suggestion dialog.
    void setSuggestionDialog(SuggestionDialog* dialog);
    SuggestionDialog* suggestionDialog() const;

    // The formatting bar; its boxes say what the editor's text is set in once loaded.
    void setFormattingBarShown(bool shown);
    void loadFormattingBar();
    // The font name box, made when the bar first needs it: filling it with every installed family
    // would hold up the start.
    QFontComboBox* fontNameBox();

    // What a copy of the text on screen fills in from: the shortcut's name (its values last filled
    // in are remembered under it; empty for none) and the shortcuts {{snippet:...}} may take in.
    struct SnippetOrigin {
        QString name;
        FillIns::SnippetLookup lookup;
    };
    void setSnippetOrigin(std::function<SnippetOrigin()> origin) { m_origin = std::move(origin); }
    // The names "Insert Fill-in" offers for another shortcut's text.
    void setShortcutNames(std::function<QStringList()> names) { m_shortcutNames = std::move(names); }

    // The commands of the toolbar and the list's menu on the text.
    void scramble();
    void decryptAndCopy();
    // Copies the item on screen, its fill-ins filled in (the fill-in window asks for inputs and
    // choices, modal over the window); a picture (the pane hidden) as the picture its text names.
    // `copied` runs once it is on the clipboard: at once, or when the fill-in window is answered.
    void copyAll(std::function<void()> copied = {});
    // The line under the editor about the last copy (fill-ins left as typed); empty hides it.
    void showNotice(const QString& line);
    void checkSpelling();
    // The base font every copy carries: the editor's own.
    QFont copyFont() const;

    // Whether the editor has the focus, and undoes its last edit (once).
    bool hasEditorFocus() const;
    bool undoAvailable() const;
    void undo();

Q_SIGNALS:
    // The editor's text changed (typing, undo, a command).
    void textChanged();
    void memoChanged();
    // Tabbing into the hidden memo.
    void memoTabbedInto();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFormattingBar();
    void buildTextCell();
    void buildMenu();
    void nameControls();
    // The hidden memo took the focus: it goes on to the editor (or, going back, before the memo).
    void passFocusOn(Qt::FocusReason reason);
    // The editor's text through the fill-ins to the clipboard.
    void copyText(std::function<void()> copied);
    // "Insert Fill-in": its entries, and the fill-in written at the caret.
    void buildFillInMenu();
    void insertFillIn(const QString& fillIn);

    bool m_editMode = false;
    QPointer<SuggestionDialog> m_suggestionDialog;
    QWidget* m_formatBar = nullptr;
    QFontComboBox* m_fontNameBox = nullptr; // made by fontNameBox()
    QComboBox* m_sizeBox = nullptr;
    QToolButton* m_boldButton = nullptr;
    QToolButton* m_italicButton = nullptr;
    QToolButton* m_underlineButton = nullptr;
    QToolButton* m_strikeOutButton = nullptr;
    QComboBox* m_colourBox = nullptr;
    QWidget* m_textCell = nullptr;          // the editor over the hidden memo
    QTextEdit* m_textEdit = nullptr;        // the item editor
    QPlainTextEdit* m_hiddenMemo = nullptr; // beneath the editor; never seen
    QMenu* m_textMenu = nullptr;            // the editor's and the hidden memo's
    QAction* m_copySelectedAction = nullptr;
    QAction* m_deleteAllAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    QAction* m_decryptTextAction = nullptr;
    QMenu* m_fillInMenu = nullptr; // "Insert Fill-in", in the editor's menu
    QLabel* m_notice = nullptr;    // about the last copy
    std::function<SnippetOrigin()> m_origin;
    std::function<QStringList()> m_shortcutNames;
};
