/*
 * Shows a flagged word with its suggestions and takes the user's answer in a modal loop. ask()
 * fills the widgets through prepare() and returns the code that a button passed to done();
 * replaceWord() then gives the text that Change stored. The list feeds the replacement field
 * through suggestionPicked(), so Change reads just that field, whether its text was picked or
 * typed.
 */
#include "spell/SuggestionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The QPointer turns null when its dialog is destroyed, so programDialog() does not return a
// dangling pointer and the next dialog constructed takes the place.
QPointer<SuggestionDialog> firstDialog;

// The spoken name is separate because a caption such as "&Change" holds an & that only marks the
// keyboard shortcut.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& spoken) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(spoken);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

SuggestionDialog::SuggestionDialog(QWidget* parent)
    : QDialog(parent) {
    if (!firstDialog)
        firstDialog = this;
    setObjectName(QStringLiteral("frSpellCheck"));
    setWindowTitle(QStringLiteral("SpellCheck"));

    m_flaggedEdit = new QLineEdit(this);
    m_flaggedEdit->setObjectName(QStringLiteral("edNID"));
    m_flaggedEdit->setReadOnly(true);
    m_flaggedEdit->setAccessibleName(QStringLiteral("Not in dictionary"));

    m_replacementEdit = new QLineEdit(this);
    m_replacementEdit->setObjectName(QStringLiteral("edReplaceWith"));
    m_replacementEdit->setAccessibleName(QStringLiteral("Replace with"));

    m_suggestionList = new QListWidget(this);
    m_suggestionList->setObjectName(QStringLiteral("lbSuggestions"));
    m_suggestionList->setAccessibleName(QStringLiteral("Suggestions"));

    m_changeButton = makeButton(this, QStringLiteral("btnChange"), QStringLiteral("&Change"), QStringLiteral("Change"));
    m_ignoreButton = makeButton(this, QStringLiteral("btnIgnore"), QStringLiteral("&Ignore"), QStringLiteral("Ignore"));
    m_cancelButton = makeButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    // Enter pressed in the replacement field acts as Change.
    m_changeButton->setDefault(true);

    // The labels come after the fields because makeLabel() needs an existing widget as buddy.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    layout->addWidget(makeLabel(this, QStringLiteral("Not in dictionary"), m_flaggedEdit));
    layout->addWidget(m_flaggedEdit);
    layout->addWidget(makeLabel(this, QStringLiteral("Replace with:"), m_replacementEdit));
    layout->addWidget(m_replacementEdit);
    layout->addWidget(makeLabel(this, QStringLiteral("Suggestions:"), m_suggestionList));
    layout->addWidget(m_suggestionList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_changeButton);
    buttons->addWidget(m_ignoreButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    for (QPushButton* button : {m_changeButton, m_ignoreButton, m_cancelButton})
        button->setMinimumWidth(60); // three buttons fit the narrow dialog
    resize(227, 215);

    // Mouse clicks and keyboard moves in the list both pick the entry, as a list click does.
    connect(m_suggestionList, &QListWidget::itemClicked, this, [this] { suggestionPicked(); });
    // Clicking the entry that is already current changes no row, so itemClicked is what brings its
    // text back after the user has typed over it.
    connect(m_suggestionList, &QListWidget::currentRowChanged, this, [this] { suggestionPicked(); });
    connect(m_changeButton, &QPushButton::clicked, this, [this] { changeClicked(); });
    connect(m_ignoreButton, &QPushButton::clicked, this, [this] { ignoreClicked(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { done(SpellCancel); });
}

SuggestionDialog* SuggestionDialog::programDialog() {
    return firstDialog;
}

// Works with frame rectangles on both sides, since move() places a window by its frame corner. A
// window frame of 1000 by 800 at 0,0 has its centre at 499,399, so a dialog frame of 227 by 215
// goes to 386,292.
void SuggestionDialog::centreOver(const QWidget* window) {
    if (!window)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(window->frameGeometry().center());
    move(frame.topLeft());
}

void SuggestionDialog::prepare(const QString& flagged, const QStringList& suggestions) {
    m_flaggedEdit->setText(flagged);
    m_suggestionList->clear();
    m_suggestionList->addItems(suggestions);
    if (m_suggestionList->count() > 0) {
        m_suggestionList->setCurrentRow(0);
        m_replacementEdit->setText(suggestions.front());
    }
    // With the whole text selected, the first key typed replaces the proposed word.
    m_replacementEdit->setFocus();
    m_replacementEdit->selectAll();
}

int SuggestionDialog::ask(const QString& flagged, const QStringList& suggestions) {
    prepare(flagged, suggestions);
    return exec();
}

void SuggestionDialog::suggestionPicked() {
    // With no current item, as in an empty list, the replacement field is left alone.
    if (QListWidgetItem* item = m_suggestionList->currentItem(); item && item->isSelected())
        m_replacementEdit->setText(item->text());
}

// An empty field stores an empty word, just as Ignore does, so the caller must tell the two apart
// by the result code. Cancel does not touch the stored word, which may then date from an earlier
// showing.
void SuggestionDialog::changeClicked() {
    m_replaceWord = m_replacementEdit->text();
    done(SpellChange);
}

void SuggestionDialog::ignoreClicked() {
    m_replaceWord.clear();
    done(SpellIgnore);
}
