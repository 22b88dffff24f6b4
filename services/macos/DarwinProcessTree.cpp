#include "services/posix/ProcessTree.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <libproc.h>
#include <map>
#include <optional>
#include <sys/proc.h>
#include <sys/proc_info.h>
#include <unistd.h>
#include <vector>

namespace framewell::processtree {

namespace {

// What tells a process apart on the Mac, which has no descriptor for a process: its parent, and its start
// time, which a later process given the same id does not share.
struct Identity {
    pid_t parent = -1;
    std::uint64_t startSeconds = 0;
    std::uint64_t startMicroseconds = 0;
    std::uint32_t status = 0;

    bool sameProcess(const Identity& other) const {
        return startSeconds == other.startSeconds && startMicroseconds == other.startMicroseconds;
    }
};

std::optional<Identity> identityOf(pid_t pid) {
    proc_bsdinfo info{};
    if (::proc_pidinfo(pid, PROC_PIDTBSDINFO, 0, &info, PROC_PIDTBSDINFO_SIZE) != PROC_PIDTBSDINFO_SIZE ||
        static_cast<pid_t>(info.pbi_pid) != pid) {
        return std::nullopt;
    }
    return Identity{.parent = static_cast<pid_t>(info.pbi_ppid),
                    .startSeconds = info.pbi_start_tvsec,
                    .startMicroseconds = info.pbi_start_tvusec,
                    .status = info.pbi_status};
}

// The children of `parent` now. The call answers with a count of ids; the buffer starts zeroed, so an
// entry the system did not fill is no process whatever the count says.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> pids(64);
    for (;;) {
        std::fill(pids.begin(), pids.end(), 0);
        const int count =
            ::proc_listchildpids(parent, pids.data(), static_cast<int>(pids.size() * sizeof(pid_t)));
        if (count <= 0) {
            return {};
        }
        if (static_cast<std::size_t>(count) < pids.size() || pids.size() >= 65536) {
            break;
        }
        pids.resize(pids.size() * 4);
    }
    std::erase_if(pids, [](pid_t pid) { return pid <= 0; });
    return pids;
}

bool stopped(pid_t pid) {
    const auto now = identityOf(pid);
    return !now || now->status == SSTOP || now->status == SZOMB;
}

} // namespace

void stopAndKillDescendants(pid_t child) {
    ::kill(child, SIGSTOP);
    std::map<pid_t, Identity> found;
    // Each round stops the children of what earlier rounds stopped; a stopped process starts no other, so
    // a round that finds nothing new, once all are stopped, has found them all. A bound on the rounds for a
    // tree that keeps growing faster than it is stopped.
    for (int round = 0; round < 100; ++round) {
        std::vector<pid_t> parents{child};
        for (const auto& [pid, identity] : found) {
            parents.push_back(pid);
        }
        bool more = false;
        for (pid_t parent : parents) {
            for (pid_t pid : childrenOf(parent)) {
                if (pid == child || found.contains(pid)) {
                    continue;
                }
                const auto before = identityOf(pid);
                if (!before || before->parent != parent) {
                    continue;
                }
                ::kill(pid, SIGSTOP);
                // Read again once stopped: the same start and parent mean the signal reached the process
                // that was read. Another one given its id meanwhile is not ours, and goes on.
                const auto after = identityOf(pid);
                if (!after || !after->sameProcess(*before) || after->parent != parent) {
                    if (after && !after->sameProcess(*before)) {
                        ::kill(pid, SIGCONT);
                    }
                    continue;
                }
                found.emplace(pid, *after);
                more = true;
            }
        }
        bool allStopped = stopped(child);
        for (const auto& [pid, identity] : found) {
            allStopped = allStopped && stopped(pid);
        }
        if (!more && allStopped) {
            break;
        }
        if (!allStopped) {
            ::usleep(1000);
        }
    }
    // A stopped process does not end by itself; one that another signal ended has given up its id, which
    // is then checked before it is signalled.
    for (const auto& [pid, identity] : found) {
        if (const auto now = identityOf(pid); now && now->sameProcess(identity)) {
            ::kill(pid, SIGKILL);
        }
    }
}

} // namespace framewell::processtree
