#pragma once

// The processes of one compositor test run, found by a mark in their environment rather than by
// parentage: a detached Snipdock (the command line starts one in a session of its own), wl-copy
// (it forks into the background), Xwayland and what the session bus starts all leave the test's
// process tree, but every one of them inherits the environment. Several runs may go on at once
// as the same user; each ends only its own processes.

#include <QByteArray>
#include <QList>
#include <QSet>

#include <sys/types.h>

namespace RunProcesses {

// The environment variable that marks a run's processes.
inline constexpr const char* Variable = "SNIPDOCK_WAYLAND_TEST_RUN";

// A mark for a run started by the process pid: its id and start time, which no later process
// shares. Empty when no such process runs.
QByteArray markOf(pid_t pid);

// Every process but this one whose environment carries the mark (as far as this user may read).
QList<pid_t> carrying(const QByteArray& mark);

// Ends every process carrying the mark but the spared ones: a polite signal first, then a kill
// for what still runs after graceMs, in rounds until none is left (a process may start another
// as it goes). Returns how many it ended.
int end(const QByteArray& mark, const QSet<pid_t>& spared = {}, int graceMs = 2000);

// The processes of a user whose run has gone (a run stopped at its time limit leaves its
// compositor and helpers behind): each is ended. For root, before a run starts.
void endLeftovers(uid_t user);

// The program name of a process ("Xwayland"), empty when it has gone.
QByteArray nameOf(pid_t pid);

} // namespace RunProcesses
