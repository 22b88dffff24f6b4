/*
 * Starts a program through two forks, so the caller waits only for a child that exits at once
 * while the grandchild goes on to exec. The outcome comes back by two routes: the child's exit
 * status tells whether the second fork worked, and a close-on-exec pipe carries errno when the
 * exec fails. The path search is separate and only finds an executable whose path can then be
 * started.
 */
#include "DetachedLaunch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace framewell {

namespace {

// Closes every descriptor from `first` on except `keep`. Only async-signal-safe calls: it runs in a child
// forked from a threaded process.
void closeFrom(int first, int keep, int limit) {
    // close_range includes both ends, and keep - 1 would lie below `first` if the two were equal.
    // With first 3 and keep 7, this closes 3 to 6 and the call below starts at 8.
    if (keep > first &&
        ::close_range(static_cast<unsigned>(first), static_cast<unsigned>(keep - 1), 0) != 0) {
        for (int fd = first; fd < keep; ++fd) {
            ::close(fd);
        }
    }
    if (::close_range(static_cast<unsigned>(keep + 1), ~0u, 0) != 0) {
        for (int fd = keep + 1; fd < limit; ++fd) {
            ::close(fd);
        }
    }
}

} // namespace

bool DetachedLaunch::start(const std::string& executable, const std::vector<std::string>& arguments) {
    // Everything the children need is prepared here: after fork() only async-signal-safe calls are allowed.
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    rlimit files{};
    // The cap bounds the one-by-one close loops when the limit is huge or unlimited.
    int fdLimit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
                      ? static_cast<int>(files.rlim_cur)
                      : 65536;
    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    // Kept clear of 0..2 (free when our own streams are closed), which the grandchild sets up itself.
    for (int& end : report) {
        if (end <= STDERR_FILENO) {
            // The copy must be close-on-exec too, or a successful exec would not end the pipe. A
            // failed copy leaves -1, checked once both ends are handled.
            int moved = ::fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ::close(end);
            end = moved;
        }
    }
    if (report[0] < 0 || report[1] < 0) {
        for (int end : report) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return false;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        pid_t grandchild = ::fork();
        if (grandchild != 0) {
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        ::setsid();
        // Blocked and ignored signals survive an exec, so both are reset here.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) {
            ::sigaction(s, &defaults, nullptr);
        }
        int devNull = ::open("/dev/null", O_RDONLY);
        // With standard input closed, open() itself may return 0 and no copy is needed.
        if (devNull >= 0 && devNull != STDIN_FILENO) {
            ::dup2(devNull, STDIN_FILENO);
        }
        closeFrom(STDERR_FILENO + 1, report[1], fdLimit);
        ::execve(executable.c_str(), argv.data(), environ);
        int error = errno;
        [[maybe_unused]] ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got;
    // Blocks until no write end is left or an errno arrives; this process has closed its own end,
    // or end of file would never come.
    while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // A failed second fork also ends the pipe without data, so got == 0 alone does not prove a
    // start.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

std::string DetachedLaunch::findInPath(const std::string& name, const std::string& searchPath) {
    std::string_view rest = searchPath;
    while (!rest.empty()) {
        std::string_view dir = rest.substr(0, rest.find(':'));
        // The last entry has no colon after it: for "/bin", 5 is cut to the 4 characters left.
        rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
        if (dir.empty() || dir.front() != '/') {
            continue;
        }
        std::string candidate = std::string(dir) + "/" + name;
        struct stat info {};
        // Directories can pass the X_OK test too, hence the check for a regular file.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace framewell
