#pragma once

#include "services/ProcessInfo.h"

#include <filesystem>

namespace framewell {

struct ProcStat;

// This program's pid, and who runs under a pid, read from /proc.
//
// A process counts as running `processName` when that is the last path component of the command that the
// process table from /proc shows for it (ProcessCommand: its executable, script or sandboxed path), or,
// for a name of exactly 15 bytes, the beginning of it; or when it is the kernel's command name
// (/proc/PID/stat), which is what Linux's own ps shows: the executable's file name cut to 15 bytes, which
// a program may also change for itself. The start time is field 22 of /proc/PID/stat.
class LinuxProcessInfo final : public ProcessInfo {
public:
    explicit LinuxProcessInfo(std::filesystem::path procRoot = "/proc") : procRoot_(std::move(procRoot)) {}

    std::int32_t ownPid() const override;
    std::optional<ProcessStartTime> startTime(std::int32_t pid,
                                              const std::string& processName) const override;
    bool isRunning(std::int32_t pid, const std::string& processName,
                   ProcessStartTime startedAt) const override;

private:
    static bool runsProgram(int processDir, const ProcStat& stat, const std::string& processName);

    std::filesystem::path procRoot_;
};

} // namespace framewell
