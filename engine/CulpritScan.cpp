#include "CulpritScan.h"

#include "CommandMatches.h"
#include "DisplayChecks.h"
#include "EtimeFormat.h"
#include "ProcessTable.h"
#include "text/UnicodeText.h"
#include "Verdict.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace framewell {

namespace {

std::string decimal(std::int32_t value) {
    return std::to_string(value);
}

class FindingTable {
public:
    void offer(CulpritFinding finding) {
        auto [it, inserted] = byName_.try_emplace(finding.name, finding);
        if (inserted) {
            return;
        }
        const CulpritFinding& stored = it->second;
        // Either test alone replaces: a less severe finding with more CPU wins too.
        if (stored.severity < finding.severity || stored.cpuPercent < finding.cpuPercent) {
            it->second = std::move(finding);
        }
    }

    std::vector<CulpritFinding> takeSorted() {
        std::vector<CulpritFinding> all;
        all.reserve(byName_.size());
        for (auto& [name, finding] : byName_) {
            all.push_back(std::move(finding));
        }
        std::stable_sort(all.begin(), all.end(), [](const CulpritFinding& a, const CulpritFinding& b) {
            if (a.severity != b.severity) {
                return a.severity > b.severity;
            }
            return a.cpuPercent > b.cpuPercent;
        });
        return all;
    }

private:
    std::map<std::string, CulpritFinding> byName_;
};

// `ownExecutable`: for a process that is no application, its executable where the platform acts on the
// user's own such processes (Workspace::ownProcessExecutable): revealed, and quit by signal.
CulpritFinding finding(const ProcessRow& row, const RunningApplication* app,
                       const std::optional<FileUrl>& ownExecutable, const std::string& name,
                       const KnownWatcher& watcher, bool likely, const DiagnosisWords& words) {
    return CulpritFinding{
        .id = name + "-" + decimal(row.pid),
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

// A cast's app as the user knows it: its running application's name, else the name its catalog entry gave
// it, else the name it gave the cast service.
std::string castName(const ScreenCast& cast, const std::unordered_map<std::int32_t, RunningApplication>& apps,
                     const std::map<std::int32_t, std::string>& matchedNames) {
    if (!cast.pid) {
        return cast.appName;
    }
    if (auto app = apps.find(*cast.pid); app != apps.end() && app->second.localizedName) {
        return *app->second.localizedName;
    }
    auto matched = matchedNames.find(*cast.pid);
    return matched != matchedNames.end() ? matched->second : cast.appName;
}

} // namespace

CulpritScan::CulpritScan(MachineServices machine, Clock clock, std::shared_ptr<const NameCollation> names)
    : machine_(std::move(machine)), clock_(std::move(clock)), names_(std::move(names)),
      profile_(&PlatformProfile::of(machine_.platform)),
      matches_(std::make_shared<CommandMatches>(profile_->catalog)) {
}

CulpritScan::Result CulpritScan::scan(const std::set<std::string>& muted,
                                      const std::vector<KnownWatcher>& userWatchers,
                                      ProfilerCache* profilerCache) const {
    bool daemonRowUnread = false;
    const std::vector<ProcessRow> rows =
        readProcessTable(*machine_.childProcesses, machine_.processTable.get(), &daemonRowUnread);
    // The table lists ps, or this program, so one without a row means the scan could not look, not that
    // nothing runs.
    const bool tableRead = !rows.empty();
    const std::int32_t ownPid = machine_.processInfo->ownPid();
    const PlatformChecks& checks = profile_->checks;
    const DiagnosisWords& words = profile_->words;

    const std::vector<std::shared_ptr<const CommandMatches::Match>> matches = matches_->of(rows);
    double daemonCpu = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (checks.captureDaemon && matches[i]->daemon) {
            daemonCpu = std::max(daemonCpu, rows[i].cpu);
        }
    }
    const bool daemonBusy = daemonCpu >= captureDaemonBusyThreshold;

    // Asked right after the process table, so that the casts' pids are the table's processes.
    std::optional<ScreenCastsReading> casts;
    std::set<std::int32_t> castPids;
    if (machine_.screenCasts) {
        casts = machine_.screenCasts->current();
        for (const ScreenCast& cast : casts->casts) {
            if (cast.pid) {
                castPids.insert(*cast.pid);
            }
        }
    }

    std::unordered_map<std::int32_t, RunningApplication> appsByPid;
    for (RunningApplication& app : machine_.workspace->runningApplications()) {
        appsByPid.insert_or_assign(app.pid, std::move(app));
    }

    FindingTable table;
    // The name of each process that a catalog entry matched, as its finding is or would be named, muted or
    // not: the name a cast to that process goes by.
    std::map<std::int32_t, std::string> matchedNames;
    // Offers the finding of `watcher`, an entry that matches the row, unless it is muted: false then, and
    // the walk goes on with the next matching entry. A row yields at most one finding.
    auto offer = [&](const ProcessRow& row, const KnownWatcher& watcher, bool builtIn) {
        auto appIt = appsByPid.find(row.pid);
        const RunningApplication* app = appIt == appsByPid.end() ? nullptr : &appIt->second;
        const std::string name = app && app->localizedName ? *app->localizedName : watcher.displayName;
        matchedNames.try_emplace(row.pid, name);
        if (muted.contains(name) || muted.contains(watcher.displayName)) {
            return false;
        }
        // The DisplayLink rule is a fact about that built-in entry: a user's entry of the same name is
        // active by the threshold and the daemon rule it states. A process that receives a screen cast is
        // capturing, whatever its load.
        const bool likely =
            row.cpu >= watcher.activeCpuThreshold || (watcher.activeWhenCaptureDaemonBusy && daemonBusy) ||
            (builtIn && watcher.displayName == "DisplayLink Manager") || castPids.contains(row.pid);
        const std::optional<FileUrl> ownExecutable =
            app ? std::nullopt : machine_.workspace->ownProcessExecutable(row.pid);
        table.offer(finding(row, app, ownExecutable, name, watcher, likely, words));
        return true;
    };
    const std::vector<KnownWatcher>& builtInCatalog = profile_->catalog;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProcessRow& row = rows[i];
        const CommandMatches::Match& match = *matches[i];
        if (row.pid == ownPid || match.excluded) {
            continue;
        }
        const bool offered = std::any_of(match.entries.begin(), match.entries.end(), [&](std::size_t entry) {
            return offer(row, builtInCatalog[entry], true);
        });
        if (!offered) {
            for (const KnownWatcher& watcher : userWatchers) {
                if (CommandMatches::matches(watcher, match.lower) && offer(row, watcher, false)) {
                    break;
                }
            }
        }
    }

    std::vector<CulpritFinding> findings = table.takeSorted();
    names_.orderTies(findings);
    std::map<std::int32_t, ProcessStartTime> starts;
    for (const CulpritFinding& finding : findings) {
        if (auto start = machine_.processInfo->startTime(*finding.pid, finding.processName)) {
            starts.emplace(*finding.pid, *start);
        }
    }
    auto firstStandby = std::stable_partition(findings.begin(), findings.end(), [](const CulpritFinding& f) {
        return f.severity != WatchSeverity::clear;
    });
    std::vector<CulpritFinding> standby(std::make_move_iterator(firstStandby),
                                        std::make_move_iterator(findings.end()));
    findings.erase(firstStandby, findings.end());

    DisplayCheckResult displays =
        checkDisplays(*machine_.displays, *machine_.childProcesses, *profile_, profilerCache);
    CheckState captureService = CheckState::notChecked;
    if (checks.captureDaemon) {
        // A daemon's row that does not parse leaves its load unknown: never read as idle.
        captureService = tableRead && !daemonRowUnread ? CheckState::read : CheckState::unreadable;
    }
    if (casts) {
        // No cast service at all leaves nothing to watch for; one that did not answer could not be asked.
        captureService = !casts->problem                                  ? CheckState::read
                         : casts->problem == ScreenCastsProblem::noAnswer ? CheckState::unreadable
                                                                          : CheckState::notChecked;
        for (ScreenCast& cast : casts->casts) {
            cast.appName = castName(cast, appsByPid, matchedNames);
        }
    }

    DiagnosticSnapshot snapshot{
        .checkedAt = clock_(),
        .overall = WatchSeverity::clear,
        .captureDaemonBusy = daemonBusy,
        .captureDaemonCpu = daemonCpu,
        .activeFindings = std::move(findings),
        .standbyFindings = std::move(standby),
        .displayIssues = std::move(displays.issues),
        .processTable = tableRead ? ProcessTableState::read : ProcessTableState::unreadable,
        .platform = profile_->platform,
        .captureService = captureService,
        .displayList = displays.displayList,
        .systemProfiler = displays.systemProfiler,
        .screenCasts = std::move(casts),
    };
    snapshot.overall = overallVerdict(snapshot);
    return Result{.snapshot = std::move(snapshot), .findingStarts = std::move(starts)};
}

} // namespace framewell
