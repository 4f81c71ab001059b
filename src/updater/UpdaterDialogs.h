#pragma once

#include "platform/Dialogs.h"

#include <exception>

// The boxes the check and fetch steps raise. On a worker thread they are handed to the
// user-interface thread (through Platform::dialogs()) and the worker waits for the answer;
// the user-interface thread must keep processing events meanwhile.
namespace UpdaterDialogs {

void showMessage(const QString& text);
void showError(const QString& text);
// A step that failed: "The following error occured: " and the error's text.
void showFailure(const std::exception& error);
Dialogs::Answer ask(const QString& text, Dialogs::Answers buttons, Dialogs::Answer defaultAnswer);

} // namespace UpdaterDialogs
