// Add, Edit, Cancel, Admin, Undo and Save: the read-only and edit states of the window.

#include "app/TfmCopy.h"

void TfmCopy::NewButtonClick(QObject*) {
    // Will open the Add menu PopupMenu5 below the Add button.
}

void TfmCopy::ext1Click(QObject*) {
    // Will start adding a text shortcut (Adding state, placeholder text).
}

void TfmCopy::Image5Click(QObject*) {
    // Will start adding an image shortcut (image pane fills the right pane).
}

void TfmCopy::Reminder1Click(QObject*) {
    // Will start adding a reminder (due and recurrence rows shown).
}

void TfmCopy::EditButtonClick(QObject*) {
    // Will enter Edit Mode for the item on screen or the admin file.
}

void TfmCopy::CancelButtonClick(QObject*) {
    // Will drop the edit and return to Read Only Mode in the item view.
}

void TfmCopy::AdminButtonClick(QObject*) {
    // Will show the admin view with copy.ini loaded into Memo1.
}

void TfmCopy::UndoButtonClick(QObject*) {
    // Will undo the last edit of the focused editor or name field.
}

void TfmCopy::ShortcutNameChange(QObject*) {
    // Will enable the Undo button when CheckUndo is true, else disable it.
}

void TfmCopy::CopyText2Change(QObject*) {
    // Will enable the Undo button when CheckUndo is true, else disable it.
}

void TfmCopy::CopyText2Enter(QObject*) {
    // Will empty the editor's placeholder while an Add is pending.
}

void TfmCopy::ShortcutEnter(QObject*) {
    // Will run Cancel while EditMode is set.
}

void TfmCopy::ReminderEnter(QObject*) {
    // Will run Cancel while EditMode is set.
}

void TfmCopy::Image4DblClick(QObject*) {
    // Will let the user pick a picture for the image pane while editing.
}

void TfmCopy::SaveButtonClick(QObject*) {
    // Will write the item on screen (or the admin file) and return to Read Only Mode.
}
