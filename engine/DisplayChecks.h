#pragma once

#include "model/DisplayIssue.h"
#include "ProfilerCache.h"
#include "services/ChildProcesses.h"
#include "services/DisplayServices.h"

#include <string_view>
#include <vector>

namespace framewell {

inline constexpr std::uint32_t maxCheckedDisplays = 16;
inline constexpr const char* systemProfilerPath = "/usr/sbin/system_profiler";

DisplayIssue mirroringIssue();
DisplayIssue virtualDisplayIssue();

// Whether a system profiler display report mentions a virtual, dummy or wireless display anywhere.
bool mentionsVirtualDisplay(std::string_view profilerReport);

// At most one mirroring issue, then at most one virtual-display issue. Never fails: a failed query
// or a profiler that cannot run simply yields no issue. With a cache, the profiler runs only when the
// cache says its kept words no longer hold; without one, on every call.
std::vector<DisplayIssue> checkDisplays(DisplayServices& displays, ChildProcesses& processes,
                                        ProfilerCache* profilerCache = nullptr);

} // namespace framewell
