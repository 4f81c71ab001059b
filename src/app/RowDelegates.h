#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Rows of a fixed height of 29 (the Shortcut list). A name too long for its row ends in "…" and
// shows whole as the row's tooltip; a name that fits leaves the list's own hint.
class FixedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The Reminder list's rows: the name line, 29 high, with the due or the not-yet-due mark in front
// of the name (as the row's ItemListModel::DueMarkRole says), and under it a smaller line with
// the due ("Mon 4 Jan, 9:00 AM" in the user's format) and the recurrence mark. A row cut short
// shows its whole name and due as its tooltip.
class ReminderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ReminderRowDelegate(QAbstractItemView* list, const QPixmap& dueMark, const QPixmap& notDueMark);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The height of the name line, the design's row height.
    static constexpr int NameLineHeight = 29;
    // The due line as a row shows it: "Mon 4 Jan, 9:00 AM  ↻ weekly"; empty while its due is not known.
    static QString dueLine(const QModelIndex& index);

private:
    struct Lines {
        QRect name;
        QRect due;
    };
    Lines linesOf(const QRect& row, const QModelIndex& index) const;
    QFont dueFont() const;

    QAbstractItemView* m_list;
    // Not-yet-due, due; pure red is masked out of each when it is first drawn.
    mutable QPixmap m_marks[2];
    mutable bool m_masked[2] = {false, false};
};
