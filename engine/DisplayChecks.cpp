#include "DisplayChecks.h"

#include "ProcessTable.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

DisplayIssue mirroringIssue() {
    return DisplayIssue{
        .id = "display-mirror",
        .title = "Display Mirroring is turned on",
        .detail =
            "Mirroring your screen (including to AirPlay, Sidecar, or a second monitor) often breaks HDCP "
            "copy protection and blacks out streaming video.",
        .severity = WatchSeverity::blocking,
    };
}

DisplayIssue virtualDisplayIssue() {
    return DisplayIssue{
        .id = "display-virtual",
        .title = "Virtual or wireless display detected",
        .detail =
            "Turn off any virtual or wireless display temporarily and check whether the picture returns.",
        .severity = WatchSeverity::blocking,
    };
}

bool mentionsVirtualDisplay(std::string_view profilerReport) {
    const std::string lower = text::lowercased(profilerReport);
    for (std::string_view word : {"virtual", "dummy", "sidecar", "airplay"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<DisplayIssue> checkDisplays(DisplayServices& displays, ChildProcesses& processes,
                                        ProfilerCache* profilerCache) {
    std::vector<DisplayIssue> issues;

    ProfilerCache::DisplaysRead read;
    read.changesTold = displays.changesTold();
    ActiveDisplayList list = displays.activeDisplayList(maxCheckedDisplays);
    read.listError = list.error;
    if (list.error == 0) {
        std::size_t count = std::min<std::size_t>(list.ids.size(), maxCheckedDisplays);
        read.ids.assign(list.ids.begin(), list.ids.begin() + static_cast<std::ptrdiff_t>(count));
        for (DisplayId id : read.ids) {
            if (displays.isInMirrorSet(id)) {
                issues.push_back(mirroringIssue());
                read.mirrored = true;
                break;
            }
        }
    }

    auto runProfiler = [&]() -> ProfilerCache::Outcome {
        if (auto report = runCommand(processes, systemProfilerPath, {"SPDisplaysDataType"})) {
            return mentionsVirtualDisplay(*report);
        }
        return std::nullopt;
    };
    const ProfilerCache::Outcome profiler =
        profilerCache ? profilerCache->outcome(read, runProfiler) : runProfiler();
    if (profiler.value_or(false)) {
        issues.push_back(virtualDisplayIssue());
    }
    return issues;
}

} // namespace framewell
