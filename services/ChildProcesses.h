#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

// Runs outside tools. Called on the scan thread.
class ChildProcesses {
public:
    virtual ~ChildProcesses() = default;

    // The most output a tool may print: a process table of 100,000 processes takes about 10 MB. A tool
    // that prints more is treated as one that failed, rather than growing this program without bound.
    static constexpr std::size_t outputLimit = std::size_t{64} << 20;

    // Runs `executable` (an absolute path; no shell, no PATH search) with `arguments`, standard output
    // captured, standard error discarded, standard input inherited, and an environment of the backend's
    // choosing (never one that changes what the tool prints). Reads the output to its end before waiting
    // for the exit; the exit status is not looked at. Returns the raw bytes (not checked for UTF-8), or
    // nothing when the tool could not be started, did not finish (output closed and process exited)
    // within the backend's time limit, printed more than outputLimit, or was stopped. A tool that did not
    // finish is killed and reaped.
    virtual std::optional<std::string> run(const std::string& executable,
                                           const std::vector<std::string>& arguments) = 0;

    // For shutting down: ends the tool that a run() is waiting for now, so that run returns nothing at
    // once, and makes every later run() return nothing without starting anything. Any thread. A backend
    // whose runs never wait needs to do nothing.
    virtual void stop() {}
};

} // namespace framewell
