#include "platform/CanberraSound.h"

#include <canberra.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct CanberraSound::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::string> queue;
    bool stop = false;
    bool busy = false;
    int lastResult = 0;
};

namespace {

// A burst of alerts plays a few sounds, not a long queue of them.
constexpr std::size_t MaxQueued = 4;

void worker(std::shared_ptr<CanberraSound::State> state) {
    ca_context* context = nullptr;
    bool contextFailed = false;
    for (;;) {
        std::string eventId;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stop || !state->queue.empty(); });
            if (state->stop)
                break;
            eventId = std::move(state->queue.front());
            state->queue.pop_front();
            state->busy = true;
        }
        int result = CA_ERROR_NOTAVAILABLE;
        if (!context && !contextFailed) {
            result = ca_context_create(&context);
            if (result == CA_SUCCESS)
                result = ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Snipdock", CA_PROP_APPLICATION_ID,
                                                 "snipdock", nullptr);
            if (result == CA_SUCCESS)
                result = ca_context_open(context);
            if (result != CA_SUCCESS) {
                // No sound system: stay silent for the rest of the run instead of retrying.
                if (context)
                    ca_context_destroy(context);
                context = nullptr;
                contextFailed = true;
            }
        }
        if (context)
            result = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId.c_str(), CA_PROP_EVENT_DESCRIPTION,
                                     "Reminder due", nullptr);
        {
            std::lock_guard lock(state->mutex);
            state->lastResult = result;
            state->busy = false;
        }
        state->idle.notify_all();
    }
    if (context)
        ca_context_destroy(context);
}

} // namespace

CanberraSound::CanberraSound()
    : m_state(std::make_shared<State>()) {
    // Detached: if the sound system hangs, the program still ends when it wants to.
    std::thread(worker, m_state).detach();
}

CanberraSound::~CanberraSound() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
        m_state->queue.clear();
    }
    m_state->wake.notify_all();
}

void CanberraSound::play(const QString& eventId) {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->queue.size() >= MaxQueued)
            return;
        m_state->queue.push_back(eventId.toStdString());
    }
    m_state->wake.notify_one();
}

bool CanberraSound::waitIdle(int timeoutMs, int* lastResult) const {
    std::unique_lock lock(m_state->mutex);
    const bool done = m_state->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [&] { return m_state->queue.empty() && !m_state->busy; });
    if (lastResult)
        *lastResult = m_state->lastResult;
    return done;
}
