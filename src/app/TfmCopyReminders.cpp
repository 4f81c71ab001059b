// The due check, snooze and the delete commands (the recurrence boxes are in TfmCopyEditing.cpp).

#include "app/TfmCopy.h"

void TfmCopy::Timer1Timer(QObject*) {
    // Will hand every due reminder of the list to the alert presenter.
}

void TfmCopy::N15Minutes1Click(QObject*) {
    // Will snooze the reminder on screen by 15 minutes.
}

void TfmCopy::N1Hour1Click(QObject*) {
    // Will snooze the reminder on screen by 1 hour.
}

void TfmCopy::N1Day1Click(QObject*) {
    // Will snooze the reminder on screen by 1 day.
}

void TfmCopy::Snoozefor1Hour1Click(QObject*) {
    // Will run the Delete button's command.
}

void TfmCopy::DeleteButtonClick(QObject*) {
    // Will delete the selected shortcut, or open PopupMenu6 for a reminder.
}

void TfmCopy::Delete1Click(QObject*) {
    // Will delete the selected shortcut or reminder for good.
}

void TfmCopy::DeleteOccurrence1Click(QObject*) {
    // Will move a recurring reminder to its next occurrence, or delete a one-off one.
}
