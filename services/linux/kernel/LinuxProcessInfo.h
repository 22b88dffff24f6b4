#pragma once

#include "services/posix/PosixProcessInfo.h"

#include <filesystem>

namespace framewell {

// This program's pid, and who runs under a pid, read from /proc.
//
// A process counts as running `processName` when that is the last path component of the command that the
// process table from /proc shows for it (ProcessCommand: its executable, script or sandboxed path), or,
// for a name of exactly 15 bytes, the beginning of it; or when it is the kernel's command name
// (/proc/PID/stat), which is what Linux's own ps shows: the executable's file name cut to 15 bytes, which
// a program may also change for itself. The start time is field 22 of /proc/PID/stat.
class LinuxProcessInfo final : public PosixProcessInfo {
public:
    explicit LinuxProcessInfo(std::filesystem::path procRoot = "/proc") : procRoot_(std::move(procRoot)) {}

    // How many bytes of an executable's name the kernel keeps as the command name.
    static constexpr std::size_t commandNameLength = 15;

protected:
    std::optional<ProcessStartTime> readStart(std::int32_t pid) const override;
    bool runsProgram(std::int32_t pid, const std::string& processName) const override;

private:
    std::filesystem::path procRoot_;
};

} // namespace framewell
