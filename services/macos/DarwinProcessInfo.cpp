/*
 * Answers questions about a pid by asking libproc afresh on each call and keeping nothing between
 * calls.
 */
#include "DarwinProcessInfo.h"

#include <libproc.h>
#include <sys/param.h>
#include <sys/proc.h>
#include <sys/proc_info.h>

namespace framewell {

// The header writes the length as a plain number; this stops the build should it ever differ from
// the system's own limit.
static_assert(DarwinProcessInfo::commandNameLength == MAXCOMLEN);

std::optional<std::filesystem::path> DarwinProcessInfo::executablePath(std::int32_t pid) {
    char path[PROC_PIDPATHINFO_MAXSIZE];
    const int length = ::proc_pidpath(pid, path, sizeof path);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::filesystem::path(std::string(path, static_cast<std::size_t>(length)));
}

std::optional<ProcessStartTime> DarwinProcessInfo::readStart(std::int32_t pid) const {
    // A zombie still has an entry that can be read, hence the status test besides the size and pid
    // tests.
    proc_bsdinfo info{};
    // The call answers with the number of bytes it filled: all of them, or the process is not there.
    if (::proc_pidinfo(pid, PROC_PIDTBSDINFO, 0, &info, PROC_PIDTBSDINFO_SIZE) != PROC_PIDTBSDINFO_SIZE ||
        static_cast<std::int32_t>(info.pbi_pid) != pid || info.pbi_status == SZOMB) {
        return std::nullopt;
    }
    // Seconds are scaled to microseconds before the remainder is added: 12 s and 345 µs give
    // 12000345.
    return static_cast<ProcessStartTime>(info.pbi_start_tvsec) * 1000000 + info.pbi_start_tvusec;
}

bool DarwinProcessInfo::runsProgram(std::int32_t pid, const std::string& processName) const {
    const auto executable = executablePath(pid);
    return executable && executableMatches(executable->string(), processName, commandNameLength);
}

} // namespace framewell
