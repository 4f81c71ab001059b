#pragma once

#include <QPointer>
#include <QWidget>

class ListBox;

// One line in an empty list that says what to do (the first start shows two), drawn over the
// list's rows in a softer shade of the list's text. It shows while the list has no rows at all,
// not while a search hides them.
class EmptyHint : public QWidget {
    Q_OBJECT
public:
    EmptyHint(ListBox* list, const QString& text);

    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<ListBox> m_list;
    QString m_text;
};
