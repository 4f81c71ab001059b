#pragma once

#include <QString>

// Starting Snipdock when the user logs in: an XDG autostart entry in the user's own autostart
// folder ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart). Only this user's entry is ever
// written; nothing system-wide.
namespace Autostart {

// The user's autostart folder and the entry in it.
QString directory();
QString entryPath();

// The entry's text: starts `program` (an absolute path) hidden, in the tray where there is one.
QString entryText(const QString& program);

// Whether the user's entry exists and is not switched off (Hidden=true or a disabled GNOME flag).
bool isEnabled();
// Writes the entry for `program` (atomically); throws WriteError when it cannot be written, and
// SnipdockError for a path with a control character (a line break would end the Exec key and
// start another line of the entry), which no quoting can carry.
void enable(const QString& program);
// Removes the entry; throws WriteError when it exists and cannot be removed.
void disable();

// Quotes one argument of an Exec key as desktop entries want it.
QString quoteExecArgument(const QString& argument);

} // namespace Autostart
