#pragma once

#include "editor/ItemFilterProxy.h"
#include "editor/ItemStore.h"

#include <QObject>
#include <QString>

#include <future>
#include <optional>

class CodePage;

// What the lists pane's search looks into: every item's name and readable text, folded, handed
// to the two lists' filters. They are read off the GUI thread, once the window has shown its
// lists, from copy.ini as it is on disk; the window's own saves change them one item at a time;
// a file changed otherwise is read again when the search next needs it. A search that comes
// before they are read waits for them.
class SearchTexts : public QObject {
    Q_OBJECT
public:
    SearchTexts(const ItemStore& store, ItemFilterProxy& shortcuts, ItemFilterProxy& reminders,
                QObject* parent = nullptr);
    ~SearchTexts() override;

    // Starts reading them in the background, unless they are current or being read.
    void prepare();
    // The filters hold the texts of copy.ini as it is now; waits for a reading under way, or reads
    // them here. Throws SnipdockError when the file cannot be read.
    void ensureCurrent();
    // The window's save wrote these items: their texts go to the filters at once (or after a
    // reading under way), and the texts stay current unless the file changed otherwise too.
    void noteWritten(const ItemStore::Applied& applied);

private:
    struct Read {
        QString stamp;
        std::optional<ItemFilterProxy::Entries> shortcuts;
        std::optional<ItemFilterProxy::Entries> reminders;
        QString error;
    };
    static Read read(const QString& path, const QString& stamp, const CodePage& codePage);
    // Takes the texts of a reading once it is over.
    void collect();
    void install(const Read& read);
    void put(const QList<ItemStore::WrittenItem>& items);

    const ItemStore& m_store;
    ItemFilterProxy& m_shortcuts;
    ItemFilterProxy& m_reminders;
    QString m_stamp; // the state of copy.ini the filters' texts are of; empty: none yet
    std::future<Read> m_reading;
    QString m_readingStamp;                       // the state it reads, and the saves since
    QList<ItemStore::WrittenItem> m_writtenSince; // saved while it reads
};
