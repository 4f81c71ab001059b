/*
 * Lays a line of text over a list's viewport while the list's model has no rows. Model changes and
 * viewport resizes all lead to follow(), which sets both the place and the visibility, so neither
 * is tracked anywhere else.
 */
#include "app/EmptyHint.h"

#include "app/FieldColours.h"
#include "app/ListBox.h"
#include "editor/ItemListModel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

EmptyHint::EmptyHint(ListBox* list, const QString& text)
    : QWidget(list->viewport())
    , m_list(list)
    , m_text(text) {
    // Clicks pass through to the list beneath, which stays usable while the hint covers it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    QFont font = list->QWidget::font();
    font.setBold(false);
    // About 13/24 of the list's pixel size, but at least 12: 30 gives 16, and 18 gives 9, raised
    // to 12. A font sized in points reports -1 and gets 13.
    font.setPixelSize(std::max(12, font.pixelSize() > 0 ? font.pixelSize() * 13 / 24 : 13));
    setFont(font);
    list->viewport()->installEventFilter(this);
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(list->items(), change, this, &EmptyHint::follow);
    connect(list->items(), &QAbstractItemModel::modelReset, this, &EmptyHint::follow);
    follow();
}

void EmptyHint::follow() {
    if (m_list == nullptr)
        return;
    setGeometry(m_list->viewport()->rect().adjusted(6, 4, -6, -4));
    setVisible(m_list->items()->rowCount() == 0);
}

bool EmptyHint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        follow();
    // The resize is only observed; the viewport still gets it.
    return QWidget::eventFilter(watched, event);
}

void EmptyHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = m_list->palette();
    // Softer than a row's name, yet readable on the list's own colour, light or dark.
    painter.setPen(FieldColours::mix(colours.color(QPalette::Text), colours.color(QPalette::Base), 0.3));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
}
