#pragma once

#include <optional>
#include <string>
#include <vector>

namespace framewell {

// Runs outside tools. Called on the scan thread.
class ChildProcesses {
public:
    virtual ~ChildProcesses() = default;

    // Runs `executable` (an absolute path; no shell, no PATH search) with `arguments`, standard output
    // captured, standard error discarded, standard input inherited. Reads the output to its end before
    // waiting for the exit; the exit status is not looked at. Returns the raw bytes (not checked for
    // UTF-8), or nothing when the tool could not be started or did not finish within the backend's time
    // limit (it is then killed and reaped).
    virtual std::optional<std::string> run(const std::string& executable,
                                           const std::vector<std::string>& arguments) = 0;
};

} // namespace framewell
