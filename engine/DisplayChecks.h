#pragma once

#include "model/CheckState.h"
#include "model/DiagnosisWords.h"
#include "model/DisplayIssue.h"
#include "PlatformProfile.h"
#include "ProfilerCache.h"
#include "services/ChildProcesses.h"
#include "services/DisplayServices.h"

#include <string_view>
#include <vector>

namespace framewell {

inline constexpr std::uint32_t maxCheckedDisplays = 16;
inline constexpr const char* systemProfilerPath = "/usr/sbin/system_profiler";

DisplayIssue mirroringIssue(const DiagnosisWords& words);
DisplayIssue virtualDisplayIssue(const DiagnosisWords& words);

// Whether a system profiler display report mentions a virtual, dummy or wireless display anywhere.
bool mentionsVirtualDisplay(std::string_view profilerReport);

// What the display checks found, and whether each could look.
struct DisplayCheckResult {
    std::vector<DisplayIssue> issues; // at most one mirroring issue, then at most one virtual-display issue
    CheckState displayList;           // unreadable when the query reported an error
    CheckState systemProfiler;        // unreadable when the tool gave no report; notApplicable off a Mac
};

// The checks that apply to a machine of `profile`'s platform, with its words. Never fails: a check
// that could not run yields no issue, and says so in its state. With a cache, the profiler runs only when
// the cache says its kept result no longer holds; without one, on every call.
DisplayCheckResult checkDisplays(DisplayServices& displays, ChildProcesses& processes,
                                 const PlatformProfile& profile, ProfilerCache* profilerCache = nullptr);

} // namespace framewell
