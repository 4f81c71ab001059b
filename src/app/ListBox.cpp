#include "app/ListBox.h"

#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

ListBox::ListBox(QWidget* parent)
    : QListView(parent)
    , m_filter(new ItemFilterProxy(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_filter);
    connect(this, &QAbstractItemView::clicked, this, [this] { Q_EMIT rowChosen(); });
}

void ListBox::setItems(ItemListModel* items) {
    m_items = items;
    m_filter->setSourceModel(items);
}

QString ListBox::selectedName() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void ListBox::selectName(const QString& name) {
    const int row = name.isEmpty() ? -1 : m_filter->shownRow(name);
    if (row < 0) {
        if (selectionModel()->hasSelection() || currentIndex().isValid()) {
            clearSelection();
            setCurrentIndex(QModelIndex());
        }
        return;
    }
    const QModelIndex wanted = m_filter->index(row, 0);
    if (currentIndex() != wanted || !selectionModel()->isSelected(wanted))
        setCurrentIndex(wanted);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        Q_EMIT rowChosen();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept(); // the context menu still opens
        return;
    }
    QListView::mousePressEvent(event);
}

void ListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // A list of one selection moves it to a neighbour when the current row goes (a search hides
    // it, a delete removes it): only the window chooses which row is selected.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.parent() == parent && current.row() >= start && current.row() <= end)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // Only a move of the focus into the list counts: the window coming back to the front or a
    // menu or dialog closing hands it back to the list without the user choosing the list.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Came by a click, the rows stay under the pointer until the click has chosen its own: what
    // the window selects meanwhile (the item an Add started from, on leaving the Add) must not
    // scroll the list. Once the click is over, the selected row is brought into sight.
    const int scrolled = verticalScrollBar()->value();
    m_clickPending = event->reason() == Qt::MouseFocusReason;
    Q_EMIT focusEntered();
    m_clickPending = false;
    if (event->reason() == Qt::MouseFocusReason && verticalScrollBar()->value() != scrolled) {
        verticalScrollBar()->setValue(scrolled);
        QTimer::singleShot(0, this, [this] {
            const QModelIndexList selected = selectionModel()->selectedIndexes();
            if (!selected.isEmpty())
                scrollTo(selected.first());
        });
    }
}
