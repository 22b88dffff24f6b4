#include "DarwinSpawn.h"

#include <fcntl.h>
#include <unistd.h>

namespace framewell {

short DarwinSpawn::closeOthersByDefault(posix_spawnattr_t&, posix_spawn_file_actions_t& actions) {
    // Inheriting a descriptor that is not open would fail the whole spawn.
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1) {
        ::posix_spawn_file_actions_addinherit_np(&actions, STDIN_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    return POSIX_SPAWN_CLOEXEC_DEFAULT;
}

} // namespace framewell
