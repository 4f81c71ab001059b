#pragma once

#include "store/DataFile.h"

#include <QString>

#include <functional>

// Tells whoever listens that the store saved a file, right after the save: the folder sync tells
// this machine's own writes from a sync engine's that way. A listener runs on the thread that
// saved.
namespace SaveNotice {

// madeOn: the file the saved text was made from (as read), which it replaced; a save on a file
// another program changed meanwhile shows there. Unknown (Missing) for a file written whole.
using Listener = std::function<void(const QString& path, const DataFile::Identity& madeOn)>;

// Returns an id for remove().
int add(Listener listener);
// A listener that needs only the path.
int add(std::function<void(const QString& path)> listener);
void remove(int id);
// Called by the store after every save.
void saved(const QString& path, const DataFile::Identity& madeOn = {});

// While one is held, no save of this process puts its file in place and tells its listeners: a
// save's swap and its notice come as one. The folder sync holds one while it compares copy.ini
// with what it saw last, so it never takes this machine's own save for another's.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

} // namespace SaveNotice
