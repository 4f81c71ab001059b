#pragma once

#include <QString>

#include <functional>

// Tells whoever listens that the store saved a file, right after the save: the folder sync tells
// this machine's own writes from a sync engine's that way.
namespace SaveNotice {

using Listener = std::function<void(const QString& path)>;

// Returns an id for remove().
int add(Listener listener);
void remove(int id);
// Called by the store after every save.
void saved(const QString& path);

} // namespace SaveNotice
