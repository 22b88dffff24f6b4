/*
 * Words the engine's change log for the popover, one row for each change and in the log's order.
 * The text depends only on the change and the word table, while the time depends on the other rows
 * too, so the rows are built in one pass and their times refined in a second.
 */
#include "RecentChangesModel.h"

#include "services/DateFormatter.h"
#include "text/TextPattern.h"

#include <map>
#include <set>

namespace framewell {

namespace {

std::string issueAppeared(const MachineChange& change, const InterfaceWords& words) {
    if (change.subject == "display-mirror") {
        return std::string(words.changeMirroringOn);
    }
    return change.detail; // "Virtual or wireless display detected", or a title of its own
}

// The two known subjects have sentences of their own; for another issue, the title in `detail` is
// put into a general one.
std::string issueCleared(const MachineChange& change, const InterfaceWords& words) {
    if (change.subject == "display-mirror") {
        return std::string(words.changeMirroringOff);
    }
    if (change.subject == "display-virtual") {
        return std::string(words.changeVirtualCleared);
    }
    return text::filled(words.changeIssueCleared, {change.detail});
}

} // namespace

std::string recentChangeText(const MachineChange& change, const InterfaceWords& words) {
    using Kind = MachineChange::Kind;
    switch (change.kind) {
    case Kind::verdictChanged:
        // Here subject and detail are the headlines before and after, in the order the pattern's
        // places are filled; in the finding cases below, the subject is the finding's name.
        return text::filled(words.changeVerdict, {change.subject, change.detail});
    case Kind::findingAppeared:
        return text::filled(words.changeStarted, {change.subject});
    case Kind::findingLeft:
        return text::filled(words.changeQuit, {change.subject});
    case Kind::findingBecameActive:
        return text::filled(words.changeActive, {change.subject});
    case Kind::findingBecameStandby:
        return text::filled(words.changeIdle, {change.subject});
    case Kind::displayIssueAppeared:
        return issueAppeared(change, words);
    case Kind::displayIssueCleared:
        return issueCleared(change, words);
    case Kind::daemonBecameBusy:
        return text::filled(words.changeDaemonBusy, {change.detail});
    case Kind::daemonBecameIdle:
        return std::string(words.changeDaemonIdle);
    case Kind::processTableUnreadable:
        return std::string(words.changeAppsUnread);
    case Kind::processTableReadAgain:
        return std::string(words.changeAppsReadAgain);
    case Kind::displayListUnreadable:
        return std::string(words.changeDisplayListUnread);
    case Kind::displayListReadAgain:
        return std::string(words.changeDisplayListReadAgain);
    case Kind::systemProfilerUnreadable:
        return std::string(words.changeProfilerUnread);
    case Kind::systemProfilerReadAgain:
        return std::string(words.changeProfilerReadAgain);
    case Kind::screenCastStarted:
        // The detail serves as a switch and is not shown: "screen" selects the cast's wording, and
        // another value the more careful wording for video that may be a screen.
        return text::filled(change.detail == "screen" ? words.changeCastStarted : words.changeVideoStarted,
                            {change.subject});
    case Kind::screenCastEnded:
        // Leaves the switch for the return below, which therefore also serves a kind outside the
        // enumeration.
        break;
    }
    return text::filled(change.detail == "screen" ? words.changeCastEnded : words.changeVideoEnded,
                        {change.subject});
}

std::vector<RecentChangeRow> recentChangeRows(const std::deque<MachineChange>& changes,
                                              const DateFormatter& dates, const InterfaceWords& words) {
    std::vector<RecentChangeRow> rows;
    rows.reserve(changes.size());
    // The scans behind each minute as the locale writes it: a minute of two scans or more would read the
    // same for all of them, so its rows take the seconds.
    std::map<std::string, std::set<std::chrono::system_clock::time_point>> scansIn;
    for (const MachineChange& change : changes) {
        rows.push_back({.time = dates.shortTime(change.seenAt), .text = recentChangeText(change, words)});
        // A set, so changes with the same seenAt count as one scan. Three changes seen at 10:41:05
        // keep the short time; one more seen at 10:41:40 makes two scans, and all four rows take
        // the seconds.
        scansIn[rows.back().time].insert(change.seenAt);
    }
    // Needs the finished map, since a later change may add a second scan to an earlier row's
    // minute. Rows and changes share their index, and each row's short time is looked up before it
    // is overwritten.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (scansIn[rows[i].time].size() > 1) {
            rows[i].time = dates.mediumTime(changes[i].seenAt);
        }
    }
    return rows;
}

} // namespace framewell
