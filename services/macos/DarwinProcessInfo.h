#pragma once

#include "services/posix/PosixProcessInfo.h"

#include <filesystem>

namespace framewell {

// This program's pid, and who runs under a pid, through libproc.
//
// The Mac's process table (`ps -o comm`) shows the executable's full path, so a process counts as running
// `processName` when the last component of its executable's path (proc_pidpath) is that name. Where ps
// cannot read a process's arguments it shows the kernel's command name instead, the executable's file name
// cut to 16 bytes (MAXCOMLEN): a name of exactly that length also matches an executable whose file name
// begins with it. The start time is the process's start in microseconds since 1970 (PROC_PIDTBSDINFO).
// A process that is gone, a zombie, or not ours to inspect reads as not running.
class DarwinProcessInfo final : public PosixProcessInfo {
public:
    static constexpr std::size_t commandNameLength = 16;

    // The path of the executable that process `pid` runs; nothing when the system does not tell.
    static std::optional<std::filesystem::path> executablePath(std::int32_t pid);

protected:
    std::optional<ProcessStartTime> readStart(std::int32_t pid) const override;
    bool runsProgram(std::int32_t pid, const std::string& processName) const override;
};

} // namespace framewell
