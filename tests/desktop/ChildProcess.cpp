/*
 * Runs a program with fork and execve, reads its standard output through a pipe and collects its
 * exit status. Path, arguments and environment are built before the fork, so the child goes from
 * fork to exec with system calls alone. The object then owns the pid and the pipe's read end. Both
 * readers share buffered_, so bytes read past one line wait for the next call. Once exit_ is set
 * the child has been reaped, and its pid is neither waited on nor signalled again.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace framewell::testing {

namespace {

// A name with a slash is returned unchecked; others are tried in each PATH folder from left to
// right, skipping empty ones. For "/a:/b" the first colon is at 2, so the second folder starts at
// 3. An empty result means not found.
std::string resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(':', start);
        std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = dir + "/" + program;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // An inherited entry goes when an override has the same name: HOME=/a with the override
        // HOME=/b leaves only HOME=/b.
        for (const std::string& o : overrides) {
            replaced |= o.substr(0, o.find('=')) == name;
        }
        if (!replaced) {
            merged.push_back(entry);
        }
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const Options& options, std::string& whyNot) {
    std::string path = resolve(program);
    // The second access check covers paths with a slash, which resolve passes through untested.
    if (path.empty() || ::access(path.c_str(), X_OK) != 0) {
        whyNot = program + " is not installed";
        return nullptr;
    }
    std::vector<std::string> environment = mergedEnvironment(options.environment);
    // These pointers borrow from path, arguments and environment, which must stay unchanged until
    // execve.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int output[2] = {-1, -1};
    if (options.captureOutput && ::pipe2(output, O_CLOEXEC) != 0) {
        whyNot = "pipe failed";
        return nullptr;
    }
    int errorFd = options.errorLog.empty()
                      ? -1
                      : ::open(options.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no death signal would come; a changed
        // parent pid reveals that.
        if (::getppid() != parent) {
            ::_exit(126);
        }
        ::setpgid(0, 0);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(options.captureOutput ? output[1] : devNull, STDOUT_FILENO);
        if (errorFd >= 0) {
            ::dup2(errorFd, STDERR_FILENO);
        }
        // Comes after the other copies, because descriptor 3 may be one of their sources.
        if (options.passAsFd3 >= 0) {
            ::dup2(options.passAsFd3, 3); // dup2 clears close-on-exec on the copy
        }
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (errorFd >= 0) {
        ::close(errorFd);
    }
    // While the parent held its write end open, reads would never see the end of output.
    if (options.captureOutput) {
        ::close(output[1]);
    }
    if (pid < 0) {
        if (options.captureOutput) {
            ::close(output[0]);
        }
        whyNot = "fork failed";
        return nullptr;
    }
    // Without capture, output[0] is still -1, which makes both readers return nothing at once.
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, output[0]));
}

ChildProcess::~ChildProcess() {
    // The child is ended before the read end closes, so it cannot get SIGPIPE while shutting down.
    stop();
    if (output_ >= 0) {
        ::close(output_);
    }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the deadline is checked, so a line already read is
        // returned even with a zero timeout. From "ab\ncd" this returns "ab" and keeps "cd".
        if (std::size_t newline = buffered_.find('\n'); newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (output_ < 0 || left.count() <= 0) {
            return std::nullopt;
        }
        pollfd p{output_, POLLIN, 0};
        // A timeout or an interrupting signal goes round again, where the time left is worked out
        // afresh.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char chunk[512];
        ssize_t got = ::read(output_, chunk, sizeof chunk);
        // An unfinished last line stays in buffered_, where readToEnd can still fetch it.
        if (got <= 0) {
            return std::nullopt;
        }
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> ChildProcess::readToEnd(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // On a timeout the bytes gathered so far stay buffered for a later call.
        if (output_ < 0 || left.count() <= 0) {
            return std::nullopt;
        }
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char chunk[4096];
        ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got <= 0) {
            return std::exchange(buffered_, {});
        }
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    // The result can be ignored, since running() records the exit in exit_.
    waitUntil([this] { return !running(); }, timeout);
    return exit_;
}

bool ChildProcess::running() {
    if (exit_) {
        return false;
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs; a match means it has just been
    // reaped.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

void ChildProcess::stop() {
    if (!running()) {
        return;
    }
    ::kill(pid_, SIGTERM);
    if (!waitForExit(std::chrono::seconds(2))) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so a blocking wait is enough to reap the child.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exit_ = 128 + SIGKILL;
    }
}

} // namespace framewell::testing
