#pragma once

#include <QString>

#include <functional>

// Tells whoever listens that the store saved a file, right after the save: the folder sync tells
// this machine's own writes from a sync engine's that way. A listener runs on the thread that
// saved.
namespace SaveNotice {

// tookInOutsideChange: the file had changed on disk since it was read, and the save was made
// on top of what it held then.
using Listener = std::function<void(const QString& path, bool tookInOutsideChange)>;

// Returns an id for remove().
int add(Listener listener);
void remove(int id);
// Called by the store after every save.
void saved(const QString& path, bool tookInOutsideChange = false);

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
