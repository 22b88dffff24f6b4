#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace framewell {

// When a process started, in the backend's own unit (Linux: clock ticks after boot). Only ever compared
// for equality: it tells a process from a later one that was given the same pid.
using ProcessStartTime = std::uint64_t;

class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    // The id of this program's own process. Any thread.
    virtual std::int32_t ownPid() const = 0;

    // The start time of process `pid` while it runs an executable named `processName`, the last path
    // component of the command that the process table showed for it; nothing for a pid that no longer
    // runs that. Where the process table shows a shortened name (Linux: the kernel's 15-byte command
    // name), a name of exactly that length also matches an executable whose name begins with it. Asked
    // right after the process table was read, for the processes that became findings only. Scan thread.
    virtual std::optional<ProcessStartTime> startTime(std::int32_t pid,
                                                      const std::string& processName) const = 0;

    // Whether process `pid` still runs `processName` (as above) and is the process that started at
    // `startedAt`. Asked right before a quit request or a signal, so that a pid that has since been reused,
    // even by another copy of the same program, is left alone. Main thread.
    virtual bool isRunning(std::int32_t pid, const std::string& processName,
                           ProcessStartTime startedAt) const = 0;
};

} // namespace framewell
