/*
 * Keeps the search texts of the two filters in step with the store's file. A stamp of the file's
 * state ties it together: prepare() reads in the background, collect() installs the result on this
 * object's thread, and ensureCurrent() compares stamps and reads again on a mismatch. Saves
 * reported through noteWritten() move the stamp along with the changed items, so they need no new
 * reading.
 */
#include "app/SearchTexts.h"

#include "app/Snippets.h"
#include "platform/Errors.h"
#include "store/AppDir.h"
#include "store/CodePage.h"

#include <exception>

SearchTexts::SearchTexts(const ItemStore& store, ItemFilterProxy& shortcuts, ItemFilterProxy& reminders,
                         QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_shortcuts(shortcuts)
    , m_reminders(reminders) {}

SearchTexts::~SearchTexts() {
    // The reading tells this object when it is over: it must not outlive it.
    if (m_reading.valid())
        m_reading.wait();
}

SearchTexts::Read SearchTexts::read(const QString& path, const QString& stamp, const CodePage& codePage) {
    // Each list on a thread of its own, from a reading of its own (a reading is not shared
    // between threads).
    const auto entriesOf = [&path, &codePage](ItemEditor::List list) {
        return ItemFilterProxy::Entries(Snippets::searchEntries(ItemStore(path).read(), list, codePage));
    };
    // If the shortcuts' reading throws, this future's destructor still waits for its thread, so
    // the references the lambda holds stay valid. An error on that thread comes out of get()
    // below.
    std::future<ItemFilterProxy::Entries> reminders =
        std::async(std::launch::async, entriesOf, ItemEditor::List::Reminder);
    Read result;
    result.stamp = stamp;
    result.shortcuts.emplace(entriesOf(ItemEditor::List::Shortcut));
    result.reminders.emplace(reminders.get());
    return result;
}

void SearchTexts::prepare() {
    if (m_reading.valid())
        return;
    const QString stamp = m_store.stamp();
    if (!m_stamp.isEmpty() && stamp == m_stamp)
        return;
    const QString path = m_store.path();
    const CodePage* codePage = &LegacyCodePage::current(AppDir::path());
    m_readingStamp = stamp;
    m_writtenSince.clear();
    m_reading = std::async(std::launch::async, [this, path, stamp, codePage] {
        Read result;
        try {
            result = read(path, stamp, *codePage);
        } catch (const std::exception& error) {
            // The search reads it again when it needs it, and tells then.
            result.error = QString::fromUtf8(error.what());
        }
        // Queued, so collect() runs on this object's thread; it may start just before the result
        // is returned, and get() then waits for it.
        QMetaObject::invokeMethod(
            this, [this] { collect(); }, Qt::QueuedConnection);
        return result;
    });
}

void SearchTexts::collect() {
    // ensureCurrent() may have collected the reading already; get() leaves the future invalid, so
    // the queued call ends here.
    if (!m_reading.valid())
        return;
    const Read result = m_reading.get();
    if (!result.error.isEmpty() || !result.shortcuts) {
        m_stamp.clear();
        m_writtenSince.clear();
        return;
    }
    install(result);
    // Items saved during the reading go over its result, and m_readingStamp has already moved on
    // to the last of those saves.
    put(m_writtenSince);
    m_writtenSince.clear();
    m_stamp = m_readingStamp;
}

void SearchTexts::ensureCurrent() {
    if (m_reading.valid()) {
        m_reading.wait();
        collect();
    }
    // The stamp is taken before the file is read, so a change during the reading shows up as a
    // mismatch at the next check.
    const QString stamp = m_store.stamp();
    if (!m_stamp.isEmpty() && stamp == m_stamp)
        return;
    install(read(m_store.path(), stamp, LegacyCodePage::current(AppDir::path())));
    m_stamp = stamp;
}

void SearchTexts::noteWritten(const ItemStore::Applied& applied) {
    // The admin view's lines are a new file: read again when needed.
    if (!applied.written || applied.wholeFile)
        return;
    if (m_reading.valid()) {
        // A save joins when it continues the known state: reading A, a save from A to B is kept
        // and the stamp becomes B. A save from some other state C is left out, and the stamp stays
        // behind, which leads to a new reading.
        if (m_readingStamp == applied.stampBefore) {
            m_writtenSince += applied.items;
            m_readingStamp = applied.stampAfter;
        }
        return;
    }
    if (m_stamp.isEmpty() || m_stamp != applied.stampBefore)
        return;
    put(applied.items);
    m_stamp = applied.stampAfter;
}

void SearchTexts::install(const Read& read) {
    m_shortcuts.setPrepared(*read.shortcuts);
    m_reminders.setPrepared(*read.reminders);
}

void SearchTexts::put(const QList<ItemStore::WrittenItem>& items) {
    if (items.isEmpty())
        return;
    const CodePage& codePage = LegacyCodePage::current(AppDir::path());
    for (const ItemStore::WrittenItem& item : items)
        (item.list == ItemEditor::List::Reminder ? m_reminders : m_shortcuts)
            .setEntry(Snippets::searchEntry(item, codePage));
}
