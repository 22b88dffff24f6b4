#include "RecentChangesModel.h"

#include "services/DateFormatter.h"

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
    for (const MachineChange& change : changes) {
        rows.push_back({.time = dates.shortTime(change.seenAt), .text = recentChangeText(change)});
    }
    return rows;
}

} // namespace framewell
