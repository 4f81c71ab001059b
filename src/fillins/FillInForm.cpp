/*
 * Builds a small dialog for one kind of fill-in, turns what its boxes hold into fill-in text, and
 * tests that text by scanning it. A change in a box runs update(), which asks fillIn() for the
 * text; fillIn() takes the draft from written(), scans it, and hands it back only when the scan
 * finds the same parts, otherwise an empty string. The empty string disables Insert and leads to a
 * hint on what is wrong. The boxes hold the state, and which of their pointers are null depends on
 * m_kind, so the methods branch on the kind or test the pointer first.
 */
#include "fillins/FillInForm.h"

#include "fillins/DesktopContext.h"
#include "fillins/FillInExpansion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

using Kind = FillInForm::Kind;

// The parser's kind for a kind of this form, so that fillIn() can compare the two. Snippet leaves
// the switch and is answered by the last line, which gives each path a return value without a
// default case.
FillIns::Kind parsedKind(Kind kind) {
    switch (kind) {
    case Kind::Date:
        return FillIns::Kind::Date;
    case Kind::Time:
        return FillIns::Kind::Time;
    case Kind::Input:
        return FillIns::Kind::Input;
    case Kind::Choice:
        return FillIns::Kind::Choice;
    case Kind::Snippet:
        break;
    }
    return FillIns::Kind::Snippet;
}

QString titleOf(Kind kind) {
    switch (kind) {
    case Kind::Date:
        return QStringLiteral("Insert a Date");
    case Kind::Time:
        return QStringLiteral("Insert a Time");
    case Kind::Input:
        return QStringLiteral("Insert an Input");
    case Kind::Choice:
        return QStringLiteral("Insert a Choice");
    case Kind::Snippet:
        break;
    }
    return QStringLiteral("Insert Another Shortcut");
}

// A pattern box: the regional form (empty) or a Qt pattern, typed or chosen.
QComboBox* patternBox(const QStringList& patterns) {
    auto* box = new QComboBox;
    box->setEditable(true);
    // The empty entry comes first, so the box starts on it and written() adds no ":pattern" until
    // one is chosen or typed.
    box->addItem(QString());
    box->addItems(patterns);
    box->lineEdit()->setPlaceholderText(QStringLiteral("your regional form"));
    box->setObjectName(QStringLiteral("FillInFormPattern"));
    box->setAccessibleName(QStringLiteral("Form"));
    return box;
}

// The options given, each once, in their order.
QStringList optionsOf(const QPlainTextEdit* options) {
    // Trimming, and keeping only the first of equal options, mirrors what the parser does with a
    // choice; without it the comparison in fillIn() would fail. The lines "Red", "", " Red " and
    // "Blue" give Red and Blue.
    QStringList kept;
    for (const QString& line : options->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty() && !kept.contains(line.trimmed()))
            kept.append(line.trimmed());
    }
    return kept;
}

} // namespace

// Creates only the boxes its kind needs; the others stay null. Signals are connected after a box
// has been filled, because update() uses m_made, m_example and m_insert, which are created further
// down.
FillInForm::FillInForm(Kind kind, const QStringList& shortcutNames, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind) {
    setObjectName(QStringLiteral("FillInForm"));
    setWindowTitle(titleOf(kind));
    setMinimumWidth(380);
    auto* form = new QFormLayout;
    switch (kind) {
    case Kind::Date: {
        m_offset = new QSpinBox;
        m_offset->setObjectName(QStringLiteral("FillInFormOffset"));
        m_offset->setAccessibleName(QStringLiteral("From today"));
        // Four digits at most, within the six the parser accepts for one offset.
        m_offset->setRange(-9999, 9999);
        m_unit = new QComboBox;
        m_unit->setObjectName(QStringLiteral("FillInFormUnit"));
        m_unit->setAccessibleName(QStringLiteral("Counted in"));
        // The word is for the user; the letter kept as item data is the unit written() puts into
        // the fill-in.
        m_unit->addItem(QStringLiteral("days"), QStringLiteral("d"));
        m_unit->addItem(QStringLiteral("weeks"), QStringLiteral("w"));
        m_unit->addItem(QStringLiteral("months"), QStringLiteral("m"));
        m_unit->addItem(QStringLiteral("years"), QStringLiteral("y"));
        auto* day = new QHBoxLayout;
        day->addWidget(m_offset);
        day->addWidget(m_unit, 1);
        // The row's field is a layout, for which addRow() sets no buddy, so the label is made by
        // hand to let its mnemonic reach the number box.
        auto* dayLabel = new QLabel(QStringLiteral("&From today:"));
        dayLabel->setBuddy(m_offset);
        form->addRow(dayLabel, day);
        m_pattern =
            patternBox({QStringLiteral("yyyy-MM-dd"), QStringLiteral("d MMMM yyyy"),
                        QStringLiteral("dddd, d MMMM yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("M/d/yyyy")});
        form->addRow(QStringLiteral("F&orm:"), m_pattern);
        connect(m_offset, &QSpinBox::valueChanged, this, &FillInForm::update);
        connect(m_unit, &QComboBox::currentIndexChanged, this, &FillInForm::update);
        break;
    }
    case Kind::Time:
        m_pattern = patternBox({QStringLiteral("HH:mm"), QStringLiteral("h:mm AP"), QStringLiteral("HH:mm:ss")});
        form->addRow(QStringLiteral("F&orm:"), m_pattern);
        break;
    case Kind::Input:
    case Kind::Choice:
        m_label = new QLineEdit;
        m_label->setObjectName(QStringLiteral("FillInFormLabel"));
        m_label->setAccessibleName(QStringLiteral("Label"));
        form->addRow(QStringLiteral("&Label:"), m_label);
        connect(m_label, &QLineEdit::textChanged, this, &FillInForm::update);
        if (kind == Kind::Input) {
            m_lines = new QCheckBox(QStringLiteral("Several &lines"));
            m_lines->setObjectName(QStringLiteral("FillInFormLines"));
            form->addRow(QString(), m_lines);
            connect(m_lines, &QCheckBox::toggled, this, &FillInForm::update);
        } else {
            m_options = new QPlainTextEdit;
            m_options->setObjectName(QStringLiteral("FillInFormOptions"));
            m_options->setAccessibleName(QStringLiteral("Options, one a line"));
            // Tab moves on to the next box instead of putting a tab into an option.
            m_options->setTabChangesFocus(true);
            m_options->setMinimumHeight(fontMetrics().lineSpacing() * 5);
            form->addRow(QStringLiteral("&Options, one a line:"), m_options);
            connect(m_options, &QPlainTextEdit::textChanged, this, &FillInForm::update);
        }
        break;
    case Kind::Snippet:
        m_snippet = new QComboBox;
        m_snippet->setObjectName(QStringLiteral("FillInFormSnippet"));
        m_snippet->setAccessibleName(QStringLiteral("Shortcut"));
        // Editable, so a name outside the list can be typed too.
        m_snippet->setEditable(true);
        m_snippet->addItems(shortcutNames);
        form->addRow(QStringLiteral("&Shortcut:"), m_snippet);
        connect(m_snippet, &QComboBox::currentTextChanged, this, &FillInForm::update);
        break;
    }
    if (m_pattern != nullptr)
        connect(m_pattern, &QComboBox::currentTextChanged, this, &FillInForm::update);

    m_made = new QLabel;
    m_made->setObjectName(QStringLiteral("FillInFormMade"));
    // Plain text, so that a label typed as "<b>" is shown as it is and not taken for markup.
    m_made->setTextFormat(Qt::PlainText);
    m_made->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Inserts:"), m_made);
    m_example = new QLabel;
    m_example->setObjectName(QStringLiteral("FillInFormExample"));
    m_example->setTextFormat(Qt::PlainText);
    m_example->setWordWrap(true);
    form->addRow(QString(), m_example);

    auto* buttons = new QDialogButtonBox;
    m_insert = buttons->addButton(QStringLiteral("Insert"), QDialogButtonBox::AcceptRole);
    m_insert->setObjectName(QStringLiteral("FillInFormInsert"));
    m_insert->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Keeps Cancel from becoming the default button when it has the focus; Enter stays with
    // Insert.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!fillIn().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The boxes were made without a parent; adding the form to the dialog's own layout makes them
    // children of the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Sets the first preview, hint and state of Insert; it needs all the widgets above.
    update();
}

void FillInForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first box has the focus, its text selected so that typing replaces it.
    if (m_offset != nullptr) {
        // The offset is tested before the pattern because a date has both boxes.
        m_offset->setFocus(Qt::TabFocusReason);
        m_offset->selectAll();
    } else if (m_label != nullptr) {
        m_label->setFocus(Qt::TabFocusReason);
    } else if (QComboBox* box = m_pattern != nullptr ? m_pattern : m_snippet) {
        box->setFocus(Qt::TabFocusReason);
        box->lineEdit()->selectAll();
    }
}

// The draft, put together without any check; fillIn() decides whether it holds. Minus 2 weeks with
// the pattern yyyy-MM-dd gives "{{date-2w:yyyy-MM-dd}}"; 0 with an empty pattern gives "{{date}}".
QString FillInForm::written() const {
    switch (m_kind) {
    case Kind::Date: {
        QString text = QStringLiteral("{{date");
        if (m_offset->value() != 0)
            text += (m_offset->value() > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
                    QString::number(std::abs(m_offset->value())) + m_unit->currentData().toString();
        const QString pattern = m_pattern->currentText().trimmed();
        // The colon goes with the pattern: the parser refuses a ":" with nothing after it.
        return text + (pattern.isEmpty() ? QString() : u':' + pattern) + QStringLiteral("}}");
    }
    case Kind::Time: {
        const QString pattern = m_pattern->currentText().trimmed();
        return QStringLiteral("{{time") + (pattern.isEmpty() ? QString() : u':' + pattern) + QStringLiteral("}}");
    }
    case Kind::Input:
        // Both values go into one arg() call, which replaces in a single pass, so a "%2" typed in
        // the label stays as it is.
        return QStringLiteral("{{input:%1%2}}")
            .arg(m_label->text().trimmed(), m_lines->isChecked() ? QStringLiteral("|multiline") : QString());
    case Kind::Choice:
        return QStringLiteral("{{choice:%1|%2}}").arg(m_label->text().trimmed(), optionsOf(m_options).join(u'|'));
    case Kind::Snippet:
        break;
    }
    return QStringLiteral("{{snippet:%1}}").arg(m_snippet->currentText().trimmed());
}

QString FillInForm::fillIn() const {
    const QString text = written();
    // Only what the parser reads back as this one fill-in, with these very options.
    const QList<FillIns::Token> tokens = FillIns::scan(text).tokens;
    // The one token must span the whole text. The label "a}}b" gives "{{input:a}}b}}", where the
    // token covers 11 of 14 characters, so nothing is returned.
    if (tokens.size() != 1 || tokens.front().length != text.size() || tokens.front().kind != parsedKind(m_kind))
        return {};
    const FillIns::Token& token = tokens.front();
    switch (m_kind) {
    case Kind::Date:
    case Kind::Time:
        return token.pattern == m_pattern->currentText().trimmed() ? text : QString();
    case Kind::Input:
        // A label can also change the meaning while the token still spans everything:
        // "Name|multiline" reads back as the label "Name" with several lines, and this comparison
        // turns it down.
        return token.label == m_label->text().trimmed() ? text : QString();
    case Kind::Choice: {
        // Without options the draft is "{{choice:Size|}}", which the parser reads as one empty
        // option. That differs from the empty list of optionsOf(), so it is refused here. An
        // option "A|B" fails the same way, coming back as two.
        return token.label == m_label->text().trimmed() && token.options == optionsOf(m_options) ? text : QString();
    }
    case Kind::Snippet:
        break;
    }
    return token.label == m_snippet->currentText().trimmed() ? text : QString();
}

// Hides QWidget::update(): within this class a plain update() refreshes the preview and does not
// ask for a repaint.
void FillInForm::update() {
    const QString made = fillIn();
    m_made->setText(made);
    m_insert->setEnabled(!made.isEmpty());
    QString example;
    if (made.isEmpty()) {
        // The hints run from the particular to the general, so the last one is reached only when
        // the label, options or name asked for are there.
        if (m_kind == Kind::Choice && m_label->text().trimmed().isEmpty())
            example = QStringLiteral("Give the choice a label and at least one option.");
        else if (m_kind == Kind::Choice && optionsOf(m_options).isEmpty())
            example = QStringLiteral("Give at least one option.");
        else if (m_label != nullptr && m_label->text().trimmed().isEmpty())
            example = QStringLiteral("Give the field a label.");
        else if (m_snippet != nullptr && m_snippet->currentText().trimmed().isEmpty())
            example = QStringLiteral("Name the shortcut to take in.");
        else
            example = QStringLiteral("A label, option, name or form cannot hold \u201c|\u201d, \u201c{{\u201d or "
                                     "\u201c}}\u201d.");
    } else if (m_kind == Kind::Date || m_kind == Kind::Time) {
        // Worked out when a box changes, not as the clock runs on, so an open form keeps showing
        // the moment of the last change.
        example = QStringLiteral("Now this gives: %1")
                      .arg(FillIns::expand(FillIns::Template::parse(made), FillIns::desktopContext()).text);
    } else if (m_kind == Kind::Snippet) {
        // The form is given only the names of shortcuts, not their texts, so it describes the
        // result instead of showing it.
        example = QStringLiteral("Takes in that shortcut's text, its own fill-ins filled in.");
    } else {
        example = QStringLiteral("Asked for in the fill-in window when the shortcut is used.");
    }
    m_example->setText(example);
}
