#pragma once

#include <QListView>

class ItemFilterProxy;
class ItemListModel;

// One list of the main window: the rows of an ItemListModel, through a search filter of its own.
// It reports a user's choice of row the way the handlers expect it: a click on a row (also the row
// already selected) or a move of the selection by the keyboard. Selection changes made by the
// program itself report nothing. A right-click leaves the selection as it is: the list's menu acts
// on the item on screen, which a hidden new selection would not be.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // The rows it shows (not owned), through its filter.
    void setItems(ItemListModel* items);
    ItemListModel* items() const { return m_items; }
    ItemFilterProxy* filter() const { return m_filter; }

    // The name of the selected row, empty when none is selected.
    QString selectedName() const;
    // Exactly the row of that name selected and current; an empty name, or one not in sight,
    // selects none.
    void selectName(const QString& name);
    // The focus came by a click that has not chosen its row yet: rows must not move meanwhile.
    bool clickPending() const { return m_clickPending; }

Q_SIGNALS:
    void rowChosen();
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    ItemListModel* m_items = nullptr;
    ItemFilterProxy* m_filter = nullptr;
    bool m_clickPending = false;
};
