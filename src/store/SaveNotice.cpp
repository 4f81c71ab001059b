/*
 * Keeps callbacks in one list for the whole program and runs them in the order they were added, on
 * the thread that calls saved().
 */
#include "store/SaveNotice.h"

#include <QList>

#include <utility>

namespace {

struct Entry {
    int id;
    SaveNotice::Listener listener;
};

QList<Entry>& listeners() {
    static QList<Entry> entries;
    return entries;
}

} // namespace

namespace SaveNotice {

int add(Listener listener) {
    static int next = 0;
    listeners().append({++next, std::move(listener)});
    return next;
}

void remove(int id) {
    listeners().removeIf([id](const Entry& entry) { return entry.id == id; });
}

void saved(const QString& path) {
    // A copy: a listener may add or remove listeners.
    const QList<Entry> entries = listeners();
    // A listener removed during this round is still called in it; one added waits for the next
    // save.
    for (const Entry& entry : entries)
        entry.listener(path);
}

} // namespace SaveNotice
