#pragma once

#include <QLayout>
#include <QList>

// Lays its items out side by side while they fit, and wraps what does not fit onto the next line,
// each line as high as its tallest item and never lower than `lineHeight`: a row of a caption and
// its fields that never cuts the caption short when the window is narrow or the text is large.
// Put fields that belong together in one widget, so they move to the next line together.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent, int lineHeight = 0, int gap = 8);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `place` is false); returns the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_lineHeight;
    int m_gap;
};
