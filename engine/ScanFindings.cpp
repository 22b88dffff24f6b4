/*
 * Builds the findings of a scan from process rows and the catalog entries they match. Each offered
 * row walks its entries until one accepts it, and the resulting finding is stored under its
 * display name, where it may meet one from another process. A second map records names by pid
 * along the way, including those of muted processes. Once the rows are offered, takeSorted hands
 * the findings over ranked and empties their map, while the names by pid stay readable.
 */
#include "ScanFindings.h"

#include "EtimeFormat.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

namespace {

// `ownExecutable`: for a process that is no application, its executable where the platform acts on the
// user's own such processes (Workspace::ownProcessExecutable): revealed, and quit by signal.
CulpritFinding finding(const ProcessRow& row, const RunningApplication* app,
                       const std::optional<FileUrl>& ownExecutable, const std::string& name,
                       const KnownWatcher& watcher, bool likely, const DiagnosisWords& words) {
    // The id joins name and pid, as in "Recorder-412", so it changes when another process takes
    // over the name. An application can be quit only under the regular activation policy; any
    // other process only when it has an ownExecutable.
    return CulpritFinding{
        .id = name + "-" + std::to_string(row.pid),
        .name = name,
        .processName = std::string(text::lastPathComponent(row.command)),
        .pid = row.pid,
        .bundleId = app ? app->bundleIdentifier : std::nullopt,
        .appURL = app ? app->bundleURL : ownExecutable,
        .cpuPercent = row.cpu,
        .uptime = formatEtime(row.etime),
        .severity = likely ? WatchSeverity::watch : WatchSeverity::clear,
        .headline = std::string(likely ? words.activeFindingHeadline : words.standbyFindingHeadline),
        .plainExplanation = watcher.explanation,
        .fixHint = watcher.fixHint,
        .canQuit = app ? app->activationPolicy == ActivationPolicy::regular : ownExecutable.has_value(),
    };
}

} // namespace

bool ScanFindings::offer(const ProcessRow& row, const KnownWatcher& watcher) {
    auto appIt = scene_.apps.find(row.pid);
    const RunningApplication* app = appIt == scene_.apps.end() ? nullptr : &appIt->second;
    const std::string name = app && app->localizedName ? *app->localizedName : watcher.displayName;
    // Recorded before the mute test, so a muted process has a name too. When several entries are
    // tried for one pid, try_emplace keeps the name from the first.
    matchedNames_.try_emplace(row.pid, name);
    // Either name mutes: an application shown under its localized name is also silenced by the
    // catalog's display name.
    if (scene_.muted.contains(name) || scene_.muted.contains(watcher.displayName)) {
        return false;
    }
    // A process that receives a screen cast is capturing, whatever its load.
    const bool likely = row.cpu >= watcher.activeCpuThreshold ||
                        (watcher.activeWhenCaptureDaemonBusy && scene_.captureDaemonBusy) ||
                        watcher.activeWhileRunning || scene_.castReceivers.contains(row.pid);
    const std::optional<FileUrl> ownExecutable =
        app ? std::nullopt : scene_.workspace.ownProcessExecutable(row.pid);
    CulpritFinding found = finding(row, app, ownExecutable, name, watcher, likely, scene_.words);
    // The map gets a copy, because found may still be moved into the stored entry below. On equal
    // severity and CPU the earlier finding stays.
    auto [it, inserted] = byName_.try_emplace(found.name, found);
    if (!inserted && (it->second.severity < found.severity || it->second.cpuPercent < found.cpuPercent)) {
        it->second = std::move(found);
    }
    // True even when the stored finding was kept: the row is dealt with, and the caller must not
    // try further entries.
    return true;
}

void ScanFindings::offer(const ProcessRow& row, const CommandMatches::Match& match,
                         const std::vector<KnownWatcher>& builtIn,
                         const std::vector<KnownWatcher>& userWatchers) {
    // The entries are unchecked indexes into builtIn, so the match must have been made against
    // that same list.
    for (std::size_t entry : match.entries) {
        if (offer(row, builtIn[entry])) {
            return;
        }
    }
    // Reached only when no built-in entry matched or all that did are muted.
    for (const KnownWatcher& watcher : userWatchers) {
        if (match.matches(watcher) && offer(row, watcher)) {
            return;
        }
    }
}

std::vector<CulpritFinding> ScanFindings::takeSorted() {
    std::vector<CulpritFinding> all;
    all.reserve(byName_.size());
    for (auto& [name, found] : byName_) {
        all.push_back(std::move(found));
    }
    // The values were moved from, so the hollow entries must go before another row is offered.
    byName_.clear();
    // Findings equal in both severity and CPU stay in name order, since the map iterates by name
    // and the sort is stable.
    std::stable_sort(all.begin(), all.end(), [](const CulpritFinding& a, const CulpritFinding& b) {
        if (a.severity != b.severity) {
            return a.severity > b.severity;
        }
        return a.cpuPercent > b.cpuPercent;
    });
    return all;
}

} // namespace framewell
