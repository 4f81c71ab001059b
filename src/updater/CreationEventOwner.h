#pragma once

#include <functional>

class QObject;
class QWidget;

// A handler bound to an object; empty means "no handler" and is never called.
using CreationHandler = std::function<void(QObject* sender)>;

// A window with a creation event that other components can take over. The window sets its own
// OnCreate before it creates its components and calls DoCreate once, at the end of its
// construction.
class CreationEventOwner {
public:
    virtual ~CreationEventOwner() = default;

    CreationHandler OnCreate;
    // Set by a creation handler that ends the program: the window is never shown and the
    // entry point returns instead of running the message loop.
    bool TerminateRequested = false;

    virtual QWidget* FormWidget() = 0;

    void DoCreate(QObject* sender) {
        // A copy, so a handler that replaces OnCreate does not pull the ground from under itself.
        const CreationHandler handler = OnCreate;
        if (handler)
            handler(sender);
    }
};
