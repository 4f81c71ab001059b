#include "app/ListBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { Q_EMIT rowChosen(); });
}

int ListBox::selectedRow() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        Q_EMIT rowChosen();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept(); // the context menu still opens
        return;
    }
    QListWidget::mousePressEvent(event);
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // Only a move of the focus into the list counts: the window coming back to the front or a
    // menu or dialog closing hands it back to the list without the user choosing the list.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Came by a click, the rows stay under the pointer until the click has chosen its own: what
    // the window selects meanwhile (the item an Add started from, on leaving the Add) must not
    // scroll the list. Once the click is over, the selected row is brought into sight.
    const int scrolled = verticalScrollBar()->value();
    Q_EMIT focusEntered();
    if (event->reason() == Qt::MouseFocusReason && verticalScrollBar()->value() != scrolled) {
        verticalScrollBar()->setValue(scrolled);
        QTimer::singleShot(0, this, [this] {
            const QList<QListWidgetItem*> selected = selectedItems();
            if (!selected.isEmpty())
                scrollToItem(selected.first());
        });
    }
}
