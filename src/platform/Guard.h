#pragma once

#include "platform/Errors.h"
#include "platform/Platform.h"

#include <exception>
#include <utility>

// Every event handler runs its body through this: a failure stops the command where it
// happened and is shown in the error box; nothing reaches Qt's event loop.
template <typename Body> bool guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& error) {
        Platform::dialogs().showError(errorMessage(error));
    } catch (...) {
        Platform::dialogs().showError(QStringLiteral("Unknown error"));
    }
    return false;
}
