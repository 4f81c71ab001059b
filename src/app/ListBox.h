#pragma once

#include <QListWidget>

// A list that reports a user's choice of row the way the handlers expect it: a click on a row
// (also the row already selected) or a move of the selection by the keyboard. Selection
// changes made by the program itself report nothing. A right-click leaves the selection as it is:
// the list's menu acts on the item on screen, which a hidden new selection would not be.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // The row selected, or -1.
    int selectedRow() const;

Q_SIGNALS:
    void rowChosen();
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
