#pragma once

#include "services/ChildProcesses.h"

#include <chrono>

namespace framewell {

// Child processes through posix_spawn. Each child runs in a process group of its own, so that when it
// overstays the time limit the whole group (including grandchildren that inherited the pipe) is killed
// before the child is reaped.
class PosixChildProcesses final : public ChildProcesses {
public:
    explicit PosixChildProcesses(std::chrono::milliseconds timeLimit = std::chrono::seconds(20));

    std::optional<std::string> run(const std::string& executable,
                                   const std::vector<std::string>& arguments) override;

private:
    std::chrono::milliseconds timeLimit_;
};

} // namespace framewell
