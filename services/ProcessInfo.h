#pragma once

#include <cstdint>

namespace framewell {

class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    // The id of this program's own process. Any thread.
    virtual std::int32_t ownPid() const = 0;
};

} // namespace framewell
