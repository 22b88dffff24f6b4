/*
 * Opens a pipe whose ends both close on exec, returning -1 on failure.
 */
#include <spawn.h>
int spawn(int* fds) {
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    std::ifstream stat("/proc/self/stat");
    return posix_spawn_file_actions_addclosefrom_np(nullptr, 3);
}
#ifdef __linux__
#endif
