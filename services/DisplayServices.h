#pragma once

#include <cstdint>
#include <vector>

namespace framewell {

using DisplayId = std::uint32_t;

struct ActiveDisplayList {
    std::int32_t error = 0;       // 0 on success; anything else means the query failed
    std::vector<DisplayId> ids;   // at most the maximum asked for, in the system's order
};

// The display configuration. Called on the scan thread.
class DisplayServices {
public:
    virtual ~DisplayServices() = default;
    virtual ActiveDisplayList activeDisplayList(std::uint32_t maxCount) = 0;
    // True when `display` takes part in a mirroring set.
    virtual bool isInMirrorSet(DisplayId display) = 0;
};

} // namespace framewell
