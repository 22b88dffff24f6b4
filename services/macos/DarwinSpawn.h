#pragma once

#include <spawn.h>

namespace framewell {

// The Mac's additions to the tools' spawns (a PosixChildProcesses::SpawnHook).
class DarwinSpawn {
public:
    // POSIX_SPAWN_CLOEXEC_DEFAULT: the tool gets the descriptors that a file action names and no other,
    // whatever this process has open without close-on-exec (a library's, or a pipe of another thread
    // between its pipe() and fcntl()). Standard input is inherited, as ChildProcesses promises, or is the
    // null device when this process has none.
    static short closeOthersByDefault(posix_spawnattr_t& attributes, posix_spawn_file_actions_t& actions);
};

} // namespace framewell
