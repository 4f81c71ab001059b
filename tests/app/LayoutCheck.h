#pragma once

// Whether a window shows each text whole: every visible label, button, spin box and drop-down
// box given at least the room its size hint asks (its height for its width, for text that wraps),
// and lying inside its window, no parent cutting it off. Shared by the layout tests (offscreen, at
// each scale and language) and the screenshot tool (a real X server, light and dark themes).

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace LayoutCheck {

inline QString nameOf(const QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        name += QStringLiteral(" \"%1\"").arg(label->text());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        name += QStringLiteral(" \"%1\"").arg(button->text());
    return name;
}

// Why the widget does not show all of its text in the room it has, or lies beyond a parent;
// empty when it shows it whole.
inline QString cutOf(QWidget* widget) {
    const QSize room = widget->size();
    QSize needed;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty())
            return {};
        needed = label->wordWrap() ? QSize(label->minimumSizeHint().width(), label->heightForWidth(room.width()))
                                   : label->sizeHint();
    } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        // A tool button's text under its picture: the text itself must fit.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->text().isEmpty())
            return {};
        needed = QSize(tool->fontMetrics().horizontalAdvance(tool->text().remove(QLatin1Char('&'))) + 2, 0);
    } else if (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) ||
               qobject_cast<QComboBox*>(widget) != nullptr) {
        needed = widget->sizeHint();
    } else {
        return {};
    }
    if (needed.width() > room.width() || needed.height() > room.height())
        return QStringLiteral("%1 needs %2x%3, has %4x%5")
            .arg(nameOf(widget))
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    const QRect inWindow(widget->mapTo(widget->window(), QPoint()), room);
    for (QWidget* parent = widget->parentWidget(); parent != nullptr && !parent->isWindow();
         parent = parent->parentWidget()) {
        const QRect parentRect(parent->mapTo(widget->window(), QPoint()), parent->size());
        // A scroll area's content may lie beyond its viewport; that is what the scroll bar is for.
        if (parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
            break;
        if (!parentRect.contains(inWindow))
            return QStringLiteral("%1 lies beyond %2").arg(nameOf(widget), nameOf(parent));
    }
    return {};
}

// Every text of the window cut short, one line each.
inline QStringList cutShort(QWidget* window) {
    QStringList cut;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : std::as_const(widgets))
        if (widget->isVisible() && widget->window() == window)
            if (const QString why = cutOf(widget); !why.isEmpty())
                cut << why;
    return cut;
}

} // namespace LayoutCheck
