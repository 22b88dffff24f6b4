#pragma once

#include <sys/types.h>

// The processes below a child of ours, which POSIX cannot list: exactly one implementation of
// stopAndKillDescendants is linked, the platform's own (services/linux/kernel/LinuxProcessTree.cpp, the
// Mac's in services/macos).
namespace framewell::processtree {

// Kills every process that descends from `child`, a child of this process that has not been reaped (so
// that its id is still its own): also those that left its process group or session (setsid), which a
// kill of the group misses. Each is stopped as it is found, so that none can start another meanwhile,
// and signalled only once it is known to be a child of one already found; all are killed at the end.
// `child` itself is stopped, not killed: the caller kills its group and reaps it. Processes that were
// orphaned before the call (a child whose parent had already exited) are no longer below `child` and are
// not found.
void stopAndKillDescendants(pid_t child);

} // namespace framewell::processtree
