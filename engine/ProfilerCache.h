#pragma once

#include "services/DisplayServices.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace framewell {

// What the system profiler's last good run said, and whether a scan may take that instead of running the
// tool again. One run costs a Mac 0.14-0.22 s of CPU, 3-4 % of a core when run every 5 s, while the
// configuration it describes changes rarely and the platform tells when it does. So a scan runs the tool
// when nothing is kept (the first scan, or after a run that failed: a failure is never kept), when the
// display services told of a change or a wake since the kept run (DisplayServices::changesTold), when the
// display list that the scan read differs from the one read with the kept run (a change that nothing
// told), and when the kept run is a minute old. Every other scan takes the kept words.
//
// Only the profiler's outcome is kept; the display list is cheap and read by every scan. Used by one scan
// at a time (the engine's scan queue), and not locked.
class ProfilerCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds maxAge{60};

    // What a scan read of the displays before it came to the profiler.
    struct DisplaysRead {
        std::uint64_t changesTold = 0; // read before the list, so a change during the read is seen next time
        std::int32_t listError = 0;
        std::vector<DisplayId> ids; // the displays checked, in order
        bool mirrored = false;      // whether one of them is in a mirroring set
        bool operator==(const DisplaysRead&) const = default;
    };

    // A run's outcome: whether the report mentions a virtual or wireless display, or nothing when there
    // was no report to read.
    using Outcome = std::optional<bool>;

    explicit ProfilerCache(Clock clock) : clock_(std::move(clock)) {}

    // The kept outcome while it holds for `read`; otherwise the outcome of `run`, kept when it is a report.
    Outcome outcome(const DisplaysRead& read, const std::function<Outcome()>& run);

private:
    struct Kept {
        bool mentionsVirtual;
        DisplaysRead read;
        std::chrono::steady_clock::time_point ranAt;
    };

    Clock clock_;
    std::optional<Kept> kept_;
};

} // namespace framewell
