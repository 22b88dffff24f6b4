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

std::vector<DisplayIssue> checkDisplays(DisplayServices& displays, ChildProcesses& processes) {
    std::vector<DisplayIssue> issues;

    ActiveDisplayList list = displays.activeDisplayList(maxCheckedDisplays);
    if (list.error == 0) {
        std::size_t count = std::min<std::size_t>(list.ids.size(), maxCheckedDisplays);
        for (std::size_t i = 0; i < count; ++i) {
            if (displays.isInMirrorSet(list.ids[i])) {
                issues.push_back(mirroringIssue());
                break;
            }
        }
    }

    if (auto report = runCommand(processes, systemProfilerPath, {"SPDisplaysDataType"})) {
        if (mentionsVirtualDisplay(*report)) {
            issues.push_back(virtualDisplayIssue());
        }
    }
    return issues;
}

} // namespace framewell
