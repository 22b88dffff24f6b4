#pragma once

#include "ProcStat.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <unordered_map>
#include <vector>

namespace framewell {

// The processes that /proc lists now, each with its stat line, for one read of the process table.
//
// A listing costs one read call per process: the stat files stay open from one listing to the next (up
// to half the descriptors this process may open, at most 512; the rest are opened for each listing), and
// an open one never answers for a later process given the same pid. The kernel's own threads are left
// out; once watched, they cost one poll() for all of them. A process that has ended, even one not yet
// reaped, is left out too.
class ProcListing {
public:
    struct Entry {
        std::int32_t pid;
        ProcStat stat;
    };

    // `keepStatFiles`: only the kernel's files follow their process, not a test's. A listing of more than
    // `processLimit` processes is not made.
    ProcListing(bool keepStatFiles, std::size_t processLimit);
    ~ProcListing();
    ProcListing(const ProcListing&) = delete;
    ProcListing& operator=(const ProcListing&) = delete;

    // The processes in the open folder `procFolder` (/proc), by pid; nothing when it cannot be listed,
    // lists none, or lists too many. With `watchKernelThreads`, a kernel thread seen now is watched
    // through a pid file descriptor from now on, which pays off over a series of listings. Once `stop`
    // holds true the listing ends, and gives nothing: a table of thousands takes a while.
    std::optional<std::vector<Entry>> list(int procFolder, bool watchKernelThreads,
                                           const std::atomic<bool>* stop = nullptr);

private:
    struct StatFile {
        int fd;
        std::uint64_t listing; // the last that read it
    };

    std::optional<ProcStat> statOf(int procFolder, const char* name, std::int32_t pid);
    void watchKernelThread(std::int32_t pid);
    void forgetEndedKernelThreads();

    const std::size_t processLimit_;
    const std::size_t filesKept_;
    std::uint64_t listing_ = 0;
    std::unordered_map<std::int32_t, StatFile> statFiles_;
    std::unordered_map<std::int32_t, int> kernelThreads_; // pid to its pid file descriptor
    std::vector<pollfd> pollSet_;
    std::vector<std::int32_t> pollPids_;
};

} // namespace framewell
