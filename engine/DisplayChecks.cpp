/*
 * Turns mirrored displays and signs of a virtual display into blocking issues worded for the
 * platform. checkDisplays queries the display list first and gathers its outcome in a record;
 * where the profile asks for the system profiler, that record goes to the cache together with the
 * run to make if one is needed. A check that fails marks only its own state, so the other still
 * counts.
 */
#include "DisplayChecks.h"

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

// A substring search over the whole lower-cased report: the words listed here must be lower case,
// and one inside a longer word counts too.
bool mentionsVirtualDisplay(std::string_view profilerReport) {
    const std::string lower = text::lowercased(profilerReport);
    for (std::string_view word : {"virtual", "dummy", "sidecar", "airplay"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

DisplayCheckResult checkDisplays(DisplayServices& displays, ChildProcesses& processes,
                                 const PlatformProfile& profile, ProfilerCache* profilerCache) {
    const DiagnosisWords& words = profile.words;
    DisplayCheckResult result{
        .issues = {}, .displayList = CheckState::read, .systemProfiler = CheckState::read};

    ProfilerCache::DisplaysRead read;
    read.changesTold = displays.changesTold();
    ActiveDisplayList list = displays.activeDisplayList(maxCheckedDisplays);
    read.listError = list.error;
    // After an error the record holds the error and no ids, and the profiler check below still
    // goes ahead.
    if (list.error != 0) {
        result.displayList = CheckState::unreadable;
    } else {
        // Caps the ids whatever length comes back: of 20, the first 16 are kept.
        std::size_t count = std::min<std::size_t>(list.ids.size(), maxCheckedDisplays);
        read.ids.assign(list.ids.begin(), list.ids.begin() + static_cast<std::ptrdiff_t>(count));
        for (DisplayId id : read.ids) {
            if (displays.isInMirrorSet(id)) {
                result.issues.push_back(mirroringIssue(words));
                read.mirrored = true;
                // One mirrored display settles it; going on would add the same issue, with the
                // same id, for each further one.
                break;
            }
        }
    }

    if (!profile.checks.systemProfiler) {
        result.systemProfiler = CheckState::notApplicable;
        return result;
    }
    // Every Mac has a graphics entry to describe: a run that prints nothing but white space failed as
    // surely as one that could not start, timed out, printed too much or printed something not UTF-8.
    auto runProfiler = [&]() -> ProfilerCache::Outcome {
        auto report = runCommand(processes, systemProfilerPath, {"SPDisplaysDataType"});
        if (!report || report->find_first_not_of(" \t\r\n") == std::string::npos) {
            return std::nullopt;
        }
        return mentionsVirtualDisplay(*report);
    };
    // No value means no usable report, false a report without the words, true one with them.
    const ProfilerCache::Outcome profiler =
        profilerCache ? profilerCache->outcome(read, runProfiler) : runProfiler();
    if (!profiler) {
        result.systemProfiler = CheckState::unreadable;
    } else if (*profiler) {
        result.issues.push_back(virtualDisplayIssue(words));
    }
    return result;
}

} // namespace framewell
