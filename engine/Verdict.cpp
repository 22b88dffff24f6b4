#include "Verdict.h"

#include <algorithm>

namespace framewell {

WatchSeverity overallVerdict(const DiagnosticSnapshot& found) {
    if (std::any_of(found.displayIssues.begin(), found.displayIssues.end(),
                    [](const DisplayIssue& issue) { return issue.severity == WatchSeverity::blocking; })) {
        return WatchSeverity::blocking;
    }
    if (found.replaydActive || !found.activeFindings.empty() || !found.displayIssues.empty() ||
        found.processTable != ProcessTableState::read) {
        return WatchSeverity::watch;
    }
    return WatchSeverity::clear;
}

} // namespace framewell
