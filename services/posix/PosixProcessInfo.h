#pragma once

#include "services/ProcessInfo.h"

#include <cstddef>
#include <string_view>

namespace framewell {

// Who runs under a pid, as every POSIX system can tell it: the start time the system keeps for the
// process, and the executable it runs. Each platform reads those two its own way (Linux from /proc, the
// Mac through libproc); what they mean for the contract is decided here.
//
// The start is read before and after the executable: a pid that ended and was given out again in between
// shows another start, and is not taken for the process that was asked about.
class PosixProcessInfo : public ProcessInfo {
public:
    std::int32_t ownPid() const final;
    std::optional<ProcessStartTime> startTime(std::int32_t pid, const std::string& processName) const final;
    bool isRunning(std::int32_t pid, const std::string& processName, ProcessStartTime startedAt) const final;

    // Whether the executable at `executable` (a path, or a file name) is the one that a process table
    // showed as `processName`: its file name is that name, or, where the table cuts names to
    // `shortenedLength` bytes, a name of exactly that length is where the file name begins.
    static bool executableMatches(std::string_view executable, std::string_view processName,
                                  std::size_t shortenedLength);

protected:
    // The start of process `pid`, in the platform's own unit; nothing when there is no such process.
    virtual std::optional<ProcessStartTime> readStart(std::int32_t pid) const = 0;
    // Whether process `pid` runs an executable that the process table showed as `processName` (not empty).
    virtual bool runsProgram(std::int32_t pid, const std::string& processName) const = 0;
};

} // namespace framewell
