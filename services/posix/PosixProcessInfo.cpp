/*
 * Decides whether a pid still belongs to a given program, from the two readings a platform
 * subclass supplies, readStart and runsProgram. isRunning goes through startTime, so both answers
 * rest on the same checks, and the class keeps no state between calls.
 */
#include "PosixProcessInfo.h"

#include "text/UnicodeText.h"

#include <unistd.h>

namespace framewell {

std::int32_t PosixProcessInfo::ownPid() const {
    return static_cast<std::int32_t>(::getpid());
}

std::optional<ProcessStartTime> PosixProcessInfo::startTime(std::int32_t pid,
                                                            const std::string& processName) const {
    if (pid <= 0 || processName.empty()) {
        return std::nullopt;
    }
    const auto before = readStart(pid);
    if (!before || !runsProgram(pid, processName) || readStart(pid) != before) {
        return std::nullopt;
    }
    return before;
}

bool PosixProcessInfo::isRunning(std::int32_t pid, const std::string& processName,
                                 ProcessStartTime startedAt) const {
    // An empty result equals no start time, so a pid that is gone or runs another program gives
    // false here.
    return startTime(pid, processName) == startedAt;
}

bool PosixProcessInfo::executableMatches(std::string_view executable, std::string_view processName,
                                         std::size_t shortenedLength) {
    const std::string_view fileName = text::lastPathComponent(executable);
    // With shortenedLength 4, "fram" matches "framewell", but "fra" does not: a shorter name was
    // not cut and must match whole.
    return !processName.empty() && (fileName == processName || (processName.size() == shortenedLength &&
                                                                fileName.starts_with(processName)));
}

} // namespace framewell
