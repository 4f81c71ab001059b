#pragma once

#include "spell/PieceWalk.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// The suggestion dialog "SpellCheck": one flagged word, its suggestions and the replacement.
// It lives for the whole run, so the replacement carries over from one word (and check) to the next.
class SuggestionDialog : public QDialog, public SuggestionPrompt {
    Q_OBJECT
public:
    explicit SuggestionDialog(QWidget* parent = nullptr);

    // The program's suggestion dialog: the first one made that is still alive, or null.
    static SuggestionDialog* programDialog();

    // Puts the dialog in the middle of the window (for a dialog made without a parent).
    void centreOver(const QWidget* window);

    // Fills the dialog for the flagged word; an empty list leaves "Replace with:" as it was.
    void prepare(const QString& flagged, const QStringList& suggestions);

    int ask(const QString& flagged, const QStringList& suggestions) override;
    QString replaceWord() const override { return m_replaceWord; }

private:
    void suggestionPicked();
    void changeClicked();
    void ignoreClicked();

    // Set by "&Change", emptied by "&Ignore"; kept between showings.
    QString m_replaceWord;
    QLineEdit* m_flaggedEdit;
    QLineEdit* m_replacementEdit;
    QListWidget* m_suggestionList;
    QPushButton* m_changeButton;
    QPushButton* m_ignoreButton;
    QPushButton* m_cancelButton;
};
