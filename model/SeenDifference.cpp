#include "SeenDifference.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace framewell {

namespace {

// A finding as the reader knows it: its id (its name and process) and whether it is active.
std::set<std::tuple<std::string, bool>> findings(const DiagnosticSnapshot& s) {
    std::set<std::tuple<std::string, bool>> seen;
    for (const CulpritFinding& f : s.activeFindings) {
        seen.emplace(f.id, true);
    }
    for (const CulpritFinding& f : s.standbyFindings) {
        seen.emplace(f.id, false);
    }
    return seen;
}

std::set<std::tuple<std::string, std::string, std::string>> issues(const DiagnosticSnapshot& s) {
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const DisplayIssue& issue : s.displayIssues) {
        seen.emplace(issue.id, issue.title, issue.detail);
    }
    return seen;
}

// The casts in an order of their own: the service keeps one, but a reader cares only for which there are.
std::vector<ScreenCast> sorted(std::vector<ScreenCast> casts) {
    std::sort(casts.begin(), casts.end(), [](const ScreenCast& a, const ScreenCast& b) {
        return std::tie(a.appName, a.pid, a.sourceName, a.source) <
               std::tie(b.appName, b.pid, b.sourceName, b.source);
    });
    return casts;
}

bool castsDiffer(const std::optional<ScreenCastsReading>& a, const std::optional<ScreenCastsReading>& b) {
    if (a.has_value() != b.has_value()) {
        return true;
    }
    return a && (a->problem != b->problem || sorted(a->casts) != sorted(b->casts));
}

} // namespace

bool seenDifferently(const DiagnosticSnapshot& before, const DiagnosticSnapshot& after) {
    return before.overall != after.overall || before.processTable != after.processTable ||
           before.captureService != after.captureService || before.displayList != after.displayList ||
           before.systemProfiler != after.systemProfiler ||
           before.captureDaemonBusy != after.captureDaemonBusy ||
           castsDiffer(before.screenCasts, after.screenCasts) || findings(before) != findings(after) ||
           issues(before) != issues(after) || before.summaryHeadline() != after.summaryHeadline();
}

} // namespace framewell
