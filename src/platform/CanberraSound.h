#pragma once

#include "platform/Sound.h"

#include <memory>

// Event sounds through libcanberra. Sounds are played on a worker thread of their own: opening
// the sound server can take its time or fail, and the caller must never wait for either.
// Any failure (no server, no sound theme, unknown event) simply means silence.
class CanberraSound : public Sound {
public:
    CanberraSound();
    ~CanberraSound() override;
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    void play(const QString& eventId) override;

    // For tests and diagnostics: waits up to timeoutMs for the queued sounds to be handed to
    // libcanberra; returns false when they are still pending. Returns the last libcanberra result
    // (0 for success, a negative CA_ERROR_* otherwise) through lastResult.
    bool waitIdle(int timeoutMs, int* lastResult = nullptr) const;
    // Whether libcanberra could be opened (it is opened on the first call, not at start-up).
    static bool libraryLoaded();

    // Shared with the worker thread, which may outlive this object.
    struct State;

private:
    std::shared_ptr<State> m_state;
};
