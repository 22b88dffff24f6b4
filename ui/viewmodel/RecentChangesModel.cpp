#include "RecentChangesModel.h"

#include "services/DateFormatter.h"

#include <map>
#include <set>

namespace framewell {

namespace {

std::string issueAppeared(const MachineChange& change) {
    if (change.subject == "display-mirror") {
        return "Display Mirroring turned on";
    }
    return change.detail; // "Virtual or wireless display detected", or a title of its own
}

std::string issueCleared(const MachineChange& change) {
    if (change.subject == "display-mirror") {
        return "Display Mirroring turned off";
    }
    if (change.subject == "display-virtual") {
        return "Virtual or wireless display no longer detected";
    }
    return change.detail + ": cleared";
}

} // namespace

std::string recentChangeText(const MachineChange& change) {
    using Kind = MachineChange::Kind;
    switch (change.kind) {
    case Kind::verdictChanged:
        return change.subject + " \u2192 " + change.detail;
    case Kind::findingAppeared:
        return change.subject + " started";
    case Kind::findingLeft:
        return change.subject + " quit";
    case Kind::findingBecameActive:
        return change.subject + " became active";
    case Kind::findingBecameStandby:
        return change.subject + " went idle";
    case Kind::displayIssueAppeared:
        return issueAppeared(change);
    case Kind::displayIssueCleared:
        return issueCleared(change);
    case Kind::daemonBecameBusy:
        return "Screen Capture Daemon (replayd) became busy (" + change.detail + "% CPU)";
    case Kind::daemonBecameIdle:
        return "Screen Capture Daemon (replayd) went idle";
    case Kind::processTableUnreadable:
        return "Could not read the list of running apps";
    case Kind::processTableReadAgain:
        break;
    }
    return "The list of running apps could be read again";
}

std::vector<RecentChangeRow> recentChangeRows(const std::deque<MachineChange>& changes,
                                              const DateFormatter& dates) {
    std::vector<RecentChangeRow> rows;
    rows.reserve(changes.size());
    // The scans behind each minute as the locale writes it: a minute of two scans or more would read the
    // same for all of them, so its rows take the seconds.
    std::map<std::string, std::set<std::chrono::system_clock::time_point>> scansIn;
    for (const MachineChange& change : changes) {
        rows.push_back({.time = dates.shortTime(change.seenAt), .text = recentChangeText(change)});
        scansIn[rows.back().time].insert(change.seenAt);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (scansIn[rows[i].time].size() > 1) {
            rows[i].time = dates.mediumTime(changes[i].seenAt);
        }
    }
    return rows;
}

} // namespace framewell
