#pragma once

#include <cstdint>
#include <vector>

namespace framewell {

using DisplayId = std::uint32_t;

struct ActiveDisplayList {
    std::int32_t error = 0;       // 0 on success; anything else means the query failed
    std::vector<DisplayId> ids;   // at most the maximum asked for, in the system's order
};

// The display configuration.
class DisplayServices {
public:
    virtual ~DisplayServices() = default;

    // The active displays, at most `maxCount` of them. Scan thread.
    virtual ActiveDisplayList activeDisplayList(std::uint32_t maxCount) = 0;
    // True when `display` takes part in a mirroring set. Scan thread.
    virtual bool isInMirrorSet(DisplayId display) = 0;

    // How often, since this object was made, the platform has told that the display configuration may
    // have changed: a reconfiguration (a display added or removed, mirroring switched on or off, a mode
    // set), and where the platform tells of one, a wake from sleep (displays come and go while a machine
    // sleeps). It only grows; callers look only at whether it moved, and what was told before a call shows
    // in that call. Any thread; cheap (no round trip to the system).
    //
    // The engine reads it at the start of each display check, and reads again what costs much to read
    // (the Mac's system profiler) when it moved. A backend whose platform tells nothing keeps the 0
    // below; the engine then reads everything again at least once a minute and whenever the display list
    // changes.
    virtual std::uint64_t changesTold() { return 0; }
};

} // namespace framewell
