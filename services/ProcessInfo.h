#pragma once

#include <cstdint>
#include <string>

namespace framewell {

class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    // The id of this program's own process. Any thread.
    virtual std::int32_t ownPid() const = 0;

    // Whether process `pid` still exists and runs an executable named `processName`, the last path
    // component of the command that the process table showed for it. Asked right before a quit request or
    // a signal, so that a pid that has since been reused by another program is left alone. Where the
    // process table shows a shortened name (Linux: the kernel's 15-byte command name), a name of exactly
    // that length also matches an executable whose name begins with it. Main thread.
    virtual bool isRunning(std::int32_t pid, const std::string& processName) const = 0;
};

} // namespace framewell
