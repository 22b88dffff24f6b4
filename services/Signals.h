#pragma once

#include <cstdint>

namespace framewell {

// Signals to processes that are not registered applications. Main thread.
class Signals {
public:
    virtual ~Signals() = default;

    // The two signals the actions send; the numbers are the same on every system we run on.
    static constexpr int terminateSignal = 15; // SIGTERM: asks the process to quit
    static constexpr int killSignal = 9;       // SIGKILL: ends it at once

    // Sends `signal` to `pid` if permitted; false when it was not sent. A pid of 0 or below (a process
    // group) is never signalled.
    virtual bool send(std::int32_t pid, int signal) = 0;
};

} // namespace framewell
