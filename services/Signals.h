#pragma once

#include <cstdint>

namespace framewell {

// Signals to processes that are not registered applications. Main thread.
class Signals {
public:
    virtual ~Signals() = default;
    // Sends `signal` to `pid` if permitted; false when it was not sent.
    virtual bool send(std::int32_t pid, int signal) = 0;
};

} // namespace framewell
