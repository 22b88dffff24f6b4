#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace framewell::testing {

// A program that a test starts (posix_spawn, no shell) and stops by its pid, which stays this process's
// unreaped child until the object has seen it end: no other process can hold that pid meanwhile. The
// object stops the program when it goes, so a child never outlives its test. One thread at a time. The
// child inherits this process's descriptors that are not close-on-exec.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> environment = {}; // "NAME=value" entries that replace ours or add to them
        int input = -1;                            // a descriptor for standard input; /dev/null when -1
        bool captureOutput = false;                // standard output through a pipe, for readLine and readAll
        std::string output = "/dev/null";          // else standard output to this file, made afresh (0600);
                                                   // empty: closed, as by ">&-"
        // Standard error to this file, made afresh; the same name as `output` shares its file, so the two
        // streams keep their order. Empty: this process's own standard error.
        std::string errors = {};
        int passAsFd3 = -1;           // a descriptor the program gets as fd 3 (for -displayfd 3)
        bool ownProcessGroup = false; // a group of its own: a terminal's ^C reaches the test alone
        // Programs that set something up and exec the next in their place (prlimit, nice, setpriv), each
        // with its arguments up to the next one's name: the program is the last, under the same pid.
        std::vector<std::string> execThrough = {};
    };

    // Nothing when the program (or the first of `execThrough`) cannot be found or started; `whyNot` then
    // says why. A name without a slash is looked up in this process's PATH.
    static std::unique_ptr<ChildProcess> start(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const Options& options, std::string& whyNot);
    static std::unique_ptr<ChildProcess>
    start(const std::string& program, const std::vector<std::string>& arguments, const Options& options);
    static std::unique_ptr<ChildProcess> start(const std::string& program,
                                               const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // One line of captured output without its newline; nothing at the end of output or after `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Everything captured from here to the end of output, or what came within `timeout`.
    std::string readAll(std::chrono::milliseconds timeout);

    // The exit code, or 128 + the signal that ended it; nothing while it still runs after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool running();
    // The signal that ended it, once it has ended by one.
    std::optional<int> endingSignal() const { return signal_; }

    // SIGTERM, then SIGKILL if it has not gone within two seconds; reaped either way.
    void stop();

private:
    ChildProcess(pid_t pid, int output) : pid_(pid), output_(output) {}
    // Waits for more captured output until `end`; false at the end of output or of the time.
    bool readMore(std::chrono::steady_clock::time_point end);
    // True once the program has ended and its status is kept; its pid is then never used again.
    bool reap(bool block);

    pid_t pid_;
    int output_;
    std::string buffered_;
    std::optional<int> exit_;
    std::optional<int> signal_;
};

} // namespace framewell::testing
