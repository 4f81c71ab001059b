/*
 * Builds a form from a parsed template's fields and expands the template anew whenever a field
 * changes. Values enter through setField, first the remembered ones while the fields are made,
 * then those given to fill, and leave through values(), which expansion() puts into a copy of the
 * context. The preview, the notice, the accepting button's state and accept() itself all rest on
 * expansion(), so what is shown and what can be accepted agree. An index means the same field in
 * m_fields and in the template, so their order must stay the same.
 */
#include "fillins/FillInWindow.h"

#include "fillins/FillInMemory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FillIns::Field;

namespace {

// The label's own text, with an "&" kept as such rather than taken for a shortcut key.
QString labelText(const QString& label) {
    return QString(label).replace(u'&', QStringLiteral("&&")) + u':';
}

// Goes through the keys because the map's own lookup minds case. No match gives an empty text,
// which setField turns into an empty field or the first choice.
QString rememberedFor(const QMap<QString, QString>& remembered, const QString& label) {
    for (auto it = remembered.cbegin(); it != remembered.cend(); ++it) {
        if (it.key().compare(label, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

FillInWindow::FillInWindow(FillIns::Template parsed, FillIns::Context context, const QString& snippetName,
                           QWidget* parent)
    : QDialog(parent)
    , m_template(std::move(parsed))
    , m_context(std::move(context))
    , m_snippetName(snippetName) {
    setObjectName(QStringLiteral("FillInWindow"));
    setWindowTitle(snippetName.isEmpty() ? QStringLiteral("Fill In")
                                         : QStringLiteral("Fill In \u201c%1\u201d").arg(snippetName));
    setMinimumWidth(420);

    auto* form = new QFormLayout;
    const QMap<QString, QString> remembered = FillInMemory::recall(snippetName);
    const QList<Field>& fields = m_template.fields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QWidget* widget = makeField(fields[i], rememberedFor(remembered, fields[i].label));
        widget->setObjectName(QStringLiteral("FillInField%1").arg(i));
        widget->setAccessibleName(fields[i].label);
        auto* label = new QLabel(labelText(fields[i].label));
        label->setObjectName(QStringLiteral("FillInLabel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(widget);
        widget->installEventFilter(this); // Ctrl+Enter copies from any field
        form->addRow(label, widget);
    }

    m_preview = new QPlainTextEdit;
    m_preview->setObjectName(QStringLiteral("FillInPreview"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setReadOnly(true);
    m_preview->setTabChangesFocus(true);
    // Read with the mouse or a screen reader; Tab goes from field to field and on to the buttons.
    m_preview->setFocusPolicy(Qt::ClickFocus);
    auto* previewLabel = new QLabel(QStringLiteral("Preview:"));
    previewLabel->setBuddy(m_preview);

    m_notice = new QLabel;
    m_notice->setObjectName(QStringLiteral("FillInNotice"));
    m_notice->setAccessibleName(QStringLiteral("Notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->hide();

    auto* buttons = new QDialogButtonBox;
    m_accept = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::AcceptRole);
    m_accept->setObjectName(QStringLiteral("FillInCopy"));
    m_accept->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("FillInCancel"));
    // Cancel does not become the default button when it gets the focus, so Enter goes to the
    // accepting button there too.
    m_cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &FillInWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FillInWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_notice);
    layout->addWidget(buttons);

    // The first values were set before the fields' signals were connected, so nothing has filled
    // the preview yet.
    updatePreview();
}

void FillInWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog would hand the focus to its default button; the user starts in the first field,
    // its remembered text selected so that typing replaces it.
    if (!m_fields.isEmpty()) {
        m_fields.front()->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(m_fields.front()))
            line->selectAll();
    }
}

QWidget* FillInWindow::makeField(const Field& field, const QString& remembered) {
    QWidget* made = nullptr;
    switch (field.type) {
    case Field::Type::Choice: {
        auto* box = new QComboBox;
        box->addItems(field.options);
        made = box;
        break;
    }
    case Field::Type::Lines: {
        auto* lines = new QPlainTextEdit;
        lines->setTabChangesFocus(true);
        lines->setMinimumHeight(fontMetrics().lineSpacing() * 4);
        made = lines;
        break;
    }
    case Field::Type::Line:
        made = new QLineEdit;
        break;
    }
    // Appended before setField, which finds the widget by its index. The signals are connected
    // last: one sent by setField here would run updatePreview before the constructor has made the
    // preview, the notice and the button.
    m_fields.append(made);
    setField(m_fields.size() - 1, remembered);
    if (auto* box = qobject_cast<QComboBox*>(made))
        connect(box, &QComboBox::currentIndexChanged, this, &FillInWindow::updatePreview);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(made))
        connect(lines, &QPlainTextEdit::textChanged, this, &FillInWindow::updatePreview);
    else if (auto* line = qobject_cast<QLineEdit*>(made))
        connect(line, &QLineEdit::textChanged, this, &FillInWindow::updatePreview);
    return made;
}

// A choice takes the exact option, else the first one equal regardless of case, else the first of
// all. With Hi, Hello, Dear the value "hello" gives -1 from indexOf and then 1 from the loop;
// "Bye" stays at -1 and becomes 0. Once the signals are connected, a change made here refreshes
// the preview too.
void FillInWindow::setField(qsizetype index, const QString& value) {
    QWidget* widget = m_fields.at(index);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        const QStringList& options = m_template.fields().at(index).options;
        qsizetype chosen = options.indexOf(value);
        for (qsizetype i = 0; chosen < 0 && i < options.size(); ++i) {
            if (options[i].compare(value, Qt::CaseInsensitive) == 0)
                chosen = i;
        }
        box->setCurrentIndex(int(std::max<qsizetype>(chosen, 0)));
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        lines->setPlainText(value);
        // Typing goes on after what was filled in, not in front of it.
        lines->moveCursor(QTextCursor::End);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(value);
    }
}

// Labels the template does not have are skipped. Keys that differ only in case go to one field,
// and the last in the map's order wins: "name" over "Name".
void FillInWindow::fill(const QMap<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype field = m_template.fieldOf(it.key());
        if (field >= 0)
            setField(field, it.value());
    }
}

// The keys are the labels as first written. A choice is read from the template's options by index,
// where no current item (-1) gives an empty value.
QMap<QString, QString> FillInWindow::values() const {
    QMap<QString, QString> values;
    const QList<Field>& fields = m_template.fields();
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        QString value;
        if (const auto* line = qobject_cast<const QLineEdit*>(m_fields[i]))
            value = line->text();
        else if (const auto* lines = qobject_cast<const QPlainTextEdit*>(m_fields[i]))
            value = lines->toPlainText();
        else if (const auto* box = qobject_cast<const QComboBox*>(m_fields[i]))
            value = fields[i].options.value(box->currentIndex());
        values.insert(fields[i].label, value);
    }
    return values;
}

// Values that came with the context are replaced, so a caller's own must go in through fill(). The
// rest stays as the constructor got it, and the preview and the text asked for after accepting
// share it.
FillIns::Expansion FillInWindow::expansion() const {
    FillIns::Context context = m_context;
    context.values = values();
    return FillIns::expand(m_template, context);
}

void FillInWindow::setAcceptCaption(const QString& caption) {
    m_accept->setText(caption);
}

// Ctrl+Enter gets here without the button, so disabling the button alone would not hold back a
// text that cannot be finished. The values are remembered before the dialog closes, thus even if
// the clipboard then refuses the text; a cancelled window remembers nothing.
void FillInWindow::accept() {
    if (!expansion().ok())
        return;
    FillInMemory::remember(m_snippetName, values());
    QDialog::accept();
}

bool FillInWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_fields.contains(qobject_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The Ctrl bit is tested by itself because Enter on the keypad also carries the keypad
        // modifier. Returning true keeps the key from the field.
        if (isEnter(key) && (key->modifiers() & Qt::ControlModifier)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FillInWindow::updatePreview() {
    const FillIns::Expansion finished = expansion();
    // A text that cannot be finished empties the preview, so an earlier good one does not linger
    // beside the error.
    m_preview->setPlainText(finished.ok() ? finished.text : QString());
    // An error takes the place of the note on unknown fill-ins; with neither, the label is hidden.
    const QString notice = finished.error.isEmpty() ? finished.unknownNotice() : finished.error;
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    m_accept->setEnabled(finished.ok());
}
