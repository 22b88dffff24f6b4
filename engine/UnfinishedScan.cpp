/*
 * Starts from a placeholder snapshot and marks its checks unreadable, carrying over at most the
 * cast reading of the last one.
 */
#include "UnfinishedScan.h"

namespace framewell {

DiagnosticSnapshot unfinishedScan(const PlatformProfile& profile, bool castService,
                                  const DiagnosticSnapshot& last, std::chrono::system_clock::time_point at) {
    DiagnosticSnapshot unknown = DiagnosticSnapshot::placeholder(at, profile.platform);
    // Set by hand, yet in line with overallVerdict, which also gives watch for an unread process
    // table without blocking issues.
    unknown.overall = WatchSeverity::watch;
    unknown.processTable = ProcessTableState::unreadable;
    unknown.displayList = CheckState::unreadable;
    unknown.systemProfiler =
        profile.checks.systemProfiler ? CheckState::unreadable : CheckState::notApplicable;
    unknown.captureService = profile.checks.captureDaemon ? CheckState::unreadable : CheckState::notChecked;
    if (castService) {
        // captureService keeps the value chosen from the profile here, so an absent cast service
        // adds no unreadable check.
        if (last.captureService == CheckState::notChecked && last.screenCasts) {
            unknown.screenCasts = last.screenCasts;
        } else {
            unknown.captureService = CheckState::unreadable;
            unknown.screenCasts = ScreenCastsReading{.problem = ScreenCastsProblem::noAnswer, .casts = {}};
        }
    }
    return unknown;
}

} // namespace framewell
