/*
 * Asks the user what to do with one flagged word and keeps the answer for the caller. The
 * constructor builds the widgets and wires their signals; each ask() then loads them through
 * prepare() and blocks in exec() until a button ends it with a result code. Text reaches
 * ReplaceWord by one route: from the list or keyboard into edReplaceWith, and from there when
 * Change is clicked.
 */
#include "spell/TfrSpellCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Private to this source file and tracks TfrSpellCheck objects alone. It clears itself when the
// dialog dies, which lets a later one register.
QPointer<TfrSpellCheck> firstDialog;

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& spoken) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(spoken);
    return button;
}

// The buddy link ties a caption to its field for accessibility tools, so the field has to exist
// before its label.
QLabel* makeLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfrSpellCheck::TfrSpellCheck(QWidget* parent)
    : QDialog(parent) {
    // A second dialog made while the first is alive does not replace it as the program's dialog.
    if (!firstDialog)
        firstDialog = this;
    setObjectName(QStringLiteral("frSpellCheck"));
    setWindowTitle(QStringLiteral("SpellCheck"));

    edNID = new QLineEdit(this);
    edNID->setObjectName(QStringLiteral("edNID"));
    edNID->setReadOnly(true);
    edNID->setAccessibleName(QStringLiteral("Not in dictionary"));

    edReplaceWith = new QLineEdit(this);
    edReplaceWith->setObjectName(QStringLiteral("edReplaceWith"));
    edReplaceWith->setAccessibleName(QStringLiteral("Replace with"));

    lbSuggestions = new QListWidget(this);
    lbSuggestions->setObjectName(QStringLiteral("lbSuggestions"));
    lbSuggestions->setAccessibleName(QStringLiteral("Suggestions"));

    btnChange = makeButton(this, QStringLiteral("btnChange"), QStringLiteral("&Change"), QStringLiteral("Change"));
    btnIgnore = makeButton(this, QStringLiteral("btnIgnore"), QStringLiteral("&Ignore"), QStringLiteral("Ignore"));
    btnCancel = makeButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    // Makes Enter in the replacement field accept the word without a click.
    btnChange->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    layout->addWidget(makeLabel(this, QStringLiteral("Not in dictionary"), edNID));
    layout->addWidget(edNID);
    layout->addWidget(makeLabel(this, QStringLiteral("Replace with:"), edReplaceWith));
    layout->addWidget(edReplaceWith);
    layout->addWidget(makeLabel(this, QStringLiteral("Suggestions:"), lbSuggestions));
    // The stretch of 1 gives the list the extra height when the dialog grows.
    layout->addWidget(lbSuggestions, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(btnChange);
    buttons->addWidget(btnIgnore);
    buttons->addWidget(btnCancel);
    // The button row is made without a parent; adding it here hands its ownership to the outer
    // layout.
    layout->addLayout(buttons);
    for (QPushButton* button : {btnChange, btnIgnore, btnCancel})
        button->setMinimumWidth(60); // three buttons fit the narrow dialog
    resize(227, 215);

    // Mouse clicks and keyboard moves in the list both pick the entry, as a list click does.
    connect(lbSuggestions, &QListWidget::itemClicked, this, [this] { lbSuggestionsClick(); });
    // Moving by arrow keys arrives here, and so does setCurrentRow() in prepare(). A click on the
    // row already current arrives only through itemClicked.
    connect(lbSuggestions, &QListWidget::currentRowChanged, this, [this] { lbSuggestionsClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { btnIgnoreClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(SpellCancel); });
}

TfrSpellCheck* TfrSpellCheck::programDialog() {
    return firstDialog;
}

// A null window leaves the position unchanged. Otherwise the centres of the two frames, not of
// their contents, are made to coincide.
void TfrSpellCheck::centreOver(const QWidget* window) {
    if (!window)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(window->frameGeometry().center());
    move(frame.topLeft());
}

void TfrSpellCheck::prepare(const QString& flagged, const QStringList& suggestions) {
    edNID->setText(flagged);
    lbSuggestions->clear();
    lbSuggestions->addItems(suggestions);
    // With no suggestions edReplaceWith keeps its former text, so the last replacement is offered
    // again for the new word.
    if (lbSuggestions->count() > 0) {
        lbSuggestions->setCurrentRow(0);
        edReplaceWith->setText(suggestions.front());
    }
    edReplaceWith->setFocus();
    edReplaceWith->selectAll();
}

// The return value is what done() received, so it has to be checked before the stored word is
// used.
int TfrSpellCheck::ask(const QString& flagged, const QStringList& suggestions) {
    prepare(flagged, suggestions);
    return exec();
}

// A row can be current without being selected, and then it must not overwrite what the user typed.
void TfrSpellCheck::lbSuggestionsClick() {
    if (QListWidgetItem* item = lbSuggestions->currentItem(); item && item->isSelected())
        edReplaceWith->setText(item->text());
}

// Takes the field as it stands, without trimming or checking it against the list; an empty field
// therefore gives an empty ReplaceWord.
void TfrSpellCheck::btnChangeClick() {
    ReplaceWord = edReplaceWith->text();
    done(SpellChange);
}

// Clearing keeps a word from an earlier Change from being read as the answer to this one. Cancel
// skips this step and leaves ReplaceWord as it was.
void TfrSpellCheck::btnIgnoreClick() {
    ReplaceWord.clear();
    done(SpellIgnore);
}
