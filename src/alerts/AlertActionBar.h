#pragma once

#include "alerts/AlertActions.h"

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

// The row of buttons along the bottom of a reminder's pop-up: "Snooze" with its menu of periods
// and "Done". Done on a reminder that it deletes asks first, in the row itself ("Delete" / "Keep"),
// so nothing modal opens over the desktop.
class AlertActionBar : public QWidget {
    Q_OBJECT
public:
    explicit AlertActionBar(QWidget* parent = nullptr);

    static constexpr int RowHeight = 28;

    // Swaps the buttons for the question; "Keep" swaps them back.
    void askToConfirmDelete();
    bool confirming() const;

    QToolButton* snoozeButton() const { return m_snooze; }
    QMenu* snoozeMenu() const { return m_snoozeMenu; }
    QToolButton* doneButton() const { return m_done; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* keepButton() const { return m_keep; }

signals:
    // A button or menu entry was chosen; `confirmed` is true for the Delete of the question.
    void chosen(AlertAction action, bool confirmed);
    // The user is busy with the row (a menu or the question is open): the pop-up stays.
    void busy();

private:
    QWidget* m_buttons = nullptr;
    QWidget* m_question = nullptr;
    QToolButton* m_snooze = nullptr;
    QMenu* m_snoozeMenu = nullptr;
    QToolButton* m_done = nullptr;
    QLabel* m_questionLabel = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_keep = nullptr;
};
