#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace framewell {

// What the folder of /proc tells of its processes without opening a file of theirs.
//
// Its listing names each process's folder with an inode number that the kernel makes when the folder is
// first looked up (a listing does) and drops when the process is reaped: while a process lives, its
// folder keeps its number from one listing to the next, and a pid given to a later process comes with a
// number of its own. The kernel may also drop the folder of a process that still runs (under memory
// pressure) and make it again with a new number: a new number says "look again", not "another process".
class ProcListing {
public:
    struct Entry {
        std::int32_t pid;
        std::uint64_t inode;

        bool operator==(const Entry&) const = default;
    };

    // The pids in the open folder `procFolder` (/proc), in increasing order, each with its folder's inode
    // number; nothing when it cannot be listed, lists no process or more than `limit`, or once `stop`
    // holds true. One read of the folder, a few calls for thousands of processes.
    static std::optional<std::vector<Entry>> list(int procFolder, std::size_t limit,
                                                  const std::atomic<bool>* stop = nullptr);

    // The children of kthreadd (pid 2), in increasing order: the kernel's own threads, all but kthreadd
    // itself, from one file (/proc/2/task/2/children) instead of one stat file each. Its user-mode helpers
    // (modprobe, a core-dump handler: programs the kernel starts, never an app) are its children too.
    // Nothing when the kernel keeps no such list (CONFIG_PROC_CHILDREN) or it cannot be read; the caller
    // checks first that pid 2 is kthreadd, which it is not in a pid namespace of a container.
    static std::optional<std::vector<std::int32_t>> kernelThreads(int procFolder);

    // The most bytes of that list read: a pid and a space each, for a hundred thousand threads.
    static constexpr std::size_t kernelThreadsLimit = std::size_t{1} << 20;

    // The last pid given out in this /proc's pid namespace (the last field of /proc/loadavg): while it
    // stays the same, no process or thread has started there, and an earlier listing holds every process
    // (some may have ended since). The kernel tells it for the reader's pid namespace, so it counts only
    // where /proc is of that namespace (/proc/self names this process). Nothing when it cannot be read.
    static std::optional<std::int64_t> lastPid(int procFolder);
};

} // namespace framewell
