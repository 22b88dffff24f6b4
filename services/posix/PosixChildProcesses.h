#pragma once

#include "services/ChildProcesses.h"

#include <chrono>
#include <functional>
#include <pthread.h>
#include <spawn.h>
#include <sys/types.h>

namespace framewell {

// Child processes through posix_spawn, with the minimal environment of toolEnvironment(), taken when this
// object is made. Each child runs in a process group of its own, so that when it overstays the time
// limit, floods its output or is stopped, the whole group (including grandchildren that inherited the
// pipe) is killed before the child is reaped, and with it every descendant that left the group for one
// or a session of its own (ProcessTree.h). The time limit covers the whole run: the start, reading the
// output and waiting for the exit (a child may close its output and still not end).
class PosixChildProcesses final : public ChildProcesses {
public:
    // What a platform adds to every spawn, after the portable attributes and file actions are set: its own
    // calls on them (Apple's extensions stay in services/macos), and the flags it returns, which join
    // POSIX_SPAWN_SETPGROUP and POSIX_SPAWN_SETSIGMASK.
    using SpawnHook =
        std::function<short(posix_spawnattr_t& attributes, posix_spawn_file_actions_t& actions)>;

    static constexpr std::chrono::seconds defaultTimeLimit{20};

    explicit PosixChildProcesses(std::chrono::milliseconds timeLimit = defaultTimeLimit,
                                 std::size_t outputLimit = ChildProcesses::outputLimit,
                                 SpawnHook spawnHook = {});

    std::optional<std::string> run(const std::string& executable,
                                   const std::vector<std::string>& arguments) override;
    void stop() override;

private:
    bool startedOrStopped(pid_t child);
    bool reapBy(pid_t child, std::chrono::steady_clock::time_point deadline);
    void killAndReap(pid_t child);
    bool forgetLocked(pid_t child);

    std::chrono::milliseconds timeLimit_;
    std::size_t outputLimit_;
    SpawnHook spawnHook_;
    std::vector<std::string> environment_;

    // The children that runs are waiting for, each while it is not yet reaped (so that its group id cannot
    // have been given out again), and whether stop() was called. stop() kills those groups; a run takes
    // its child out under the same lock before or as it reaps it.
    // A POSIX mutex, not std::mutex: this backend's system calls are compiled against POSIX alone, where
    // libstdc++'s thread headers do not compile.
    pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
    std::vector<pid_t> running_;
    bool stopped_ = false;
};

} // namespace framewell
