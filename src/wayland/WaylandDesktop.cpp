/*
 * Sets the clipboard and types keys into other windows over a Wayland connection separate from any
 * window of the program. One thread runs the connection's loop in run(): it dispatches compositor
 * events into the listener functions, which keep the state in Connection, feeds clipboard data to
 * readers and runs queued work. The public methods at the end mostly queue a function through
 * call() and wait a limited time for its result. connect() must bind the globals before it starts
 * the thread, because the state itself has no lock.
 */
#include "wayland/WaylandDesktop.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QtGlobal>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// A reader that takes no data is dropped after this long.
constexpr auto WriteDeadline = std::chrono::seconds(10);
// How long the window waits for an answer of the connection's thread.
constexpr int CallTimeoutMs = 3000;

// The steady clock does not jump when the system time is set, so write deadlines keep their
// length.
std::chrono::steady_clock::time_point now() {
    return std::chrono::steady_clock::now();
}

// Protocols a test (or a user) tells Snipdock to leave alone, as if the compositor lacked them:
// SNIPDOCK_WAYLAND_IGNORE=data-control,virtual-keyboard.
bool ignored(const char* protocol) {
    // Names are compared exactly, so a space after a comma keeps a name from matching. An unset
    // variable gives one empty entry, which matches none of the protocols asked about.
    const QByteArrayList names = qgetenv("SNIPDOCK_WAYLAND_IGNORE").split(',');
    return names.contains(QByteArray(protocol));
}

} // namespace

// Everything tied to one compositor connection. Once the thread runs, the plain fields belong to
// it; other threads come in through tasks, guarded by mutex, and through the atomics.
struct WaylandDesktop::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* dataManager = nullptr;
    zwlr_data_control_device_v1* dataDevice = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevelManager = nullptr;

    // The window list: this connection's id of each toplevel and whether it has the focus.
    struct Toplevel {
        quint64 id = 0;
        bool activated = false;
        // The compositor sends a window's changes piecemeal and ends them with a done event.
        // toplevelState writes here and toplevelDone copies it to activated, so a half-told state
        // is not acted on.
        bool pendingActivated = false;
    };
    std::unordered_map<zwlr_foreign_toplevel_handle_v1*, Toplevel> toplevels;
    // Ids start at 1 because active() returns 0 for no focused window. They only count up, so the
    // id of a closed window is not given to a later one.
    quint64 nextId = 1;

    // The clipboard this program offers, and the selection as the compositor announces it.
    struct Source {
        zwlr_data_control_source_v1* source = nullptr;
        QList<QPair<QString, QByteArray>> formats;
        // Set when the compositor drops this source for another one. The source object is kept
        // until the next setSelection() or the destructor, which destroy it.
        bool cancelled = false;
    };
    std::unique_ptr<Source> offered;
    zwlr_data_control_offer_v1* selection = nullptr;
    std::unordered_map<zwlr_data_control_offer_v1*, QStringList> offerTypes;
    // Counts selection announcements, so setSelection() can tell a fresh one from the state it
    // found.
    quint64 selectionEvents = 0;

    // One transfer to a reader. It owns fd and holds its own QByteArray, so a reader still gets
    // the old content when a later copy replaces offered.
    struct Write {
        int fd = -1;
        QByteArray bytes;
        qsizetype done = 0;
        std::chrono::steady_clock::time_point deadline;
    };
    std::vector<Write> writes;

    // The virtual keyboard's keys, from the keymap it hands the compositor.
    uint32_t controlKey = 0;
    uint32_t vKey = 0;
    uint32_t leftKey = 0;
    uint32_t controlMask = 0;
    // Each time a reader has taken all of the offered clipboard.
    std::atomic<quint64> served{0};

    std::thread thread;
    // An eventfd that ends the poll in run() when there are tasks or the thread must stop.
    int wake = -1;
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    std::atomic<bool> stopping{false};

    ~Connection();
    bool bindGlobals();
    void run();
    void runTasks();
    void serveWrites(const std::vector<pollfd>& polled, size_t first);

    // Runs work on the connection's thread and waits for its result. It must not be called from
    // that thread, which would wait for itself until the timeout. The promise is shared and work
    // is copied because the task may still run after the caller has given up; what work captures
    // must therefore stay valid without the caller's stack.
    template <typename T> T call(std::function<T()> work, T onTimeout) {
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> future = promise->get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            tasks.push_back([promise, work] { promise->set_value(work()); });
        }
        // The task is queued before the wake-up, so the thread finds it when it wakes. Two calls
        // close together may add up to a count of 2 and one wake-up, which is enough because
        // runTasks() takes the whole queue.
        const uint64_t one = 1;
        if (::write(wake, &one, sizeof one) != sizeof one)
            return onTimeout;
        if (future.wait_for(std::chrono::milliseconds(CallTimeoutMs)) != std::future_status::ready)
            return onTimeout;
        return future.get();
    }

    // An error on a wl_display is final: once this is false it stays false, and the connection is
    // of no more use.
    bool healthy() const { return wl_display_get_error(display) == 0; }
    void roundtrip() {
        if (healthy())
            wl_display_roundtrip(display);
    }
    QString setSelection(const QList<QPair<QString, QByteArray>>& formats);
    const Toplevel* find(quint64 id, zwlr_foreign_toplevel_handle_v1** handle = nullptr) const;
    quint64 active() const;
    bool ensureKeyboard();
    // Presses and releases each key in turn, with Control held through all of them when asked.
    void typeKeys(const std::vector<uint32_t>& keys, bool control);
    // Ctrl+V, or Left that many times, when the window has the focus.
    WaylandDesktop::Paste typeIfFocused(quint64 window, bool askForFocus, int lefts);
};

// ---- Listeners -----------------------------------------------------------------------------------

namespace {

using Connection = WaylandDesktop::Connection;

// Called for each global the compositor announces. The first seat is kept and further ones are
// passed over. The toplevel manager is bound at version 2 at most: where 3 is offered, min(3, 2)
// binds 2.
void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* c = static_cast<Connection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && c->seat == nullptr) {
        c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && !ignored("data-control")) {
        c->dataManager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 &&
               !ignored("virtual-keyboard")) {
        c->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 &&
               !ignored("foreign-toplevel")) {
        c->toplevelManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min<uint32_t>(version, 2)));
    }
}

void registryGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{registryGlobal, registryGlobalRemove};

void offerMime(void* data, zwlr_data_control_offer_v1* offer, const char* mime) {
    static_cast<Connection*>(data)->offerTypes[offer].append(QString::fromUtf8(mime));
}

const zwlr_data_control_offer_v1_listener offerListener{offerMime};

void deviceDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    auto* c = static_cast<Connection*>(data);
    // The bare lookup makes an empty entry, so the destructor finds and destroys the offer even if
    // no type ever follows.
    c->offerTypes[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, c);
}

// Forgets and destroys an offer; null is allowed. It leaves c->selection alone, so a caller
// dropping the current selection must replace that pointer itself.
void dropOffer(Connection* c, zwlr_data_control_offer_v1* offer) {
    if (offer == nullptr)
        return;
    c->offerTypes.erase(offer);
    zwlr_data_control_offer_v1_destroy(offer);
}

// A null offer means the clipboard is now empty, and it counts as an announcement too. The
// previous offer is destroyed here because nothing else refers to it any more.
void deviceSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    auto* c = static_cast<Connection*>(data);
    if (c->selection != offer)
        dropOffer(c, c->selection);
    c->selection = offer;
    ++c->selectionEvents;
}

void deviceFinished(void* data, zwlr_data_control_device_v1* device) {
    auto* c = static_cast<Connection*>(data);
    zwlr_data_control_device_v1_destroy(device);
    // With the pointer cleared, setSelection() answers with a problem instead of using the
    // destroyed device.
    c->dataDevice = nullptr;
}

// The middle-click selection is not used, but its offer is announced through deviceDataOffer like
// any other and has to be freed.
void devicePrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    dropOffer(static_cast<Connection*>(data), offer);
}

const zwlr_data_control_device_v1_listener deviceListener{deviceDataOffer, deviceSelection, deviceFinished,
                                                          devicePrimarySelection};

// A program wants to paste. The fd is ours from here on: it is either closed at once, which the
// reader sees as empty data, or passed to writes and closed by serveWrites(). It is made
// non-blocking so that a slow reader cannot hold up the connection's thread.
void sourceSend(void* data, zwlr_data_control_source_v1* source, const char* mime, int32_t fd) {
    auto* c = static_cast<Connection*>(data);
    if (c->offered == nullptr || c->offered->source != source) {
        ::close(fd);
        return;
    }
    const QString wanted = QString::fromUtf8(mime);
    for (const auto& [type, bytes] : c->offered->formats) {
        if (type == wanted) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            c->writes.push_back({fd, bytes, 0, now() + WriteDeadline});
            return;
        }
    }
    ::close(fd);
}

void sourceCancelled(void* data, zwlr_data_control_source_v1* source) {
    auto* c = static_cast<Connection*>(data);
    // The current source is only marked, since setSelection() still reads the flag after its
    // roundtrip and offered still points to it.
    if (c->offered != nullptr && c->offered->source == source) {
        c->offered->cancelled = true;
        return; // destroyed with the next offer or at the end
    }
    zwlr_data_control_source_v1_destroy(source);
}

const zwlr_data_control_source_v1_listener sourceListener{sourceSend, sourceCancelled};

// Unused events still need a function, because libwayland calls the listener's entry for whatever
// event arrives.
void toplevelTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void toplevelAppId(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void toplevelOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void toplevelState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
    auto* c = static_cast<Connection*>(data);
    bool activated = false;
    // The array holds 32-bit values, so its size in bytes is divided by four: 8 bytes are two
    // states. An empty array leaves the window without focus.
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    c->toplevels[handle].pendingActivated = activated;
}

void toplevelDone(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* c = static_cast<Connection*>(data);
    auto& toplevel = c->toplevels[handle];
    toplevel.activated = toplevel.pendingActivated;
}

void toplevelClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* c = static_cast<Connection*>(data);
    // Pointers that find() returned for this window are invalid from here on, which is why
    // typeIfFocused() looks it up again after a roundtrip.
    c->toplevels.erase(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

void toplevelParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener toplevelListener{toplevelTitle,  toplevelAppId, toplevelOutput,
                                                                toplevelOutput, toplevelState, toplevelDone,
                                                                toplevelClosed, toplevelParent};

void managerToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* c = static_cast<Connection*>(data);
    // The id is given before any event of the handle is handled, and it is what callers keep in
    // place of the pointer.
    c->toplevels[handle].id = c->nextId++;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, c);
}

void managerFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    auto* c = static_cast<Connection*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    c->toplevelManager = nullptr;
}

const zwlr_foreign_toplevel_manager_v1_listener managerListener{managerToplevel, managerFinished};

} // namespace

// ---- The connection ------------------------------------------------------------------------------

bool WaylandDesktop::Connection::bindGlobals() {
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, this);
    wl_display_roundtrip(display);
    // The seat and the manager may be announced in either order, so the device is made only after
    // the roundtrip has delivered both.
    if (seat != nullptr && dataManager != nullptr) {
        dataDevice = zwlr_data_control_manager_v1_get_data_device(dataManager, seat);
        zwlr_data_control_device_v1_add_listener(dataDevice, &deviceListener, this);
    }
    if (toplevelManager != nullptr)
        zwlr_foreign_toplevel_manager_v1_add_listener(toplevelManager, &managerListener, this);
    // The first selection, the window list and each window's state.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    return healthy();
}

void WaylandDesktop::Connection::run() {
    // A reader that went away makes a write fail, not the program end.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stopping) {
        const bool connected = healthy();
        if (connected) {
            // prepare_read refuses while events wait in the queue, for example those a task's
            // roundtrip has read, so they are dispatched first. A successful prepare must be
            // matched by a read or a cancel below, before the tasks run, since their roundtrips
            // read the same socket.
            while (wl_display_prepare_read(display) != 0)
                wl_display_dispatch_pending(display);
            wl_display_flush(display);
        }
        // The wake-up and the display have the fixed places 0 and 1, and the writes follow from 2
        // in their own order. poll ignores an fd of -1, so a broken connection still leaves tasks
        // and writes served.
        std::vector<pollfd> polled{{wake, POLLIN, 0}, {connected ? wl_display_get_fd(display) : -1, POLLIN, 0}};
        for (const Write& write : writes)
            polled.push_back({write.fd, POLLOUT, 0});
        // With transfers open, poll returns at least once a second so that serveWrites() can drop
        // those past their deadline; otherwise it sleeps until something happens.
        const int ready = ::poll(polled.data(), polled.size(), writes.empty() ? -1 : 1000);
        if (connected) {
            if (ready > 0 && (polled[1].revents & POLLIN))
                wl_display_read_events(display);
            else
                wl_display_cancel_read(display);
            wl_display_dispatch_pending(display);
        }
        if (polled[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake, &count, sizeof count);
            runTasks();
        }
        serveWrites(polled, 2);
    }
    // Work queued just before the stop is still carried out.
    runTasks();
}

void WaylandDesktop::Connection::runTasks() {
    std::deque<std::function<void()>> now;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The queue is emptied under the lock but run outside it, so other threads can queue more
        // while a task waits for the compositor.
        now.swap(tasks);
    }
    for (auto& task : now)
        task();
}

// Sends each ready reader as much as it takes and keeps the unfinished transfers. Of 100000 bytes
// a pipe may take 65536 now; done then stands at 65536 and the next round offers the other 34464.
void WaylandDesktop::Connection::serveWrites(const std::vector<pollfd>& polled, size_t first) {
    const auto at = now();
    std::vector<Write> kept;
    for (size_t i = 0; i < writes.size(); ++i) {
        Write& write = writes[i];
        // Events and tasks handled since the poll may have added transfers at the end, which have
        // no entry in polled. With two polled, its size is 4; a third has index 2 + 2 = 4, fails
        // the test and waits for the next round.
        const bool writable = first + i < polled.size() && (polled[first + i].revents & (POLLOUT | POLLERR | POLLHUP));
        bool finished = false;
        if (writable) {
            const ssize_t n =
                ::write(write.fd, write.bytes.constData() + write.done, size_t(write.bytes.size() - write.done));
            if (n > 0)
                write.done += n;
            // A full pipe (EAGAIN) or an interrupted call is tried again; other errors, such as a
            // reader that has gone, end the transfer without counting it as served. Empty content
            // is finished after one write of 0 bytes.
            finished = write.done >= write.bytes.size() || (n < 0 && errno != EAGAIN && errno != EINTR);
            if (write.done >= write.bytes.size())
                ++served;
        }
        // The deadline runs from the reader's request and is not extended by progress, so it
        // limits the whole transfer.
        if (finished || at > write.deadline)
            ::close(write.fd);
        else
            kept.push_back(write);
    }
    writes.swap(kept);
}

WaylandDesktop::Connection::~Connection() {
    // The thread is stopped and joined first; only then may the fields be touched from here. When
    // connect() gave up early there is no thread, and just the cleanup runs.
    if (thread.joinable()) {
        stopping = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
        thread.join();
    }
    for (const Write& write : writes)
        ::close(write.fd);
    if (display == nullptr)
        return;
    if (offered != nullptr)
        zwlr_data_control_source_v1_destroy(offered->source);
    // Dropping the selection also removes it from offerTypes, so the loop that follows does not
    // destroy it a second time.
    dropOffer(this, selection);
    for (auto& [offer, types] : offerTypes)
        zwlr_data_control_offer_v1_destroy(offer);
    for (auto& [handle, toplevel] : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (keyboard != nullptr)
        zwp_virtual_keyboard_v1_destroy(keyboard);
    if (dataDevice != nullptr)
        zwlr_data_control_device_v1_destroy(dataDevice);
    if (dataManager != nullptr)
        zwlr_data_control_manager_v1_destroy(dataManager);
    if (toplevelManager != nullptr)
        zwlr_foreign_toplevel_manager_v1_stop(toplevelManager);
    if (seat != nullptr)
        wl_seat_destroy(seat);
    if (registry != nullptr)
        wl_registry_destroy(registry);
    // The destroy requests are only buffered until this flush, and the display must go last
    // because the other objects depend on it.
    wl_display_flush(display);
    wl_display_disconnect(display);
    if (wake >= 0)
        ::close(wake);
}

// Offers the formats as the new clipboard and returns an empty string once the compositor has
// confirmed it, else the reason. Runs on the connection's thread; the data itself is sent later,
// when a reader asks through sourceSend.
QString WaylandDesktop::Connection::setSelection(const QList<QPair<QString, QByteArray>>& formats) {
    if (dataDevice == nullptr || !healthy())
        return QStringLiteral("the compositor offers no clipboard to programs in the background");
    auto source = std::make_unique<Source>();
    source->source = zwlr_data_control_manager_v1_create_data_source(dataManager);
    source->formats = formats;
    zwlr_data_control_source_v1_add_listener(source->source, &sourceListener, this);
    for (const auto& format : formats)
        zwlr_data_control_source_v1_offer(source->source, format.first.toUtf8().constData());
    if (offered != nullptr)
        zwlr_data_control_source_v1_destroy(offered->source);
    offered = std::move(source);
    // Taken before the request, so that an announcement during the roundtrip shows as a higher
    // count.
    const quint64 before = selectionEvents;
    zwlr_data_control_device_v1_set_selection(dataDevice, offered->source);
    roundtrip();
    // Taken: the compositor announced a new selection offering exactly these types, and nobody
    // replaced it meanwhile.
    const auto types = offerTypes.find(selection);
    QStringList expected;
    for (const auto& format : formats)
        expected.append(format.first);
    if (!healthy())
        return QStringLiteral("the connection to the compositor broke");
    if (offered->cancelled)
        return QStringLiteral("another program took the clipboard at once");
    // The types are compared in order as well: text/html then text/plain is not equal to
    // text/plain then text/html. After an announcement of an empty clipboard, selection is null
    // and has no entry in offerTypes.
    if (selectionEvents == before || types == offerTypes.end() || types->second != expected)
        return QStringLiteral("the compositor did not make it the clipboard");
    return {};
}

const WaylandDesktop::Connection::Toplevel*
WaylandDesktop::Connection::find(quint64 id, zwlr_foreign_toplevel_handle_v1** handle) const {
    for (const auto& [h, toplevel] : toplevels) {
        if (toplevel.id == id) {
            if (handle != nullptr)
                *handle = h;
            return &toplevel;
        }
    }
    return nullptr;
}

quint64 WaylandDesktop::Connection::active() const {
    for (const auto& [handle, toplevel] : toplevels)
        if (toplevel.activated)
            return toplevel.id;
    return 0;
}

// Makes the virtual keyboard on first use and keeps it. A failed attempt leaves keyboard null, so
// a later call tries again.
bool WaylandDesktop::Connection::ensureKeyboard() {
    if (keyboard != nullptr)
        return true;
    if (keyboardManager == nullptr || seat == nullptr)
        return false;
    // A keymap of our own (the default layout): Ctrl+V is then the same keys whatever the user's.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr)
        return false;
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    bool found = false;
    if (text != nullptr) {
        // Looks for the keys in the first layout without modifiers, taking the first key that
        // fits. XKB codes lie 8 above the evdev codes the protocol wants: left Control is 37 in
        // XKB and 29 here.
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
            for (int i = 0; i < count; ++i) {
                if (syms[i] == XKB_KEY_Control_L && controlKey == 0)
                    controlKey = code - 8; // evdev codes
                if (syms[i] == XKB_KEY_v && vKey == 0)
                    vKey = code - 8;
                if (syms[i] == XKB_KEY_Left && leftKey == 0)
                    leftKey = code - 8;
            }
        }
        const xkb_mod_index_t control = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
        // The modifier's index becomes a bit: index 2 gives 1 << 2 = 4.
        controlMask = control == XKB_MOD_INVALID ? 0 : 1u << control;
        // Left is not required, so pasting works without it; typeIfFocused() checks leftKey when
        // it is asked for Left.
        found = controlKey != 0 && vKey != 0 && controlMask != 0;
    }
    if (found) {
        // The size includes the ending zero byte, as the compositor reads the keymap as a C
        // string.
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("snipdock-keymap", MFD_CLOEXEC);
        found = fd >= 0 && ::write(fd, text, size) == ssize_t(size);
        if (found) {
            keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager, seat);
            zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
            roundtrip();
        }
        // libwayland sends a duplicate of the descriptor, so our own can be closed.
        if (fd >= 0)
            ::close(fd);
    }
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return found && healthy();
}

// Needs a keyboard made by ensureKeyboard(). Times are in milliseconds, cut to the protocol's 32
// bits, and go up by one at each release: two keys from 1000 are pressed and released at 1000,
// 1001, 1001 and 1002.
void WaylandDesktop::Connection::typeKeys(const std::vector<uint32_t>& keys, bool control) {
    auto ms =
        uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count() & 0xffffffff);
    if (control) {
        zwp_virtual_keyboard_v1_key(keyboard, ms, controlKey, WL_KEYBOARD_KEY_STATE_PRESSED);
        // A virtual keyboard reports its modifiers itself; without this the focused program would
        // see a plain v.
        zwp_virtual_keyboard_v1_modifiers(keyboard, controlMask, 0, 0, 0);
    }
    for (const uint32_t key : keys) {
        zwp_virtual_keyboard_v1_key(keyboard, ms, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, ++ms, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    if (control) {
        zwp_virtual_keyboard_v1_key(keyboard, ms, controlKey, WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    }
    // Waits until the compositor has handled the keys, so Done is not returned while they are
    // still buffered.
    roundtrip();
}

// Types only into the window with the given id, and only while it has the focus. lefts of 0 means
// Ctrl+V, a higher number that many presses of Left.
WaylandDesktop::Paste WaylandDesktop::Connection::typeIfFocused(quint64 window, bool askForFocus, int lefts) {
    roundtrip();
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    const Toplevel* toplevel = find(window, &handle);
    if (toplevel == nullptr)
        return Paste::Gone;
    if (!toplevel->activated) {
        // Activation is a request the compositor may answer later, so the result is still
        // NotFocused and the caller has to try again. The request leaves with the next flush in
        // run().
        if (askForFocus)
            zwlr_foreign_toplevel_handle_v1_activate(handle, seat);
        return Paste::NotFocused;
    }
    if (!ensureKeyboard() || (lefts > 0 && leftKey == 0))
        return Paste::Unavailable;
    // The check just before the keys: the state as the compositor has it now.
    roundtrip();
    // Looked up afresh because the roundtrips, here and in ensureKeyboard(), may have closed the
    // window and erased its entry.
    toplevel = find(window);
    if (toplevel == nullptr)
        return Paste::Gone;
    if (!toplevel->activated)
        return Paste::NotFocused;
    if (lefts > 0)
        typeKeys(std::vector<uint32_t>(size_t(lefts), leftKey), false);
    else
        typeKeys({vKey}, true);
    return Paste::Done;
}

// ---- The interface -------------------------------------------------------------------------------

std::unique_ptr<WaylandDesktop> WaylandDesktop::connect(const QByteArray& display) {
    // Given no name and no variable, libwayland would try wayland-0 by itself; returning here
    // avoids joining a session the program was not started in.
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = wl_display_connect(display.isEmpty() ? nullptr : display.constData());
    if (connection->display == nullptr)
        return nullptr;
    connection->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Runs on the caller's thread, which is allowed only because the connection's own thread does
    // not exist yet.
    if (connection->wake < 0 || !connection->bindGlobals())
        return nullptr;
    // The Connection stays at this address when its unique_ptr is moved, and its destructor joins
    // the thread, so the pointer outlives its use.
    Connection* raw = connection.get();
    connection->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<WaylandDesktop>(new WaylandDesktop(std::move(connection)));
}

WaylandDesktop::WaylandDesktop(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

// Defined here, where Connection is a complete type, as unique_ptr needs to delete it.
WaylandDesktop::~WaylandDesktop() = default;

bool WaylandDesktop::offersClipboard() const {
    return m_connection->dataDevice != nullptr;
}

// Typing needs all three: the keyboard manager for the keys, the window list to know who has the
// focus, and the seat to make the keyboard for. The keyboard itself can still fail to be made,
// which shows as Unavailable.
bool WaylandDesktop::offersTyping() const {
    return m_connection->keyboardManager != nullptr && m_connection->toplevelManager != nullptr &&
           m_connection->seat != nullptr;
}

QString WaylandDesktop::setClipboard(const QList<QPair<QString, QByteArray>>& formats) {
    Connection* c = m_connection.get();
    // The formats are captured by copy, as the task may outlive this call after a timeout.
    return c->call<QString>([c, formats] { return c->setSelection(formats); },
                            QStringLiteral("the compositor did not answer"));
}

// Does the slow part, compiling and sending the keymap, ahead of the first paste. The result is
// dropped because typing calls ensureKeyboard() again.
void WaylandDesktop::prepareTyping() {
    if (!offersTyping())
        return;
    Connection* c = m_connection.get();
    c->call<bool>([c] { return c->ensureKeyboard(); }, false);
}

// The roundtrip brings the window list up to date first. 0 means that no listed window has the
// focus or that the answer took too long.
quint64 WaylandDesktop::activeWindow() {
    Connection* c = m_connection.get();
    return c->call<quint64>(
        [c] {
            c->roundtrip();
            return c->active();
        },
        0);
}

// Read straight from the atomic, without waiting for the connection's thread.
quint64 WaylandDesktop::timesServed() const {
    return m_connection->served;
}

WaylandDesktop::Paste WaylandDesktop::pasteIfFocused(quint64 window, bool askForFocus) {
    return type(window, askForFocus, 0);
}

// Zero or fewer presses end here as Done without checking the window; passed on, a 0 would mean
// Ctrl+V to type().
WaylandDesktop::Paste WaylandDesktop::pressLeftIfFocused(quint64 window, int times) {
    return times > 0 ? type(window, false, times) : Paste::Done;
}

// The common path of both key methods. Unavailable also stands for an answer that did not come in
// time, so it does not prove that no key was typed.
WaylandDesktop::Paste WaylandDesktop::type(quint64 window, bool askForFocus, int lefts) {
    if (!offersTyping())
        return Paste::Unavailable;
    Connection* c = m_connection.get();
    return c->call<Paste>([c, window, askForFocus, lefts] { return c->typeIfFocused(window, askForFocus, lefts); },
                          Paste::Unavailable);
}
