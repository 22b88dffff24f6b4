#pragma once

#include "services/posix/PosixProcessInfo.h"

#include <filesystem>

namespace framewell {

// This program's pid, and who runs under a pid, read from /proc.
//
// Linux's process table shows the kernel's command name (/proc/PID/comm): the executable's file name cut
// to 15 bytes, which a program may also change for itself. A process therefore counts as running
// `processName` when its command name equals it, or when the file name of its executable (/proc/PID/exe)
// equals it or, for a name of exactly 15 bytes, begins with it. The executable of another user's process
// cannot be read without privileges; its command name still answers. The start time is field 22 of
// /proc/PID/stat.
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
