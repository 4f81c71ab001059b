/*
 * Keeps one process-wide list of listeners and calls them in the order they were added. One mutex
 * covers the list and the id counter; a second one is locked for the lifetime of a Hold. saved()
 * does not take that second lock, so code that wants swap and notice as one holds it around both.
 */
#include "store/SaveNotice.h"

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>

#include <utility>

namespace {

struct Entry {
    int id;
    SaveNotice::Listener listener;
};

// Saves may come from a worker thread (the folder sync's merges).
QMutex& guard() {
    static QMutex mutex;
    return mutex;
}

QRecursiveMutex& saving() {
    static QRecursiveMutex mutex;
    return mutex;
}

QList<Entry>& listeners() {
    static QList<Entry> entries;
    return entries;
}

} // namespace

namespace SaveNotice {

int add(Listener listener) {
    static int next = 0;
    const QMutexLocker lock(&guard());
    // Ids start at 1 and are counted under the lock, so adds on two threads cannot get the same
    // one.
    listeners().append({++next, std::move(listener)});
    return next;
}

int add(std::function<void(const QString& path)> listener) {
    return add(
        Listener([listener = std::move(listener)](const QString& path, const DataFile::Identity&) { listener(path); }));
}

void remove(int id) {
    const QMutexLocker lock(&guard());
    listeners().removeIf([id](const Entry& entry) { return entry.id == id; });
}

void saved(const QString& path, const DataFile::Identity& madeOn) {
    // A copy: a listener may add or remove listeners.
    QList<Entry> entries;
    {
        const QMutexLocker lock(&guard());
        entries = listeners();
    }
    for (const Entry& entry : entries)
        entry.listener(path, madeOn);
}

Hold::Hold() {
    saving().lock();
}

Hold::~Hold() {
    saving().unlock();
}

} // namespace SaveNotice
