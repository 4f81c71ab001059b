/*
 * Builds the plain widgets that panes are put together from, and sets sizes, colours and names on
 * widgets that exist already. The builders create their widgets under the parent given, so Qt's
 * parent ownership frees them. Titles are a bold caption label in a fixed-height row. The splitter
 * helpers expect a splitter of two widgets that already has its real size, because they work from
 * its current width or height.
 */
#include "app/PaneParts.h"

#include "app/FieldColours.h"
#include "app/WrapLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextEdit>

#include <algorithm>

namespace PaneParts {

QFont pixelFont(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QWidget* headerRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setFixedHeight(41);
    return row;
}

QWidget* wrappingRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    // The 35 is the 41 of a plain header row less the 3 above and the 3 below set as margins, so a
    // row with one line stands as high as its neighbours.
    auto* layout = new WrapLayout(row, 41 - 6);
    layout->setContentsMargins(6, 3, 6, 3);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

QLabel* redLabel(QWidget* parent, const QString& text, int pixels, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setFont(pixelFont(DesignFamily, pixels, true));
    FieldColours::applyCaption(label);
    label->setAlignment(alignment);
    return label;
}

// `label` is written without a test, so it must point to a variable; the label itself belongs to
// the row.
QWidget* titleRow(QWidget* parent, const QString& text, QLabel** label) {
    QWidget* row = headerRow(parent);
    *label = redLabel(row, text, 24, Qt::AlignCenter);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(*label);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

void zeroMargins(QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QSplitter* splitter(Qt::Orientation orientation, QWidget* parent) {
    auto* result = new QSplitter(orientation, parent);
    result->setChildrenCollapsible(false);
    result->setHandleWidth(5);
    return result;
}

void setLeadingSize(QSplitter* splitter, int size) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    // With a width of 800, a handle of 5 and a size of 200, the rest is 595. The floor of 1 keeps
    // it above zero when the splitter is still smaller than the size wanted.
    const int rest = std::max(1, total - splitter->handleWidth() - size);
    splitter->setSizes({std::max(1, size), rest});
}

void setTrailingSize(QSplitter* splitter, int size) {
    const int total = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    splitter->setSizes({std::max(1, total - splitter->handleWidth() - size), size});
}

void setEditable(QWidget* field, bool editable) {
    // A widget of none of these three classes only gets the colour.
    if (auto* edit = qobject_cast<QTextEdit*>(field))
        edit->setReadOnly(!editable);
    else if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setReadOnly(!editable);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setReadOnly(!editable);
    FieldColours::apply(field, editable ? FieldColours::editable() : FieldColours::readOnly());
}

void applyNames(Names names) {
    for (const auto& [object, name] : names)
        if (object != nullptr)
            object->setObjectName(QLatin1String(name));
}

void applySpokenNames(Spoken names) {
    for (const auto& [widget, name] : names)
        if (widget != nullptr)
            widget->setAccessibleName(QString::fromLatin1(name));
}

} // namespace PaneParts
