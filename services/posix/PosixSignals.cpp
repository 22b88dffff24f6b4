#include "PosixSignals.h"

#include <csignal>

namespace framewell {

bool PosixSignals::send(std::int32_t pid, int signal) {
    // kill() with 0 or a negative pid addresses whole process groups; a finding only ever means one process.
    if (pid <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), signal) == 0;
}

} // namespace framewell
