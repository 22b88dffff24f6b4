/*
 * Starts programs with posix_spawn, reads their piped output against a deadline and collects their
 * exit status. The shorter start overloads end in the one that resolves the executable, prepares
 * arguments, environment and descriptors, and spawns. readLine and readAll both draw on buffered_,
 * which readMore fills, so text one leaves behind is there for the next. running, waitForExit and
 * stop learn of the end through reap, which keeps the status once; from then on the pid is neither
 * waited for nor signalled.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace framewell::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The executable that `program` names: itself when it holds a slash, else the first in PATH.
std::string resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    // With "/usr/bin:/bin" the second round starts at 9, ends at 13 and sets start to 14, past the
    // size, which ends the loop.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = dir + "/" + program;
        // An empty PATH entry is skipped here, where a shell would take it as the current
        // directory.
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Drops each of our entries whose name an override has, then appends the overrides: "HOME=" in
// place of "HOME=/root" leaves HOME set but empty.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& o : overrides) {
            replaced |= nameOf(o) == nameOf(entry);
        }
        if (!replaced) {
            merged.push_back(entry);
        }
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The result points into the strings of `texts`, so these must stay alive and unchanged until the
// spawn is done. The null at the end is how posix_spawn finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& t : texts) {
        result.push_back(t.data());
    }
    result.push_back(nullptr);
    return result;
}

bool closeOnExec(int fd) {
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& arguments) {
    return start(program, arguments, Options{});
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const Options& options) {
    std::string ignored;
    return start(program, arguments, options, ignored);
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const Options& options, std::string& whyNot) {
    std::vector<std::string> argv = options.execThrough;
    const std::string path = resolve(program);
    if (path.empty()) {
        whyNot = program + " is not installed";
        return nullptr;
    }
    // With execThrough {"nice", "-n", "1"} and "sh" found as /bin/sh, the arguments become nice -n
    // 1 /bin/sh and so on, and the file executed is the resolved nice.
    argv.push_back(path);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string executable = options.execThrough.empty() ? path : resolve(argv.front());
    if (executable.empty()) {
        whyNot = argv.front() + " is not installed";
        return nullptr;
    }
    std::vector<std::string> environment = mergedEnvironment(options.environment);

    int output[2] = {-1, -1};
    // Both ends are close-on-exec, so the program keeps just the copy that dup2 puts on its
    // standard output; dup2 does not carry the flag over.
    if (options.captureOutput &&
        (::pipe(output) != 0 || !closeOnExec(output[0]) || !closeOnExec(output[1]))) {
        whyNot = std::string("no pipe for the output: ") + std::strerror(errno);
        return nullptr;
    }
    // A descriptor that already is 3 would keep its close-on-exec flag through the dup2 action.
    const int fd3 = options.passAsFd3 == 3 ? ::fcntl(3, F_DUPFD_CLOEXEC, 4) : options.passAsFd3;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_NOCTTY keeps a terminal given as output from becoming the child's controlling terminal;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fileFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NOFOLLOW;
    if (options.input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (options.captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    } else if (options.output.empty()) {
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(), fileFlags, 0600);
    }
    // A copied descriptor shares one file offset. Opening the same file twice would give each
    // stream its own offset, and they would overwrite each other.
    if (!options.errors.empty() && options.errors == options.output && !options.captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else if (!options.errors.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errors.c_str(), fileFlags, 0600);
    }
    // Comes last because it replaces whatever held 3: the pipe's end or `options.input` may have
    // that number and must be copied to its place first.
    if (fd3 >= 0) {
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    }
    // The signals a shell would give a program it starts: none blocked, SIGPIPE not ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    // The mask, default signals and group set above take effect only through these flags. Group 0
    // means a new group numbered as the child's pid.
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(environment);
    pid_t pid = -1;
    // posix_spawn returns the error number rather than setting errno, so `failed` is what strerror
    // gets below.
    const int failed = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argvPointers.data(),
                                     envPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Closes only the duplicate made here; the caller's descriptor stays open.
    if (fd3 >= 0 && fd3 != options.passAsFd3) {
        ::close(fd3);
    }
    // While this process held the writing end, reading would never reach the end of output.
    if (options.captureOutput) {
        ::close(output[1]);
    }
    if (failed != 0) {
        if (options.captureOutput) {
            ::close(output[0]);
        }
        whyNot = "cannot start " + argv.front() + ": " + std::strerror(failed);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, output[0]));
}

ChildProcess::~ChildProcess() {
    // The pipe is closed only after the child has gone, so its last writes do not meet a closed
    // pipe.
    stop();
    if (output_ >= 0) {
        ::close(output_);
    }
}

bool ChildProcess::readMore(Clock::time_point end) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        // Whole milliseconds are counted, so a timeout of zero reads nothing new, though readLine
        // still returns a line already buffered.
        if (output_ < 0 || left.count() <= 0) {
            return false;
        }
        pollfd p{output_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        // Timed out or interrupted: the check at the top decides with the time that is really
        // left.
        if (ready <= 0) {
            continue;
        }
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffered_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
        // From "a\nb" this returns "a" and keeps "b"; an unfinished line stays buffered for
        // readAll.
        if (const std::size_t newline = buffered_.find('\n'); newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        if (!readMore(end)) {
            return std::nullopt;
        }
    }
}

std::string ChildProcess::readAll(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (readMore(end)) {
    }
    return std::exchange(buffered_, {});
}

bool ChildProcess::reap(bool block) {
    // A reaped pid may be given to another process, so it is not waited for again.
    if (exit_) {
        return true;
    }
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got != pid_) {
        return false;
    }
    if (WIFSIGNALED(status)) {
        signal_ = WTERMSIG(status);
        // SIGKILL, 9, gives 137; signal_ tells this apart from a program that itself exits with
        // 137.
        exit_ = 128 + *signal_;
    } else {
        exit_ = WEXITSTATUS(status);
    }
    return true;
}

bool ChildProcess::running() {
    return !reap(false);
}

// Does not read the pipe: a child with more captured output than the pipe holds blocks until
// someone reads it, so call readAll first.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    // Short pauses first: most children a test waits for are about to end.
    auto pause = std::chrono::milliseconds(1);
    // The child is checked before the clock, so even a zero timeout notices one that has ended.
    // Pauses go 1, 2, 4, 8, 16, then 20 ms.
    while (running() && Clock::now() < end) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return exit_;
}

void ChildProcess::stop() {
    if (!running()) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // Tests whether there is an exit code at all, not whether it is 0. SIGKILL cannot be caught,
    // so the blocking reap can follow.
    if (!waitForExit(std::chrono::seconds(2))) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
}

} // namespace framewell::testing
