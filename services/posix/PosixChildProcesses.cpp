#include "PosixChildProcesses.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace framewell {

namespace {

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

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

PosixChildProcesses::PosixChildProcesses(std::chrono::milliseconds timeLimit) : timeLimit_(timeLimit) {}

std::optional<std::string> PosixChildProcesses::run(const std::string& executable,
                                                    const std::vector<std::string>& arguments) {
    // A tool that is not there (system_profiler on Linux) would otherwise cost a whole spawn to find out:
    // a clone, a failed exec and a reap, about a millisecond on every scan.
    if (::access(executable.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    // pipe2 is not POSIX (the Mac has none): the ends are marked close-on-exec right after. A child that
    // another thread spawns in between inherits them, and this read then waits until that child exits
    // too, within the time limit.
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
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t child = -1;
    int spawned = ::posix_spawn(&child, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        return std::nullopt;
    }
    writeEnd.reset();

    // glibc reports a missing executable through the return value above, but some libcs only through
    // the child's exit status 127; either way nothing was printed, and an empty output is what comes back.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
    std::string output;
    char buffer[65536];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(-child, SIGKILL);
            reap(child);
            return std::nullopt;
        }
        pollfd entry{readEnd.get(), POLLIN, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1000 * 60)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue; // time left is re-checked at the top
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
    reap(child);
    return output;
}

} // namespace framewell
