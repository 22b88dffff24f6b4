#include "PosixChildProcesses.h"

#include "ProcessTree.h"
#include "ToolEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell {

namespace {

using Clock = std::chrono::steady_clock;

class MutexLock {
public:
    explicit MutexLock(pthread_mutex_t& mutex) : mutex_(mutex) { ::pthread_mutex_lock(&mutex_); }
    ~MutexLock() { ::pthread_mutex_unlock(&mutex_); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    pthread_mutex_t& mutex_;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }

private:
    int fd_;
};

// The child's group, and what left it for a group or session of its own: none of it runs on.
void killTree(pid_t child) {
    ::kill(-child, SIGSTOP);
    processtree::stopAndKillDescendants(child);
    ::kill(-child, SIGKILL);
}

void sleepFor(std::chrono::microseconds duration) {
    timespec wanted{static_cast<time_t>(duration.count() / 1000000),
                    static_cast<long>(duration.count() % 1000000) * 1000};
    ::nanosleep(&wanted, nullptr);
}

} // namespace

PosixChildProcesses::PosixChildProcesses(std::chrono::milliseconds timeLimit, std::size_t outputLimit,
                                         SpawnHook spawnHook)
    : timeLimit_(timeLimit), outputLimit_(outputLimit), spawnHook_(std::move(spawnHook)),
      environment_(toolEnvironment()) {
}

void PosixChildProcesses::stop() {
    const MutexLock lock(mutex_);
    stopped_ = true;
    for (pid_t child : running_) {
        killTree(child);
    }
}

// Registers the child for stop(); true when stop() came first, and the child is then killed at once.
bool PosixChildProcesses::startedOrStopped(pid_t child) {
    const MutexLock lock(mutex_);
    running_.push_back(child);
    if (stopped_) {
        killTree(child);
    }
    return stopped_;
}

bool PosixChildProcesses::forgetLocked(pid_t child) {
    return std::erase(running_, child) > 0;
}

// Waits for the child's exit until the deadline; true when it was reaped. Each wait holds the lock, so
// stop() never signals a group whose leader has been reaped and whose id may have been given out again.
// A tool exits right after closing its output, so the first waits are short.
bool PosixChildProcesses::reapBy(pid_t child, Clock::time_point deadline) {
    std::chrono::microseconds pause(50);
    for (;;) {
        {
            const MutexLock lock(mutex_);
            pid_t got = ::waitpid(child, nullptr, WNOHANG);
            if (got == child || (got < 0 && errno != EINTR)) {
                forgetLocked(child);
                return !stopped_;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        sleepFor(std::min(pause, left));
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

void PosixChildProcesses::killAndReap(pid_t child) {
    {
        const MutexLock lock(mutex_);
        if (!forgetLocked(child)) {
            return; // already reaped
        }
        killTree(child);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::optional<std::string> PosixChildProcesses::run(const std::string& executable,
                                                    const std::vector<std::string>& arguments) {
    const auto deadline = Clock::now() + timeLimit_;
    {
        const MutexLock lock(mutex_);
        if (stopped_) {
            return std::nullopt;
        }
    }
    // A tool that is not there (system_profiler on Linux) would otherwise cost a whole spawn to find out:
    // a clone, a failed exec and a reap, about a millisecond on every scan.
    if (::access(executable.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    // pipe2 is not POSIX (the Mac has none): the ends are marked close-on-exec right after. A child that
    // another thread spawns in between inherits them (unless the platform's spawns close every descriptor
    // by default, as the Mac's do), and this read then waits until that child exits too, within the time
    // limit.
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    if (::fcntl(readEnd.get(), F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(writeEnd.get(), F_SETFD, FD_CLOEXEC) != 0) {
        return std::nullopt;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The caller may block SIGTERM or others for its own reasons; the tool should start with defaults.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK;
    if (spawnHook_) {
        flags = static_cast<short>(flags | spawnHook_(attributes, actions));
    }
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment_.size() + 1);
    for (const auto& entry : environment_) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    pid_t child = -1;
    int spawned = ::posix_spawn(&child, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        return std::nullopt;
    }
    writeEnd.reset();
    if (startedOrStopped(child)) {
        killAndReap(child);
        return std::nullopt;
    }

    // glibc reports a missing executable through the return value above, but some libcs only through
    // the child's exit status 127; either way nothing was printed, and an empty output is what comes back.
    std::string output;
    char buffer[65536];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || output.size() > outputLimit_) {
            killAndReap(child);
            return std::nullopt;
        }
        pollfd entry{readEnd.get(), POLLIN, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000 * 60)));
        if (ready <= 0) {
            continue; // interrupted, or out of time: both are looked at again at the top
        }
        ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    if (!reapBy(child, deadline)) {
        killAndReap(child);
        return std::nullopt;
    }
    return output;
}

} // namespace framewell
