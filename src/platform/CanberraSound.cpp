/*
 * Plays alert sounds on a background thread, so play returns without waiting for the sound system.
 * play puts an event id into a short queue and wakes the worker, which opens one context on first
 * use and passes it each id with the lock released. The queue, flags and last result sit in a
 * State guarded by its mutex and owned jointly by the object and the thread. The destructor only
 * asks the worker to stop and does not join it.
 */
#include "platform/CanberraSound.h"

#include "platform/DynamicLibrary.h"

#include <canberra.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Held by shared pointer because the detached worker may outlive the CanberraSound object.
struct CanberraSound::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::string> queue;
    bool stop = false;
    // Set under the same lock that empties the queue, so waitIdle cannot mistake a sound in hand
    // for idleness.
    bool busy = false;
    // Equals CA_SUCCESS until a first sound has been handled.
    int lastResult = 0;
};

namespace {

// A burst of alerts plays a few sounds, not a long queue of them.
constexpr std::size_t MaxQueued = 4;

// libcanberra and its sound libraries are opened by the sound thread when the first sound plays,
// so they cost nothing at start-up.
struct CanberraApi {
    int (*create)(ca_context** context) = nullptr;
    int (*changeProps)(ca_context* context, ...) = nullptr;
    int (*open)(ca_context* context) = nullptr;
    int (*play)(ca_context* context, uint32_t id, ...) = nullptr;
    int (*destroy)(ca_context* context) = nullptr;
};

// Null when libcanberra cannot be loaded: the program is then silent.
const CanberraApi* canberraApi() {
    // Initialised once, even when the worker and libraryLoaded arrive together. A failure is
    // remembered too, so a library installed later goes unnoticed until restart.
    static const CanberraApi* const api = []() -> const CanberraApi* {
        void* library = DynamicLibrary::open("libcanberra.so.0");
        if (!library)
            return nullptr;
        static CanberraApi loaded;
        // All five functions must bind before the table is handed out, so callers need to test
        // only the one pointer.
        if (!DynamicLibrary::bind(library, "ca_context_create", loaded.create) ||
            !DynamicLibrary::bind(library, "ca_context_change_props", loaded.changeProps) ||
            !DynamicLibrary::bind(library, "ca_context_open", loaded.open) ||
            !DynamicLibrary::bind(library, "ca_context_play", loaded.play) ||
            !DynamicLibrary::bind(library, "ca_context_destroy", loaded.destroy))
            return nullptr;
        return &loaded;
    }();
    return api;
}

void worker(std::shared_ptr<CanberraSound::State> state) {
    ca_context* context = nullptr;
    bool contextFailed = false;
    for (;;) {
        std::string eventId;
        {
            std::unique_lock lock(state->mutex);
            // The predicate covers spurious wake-ups and notifications sent before the wait began.
            // Stop is tested before the queue, so waiting ids are dropped at shutdown.
            state->wake.wait(lock, [&] { return state->stop || !state->queue.empty(); });
            if (state->stop)
                break;
            eventId = std::move(state->queue.front());
            state->queue.pop_front();
            state->busy = true;
        }
        // Stays in place for each sound that arrives after the context has failed, so waitIdle
        // reports an error and not an old success.
        int result = CA_ERROR_NOTAVAILABLE;
        const CanberraApi* ca = canberraApi();
        if (!ca)
            contextFailed = true;
        if (!context && !contextFailed) {
            result = ca->create(&context);
            if (result == CA_SUCCESS)
                result = ca->changeProps(context, CA_PROP_APPLICATION_NAME, "Snipdock", CA_PROP_APPLICATION_ID,
                                         "snipdock", nullptr);
            if (result == CA_SUCCESS)
                result = ca->open(context);
            if (result != CA_SUCCESS) {
                // No sound system: stay silent for the rest of the run instead of retrying.
                if (context)
                    ca->destroy(context);
                context = nullptr;
                contextFailed = true;
            }
        }
        // Called without the lock, so a slow sound system does not block play or waitIdle.
        if (context)
            result = ca->play(context, 0, CA_PROP_EVENT_ID, eventId.c_str(), CA_PROP_EVENT_DESCRIPTION, "Reminder due",
                              nullptr);
        {
            std::lock_guard lock(state->mutex);
            state->lastResult = result;
            state->busy = false;
        }
        // Sent after each sound, not just the last; waitIdle checks the queue again itself.
        state->idle.notify_all();
    }
    if (context)
        canberraApi()->destroy(context);
}

} // namespace

CanberraSound::CanberraSound()
    : m_state(std::make_shared<State>()) {
    // Detached: if the sound system hangs, the program still ends when it wants to.
    std::thread(worker, m_state).detach();
}

// A sound already in hand is finished by the worker on its own share of the state; the
// notification is needed because the worker may be asleep.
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
        // Only waiting ids count, so with one in hand and four queued, the next is dropped without
        // notice.
        if (m_state->queue.size() >= MaxQueued)
            return;
        m_state->queue.push_back(eventId.toStdString());
    }
    m_state->wake.notify_one();
}

bool CanberraSound::libraryLoaded() {
    return canberraApi() != nullptr;
}

// False means the time ran out; lastResult is filled in either way and may then belong to an
// earlier sound.
bool CanberraSound::waitIdle(int timeoutMs, int* lastResult) const {
    std::unique_lock lock(m_state->mutex);
    const bool done = m_state->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [&] { return m_state->queue.empty() && !m_state->busy; });
    if (lastResult)
        *lastResult = m_state->lastResult;
    return done;
}
