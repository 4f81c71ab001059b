#pragma once

#include "spell/SpellService.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class SuggestionDialog;

// The checker window "Spelling Checker": made for one check of the item text and freed afterwards.
// The check runs once, when the window is first shown and activated.
class SpellCheckerWindow : public QDialog {
    Q_OBJECT
public:
    // The window result of "Close" on the completion panel.
    static constexpr int AbortResult = 3;

    SpellCheckerWindow(QTextEdit* copyText, SuggestionDialog* suggestionDialog, SpellServiceFactory makeService,
                       QWidget* parent = nullptr);
    ~SpellCheckerWindow() override;

    bool checkRan() const { return m_checkStarted; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CheckFollower;

    void loadText();
    void startCheckOnce();
    void centreCompletionPanel();
    void centreCompletionControls();
    // Checks the shown text piece by piece and hands the result to the item editor.
    void runCheck();

    QPointer<QTextEdit> m_copyText;
    QPointer<SuggestionDialog> m_suggestionDialog;
    SpellServiceFactory m_makeService;
    bool m_checkStarted = false;
    // The item's text exactly as its editor holds it, and the same text as the walk reads it
    // (one character for one); corrections go into both.
    QString m_exact;
    QString m_walked;

    QPlainTextEdit* m_textView; // the text as the check walks it
    QFrame* m_completionPanel;  // "Spell Check has Completed." and Close, shown at the end
    QLabel* m_completionLabel;
    QPushButton* m_closeButton;
    QPushButton* m_spellCheckButton; // never shown
};
