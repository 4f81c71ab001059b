/*
 * Builds a row with two strips that take turns on screen: the snooze and done buttons, and the
 * question asked before a delete. The row carries nothing out itself: each choice leaves as the
 * chosen signal, and the receiver decides whether to call askToConfirmDelete. The question's
 * delete button then sends the same Done action with confirmed set to true, which tells the second
 * round from the first.
 */
#include "alerts/AlertActionBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The pop-up never takes the keyboard focus from the program the user is typing in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(64);
    return button;
}

// Both strips get the same margins and spacing from here, so their contents line up when one
// replaces the other.
QHBoxLayout* rowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 3);
    layout->setSpacing(6);
    return layout;
}

} // namespace

AlertActionBar::AlertActionBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("alertActions"));
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    m_buttons = new QWidget(this);
    QHBoxLayout* buttons = rowLayout(m_buttons);
    buttons->addStretch(1);
    m_snooze = makeButton(m_buttons, QStringLiteral("snoozeButton"), AlertActionText::Snooze);
    m_snoozeMenu = new QMenu(m_snooze);
    m_snoozeMenu->setObjectName(QStringLiteral("snoozeMenu"));
    const struct {
        const char* name;
        const QString& caption;
        AlertAction action;
    } periods[] = {
        {"snooze15Minutes", AlertActionText::Minutes15, AlertAction::Snooze15Minutes},
        {"snooze1Hour", AlertActionText::Hour1, AlertAction::Snooze1Hour},
        {"snooze1Day", AlertActionText::Day1, AlertAction::Snooze1Day},
    };
    for (const auto& period : periods) {
        QAction* entry = m_snoozeMenu->addAction(period.caption);
        entry->setObjectName(QLatin1String(period.name));
        // Copied for the lambda: the local table is gone by the time an entry is clicked.
        const AlertAction action = period.action;
        connect(entry, &QAction::triggered, this, [this, action] { emit chosen(action, false); });
    }
    connect(m_snoozeMenu, &QMenu::aboutToShow, this, &AlertActionBar::busy);
    m_snooze->setMenu(m_snoozeMenu);
    m_snooze->setPopupMode(QToolButton::InstantPopup);
    buttons->addWidget(m_snooze);
    m_done = makeButton(m_buttons, QStringLiteral("doneButton"), AlertActionText::Done);
    connect(m_done, &QToolButton::clicked, this, [this] { emit chosen(AlertAction::Done, false); });
    buttons->addWidget(m_done);
    stack->addWidget(m_buttons);

    m_question = new QWidget(this);
    QHBoxLayout* question = rowLayout(m_question);
    m_questionLabel = new QLabel(AlertActionText::ConfirmDelete, m_question);
    m_questionLabel->setObjectName(QStringLiteral("confirmLabel"));
    question->addWidget(m_questionLabel, 1);
    m_delete = makeButton(m_question, QStringLiteral("confirmDeleteButton"), AlertActionText::Delete);
    connect(m_delete, &QToolButton::clicked, this, [this] { emit chosen(AlertAction::Done, true); });
    question->addWidget(m_delete);
    m_keep = makeButton(m_question, QStringLiteral("keepButton"), AlertActionText::Keep);
    // Keep emits no signal: the receiver already ended its first round when it asked, so swapping
    // the strips back is enough.
    connect(m_keep, &QToolButton::clicked, this, [this] {
        m_question->hide();
        m_buttons->show();
    });
    question->addWidget(m_keep);
    stack->addWidget(m_question);
    m_question->hide();
}

void AlertActionBar::askToConfirmDelete() {
    m_buttons->hide();
    m_question->show();
    emit busy();
}

bool AlertActionBar::confirming() const {
    // Asks isHidden rather than isVisible, so the answer depends on this strip's own hide and show
    // calls and holds even while the pop-up around it is not on screen.
    return !m_question->isHidden();
}
