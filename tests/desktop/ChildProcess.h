#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace framewell::testing {

// A program a test starts and stops by its pid. It dies with the test thread that started it (parent-death
// signal), so a crashed test leaves no server behind.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> environment; // "NAME=value" entries that override or extend ours
        bool captureOutput = true;            // standard output readable with readLine
        std::string errorLog;                 // standard error to this file; empty: inherited
        int passAsFd3 = -1;                   // a descriptor the program gets as fd 3 (for -displayfd 3)
    };

    // Nothing when the program cannot be found or started; `whyNot` then says why.
    static std::unique_ptr<ChildProcess> start(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const Options& options, std::string& whyNot);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // One line of standard output without its newline; nothing at end of output or after `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // What is left of standard output up to its end, the last line with or without its newline; nothing
    // when the end did not come within `timeout`.
    std::optional<std::string> readToEnd(std::chrono::milliseconds timeout);

    // The exit code, or 128 + the signal that ended it; nothing if it still runs after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();

    // SIGTERM, then SIGKILL if it has not gone within two seconds; always reaped.
    void stop();

private:
    ChildProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
    pid_t pid_;
    int output_;
    std::string buffered_;
    std::optional<int> exit_;
};

// Polls `condition` every 20 ms until it holds or `timeout` has passed.
template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        struct timespec pause {
            0, 20'000'000
        };
        nanosleep(&pause, nullptr);
    }
    return true;
}

} // namespace framewell::testing
