#include "DisplayChecks.h"

#include "PlatformChecks.h"
#include "ProcessTable.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

DisplayIssue mirroringIssue(const DiagnosisWords& words) {
    return DisplayIssue{
        .id = "display-mirror",
        .title = std::string(words.mirroringTitle),
        .detail = std::string(words.mirroringDetail),
        .severity = WatchSeverity::blocking,
    };
}

DisplayIssue virtualDisplayIssue(const DiagnosisWords& words) {
    return DisplayIssue{
        .id = "display-virtual",
        .title = std::string(words.virtualTitle),
        .detail = std::string(words.virtualDetail),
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

DisplayCheckResult checkDisplays(DisplayServices& displays, ChildProcesses& processes, Platform platform) {
    const DiagnosisWords& words = DiagnosisWords::of(platform);
    DisplayCheckResult result{
        .issues = {}, .displayList = CheckState::read, .systemProfiler = CheckState::read};

    ActiveDisplayList list = displays.activeDisplayList(maxCheckedDisplays);
    if (list.error != 0) {
        result.displayList = CheckState::unreadable;
    } else {
        std::size_t count = std::min<std::size_t>(list.ids.size(), maxCheckedDisplays);
        for (std::size_t i = 0; i < count; ++i) {
            if (displays.isInMirrorSet(list.ids[i])) {
                result.issues.push_back(mirroringIssue(words));
                break;
            }
        }
    }

    if (!PlatformChecks::of(platform).systemProfiler) {
        result.systemProfiler = CheckState::notApplicable;
        return result;
    }
    // Every Mac has a graphics entry to describe: a run that prints nothing but white space failed as
    // surely as one that could not start, timed out, printed too much or printed something not UTF-8.
    auto report = runCommand(processes, systemProfilerPath, {"SPDisplaysDataType"});
    if (!report || report->find_first_not_of(" \t\r\n") == std::string::npos) {
        result.systemProfiler = CheckState::unreadable;
    } else if (mentionsVirtualDisplay(*report)) {
        result.issues.push_back(virtualDisplayIssue(words));
    }
    return result;
}

} // namespace framewell
