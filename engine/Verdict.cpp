/*
 * Reduces a snapshot to one severity, testing the gravest case first.
 */
#include "Verdict.h"

#include <algorithm>

namespace framewell {

WatchSeverity overallVerdict(const DiagnosticSnapshot& found) {
    if (std::any_of(found.displayIssues.begin(), found.displayIssues.end(),
                    [](const DisplayIssue& issue) { return issue.severity == WatchSeverity::blocking; })) {
        return WatchSeverity::blocking;
    }
    // The process table counts unless it was read; the others count only when unreadable, so
    // notApplicable and notChecked pass.
    const bool couldNotLook =
        found.processTable != ProcessTableState::read || found.captureService == CheckState::unreadable ||
        found.displayList == CheckState::unreadable || found.systemProfiler == CheckState::unreadable;
    // A reading with an empty list is no cast, even when it carries a problem.
    const bool casting = found.screenCasts && !found.screenCasts->casts.empty();
    if (found.captureDaemonBusy || casting || !found.activeFindings.empty() || !found.displayIssues.empty() ||
        couldNotLook) {
        return WatchSeverity::watch;
    }
    return WatchSeverity::clear;
}

} // namespace framewell
