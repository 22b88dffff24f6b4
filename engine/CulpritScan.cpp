#include "CulpritScan.h"

#include "CatalogSelection.h"
#include "CommandMatches.h"
#include "DisplayChecks.h"
#include "ProcessTable.h"
#include "ScanFindings.h"
#include "Verdict.h"

#include <algorithm>
#include <unordered_map>

namespace framewell {

struct CulpritScan::Reading {
    std::optional<ProcessTableReading> table; // nothing: it could not be read
    bool daemonRowUnread = false;             // a row of ps's that did not parse was the capture daemon's
    std::optional<ScreenCastsReading> casts;
    std::unordered_map<std::int32_t, RunningApplication> apps; // by pid
};

struct CulpritScan::Matched {
    double daemonCpu = 0;
    std::vector<CulpritFinding> findings;      // sorted
    std::map<std::int32_t, std::string> names; // ScanFindings::matchedNames
};

namespace {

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

// Whether the capture service could be looked at: a Mac's daemon, from its row of the process table; a Linux
// desktop's screen casts, from the cast service.
CheckState captureServiceState(const PlatformChecks& checks, bool tableRead, bool daemonRowUnread,
                               const std::optional<ScreenCastsReading>& casts) {
    if (casts) {
        // No cast service at all leaves nothing to watch for; one that did not answer could not be asked.
        return !casts->problem                                  ? CheckState::read
               : casts->problem == ScreenCastsProblem::noAnswer ? CheckState::unreadable
                                                                : CheckState::notChecked;
    }
    if (checks.captureDaemon) {
        // A daemon's row that does not parse leaves its load unknown: never read as idle.
        return tableRead && !daemonRowUnread ? CheckState::read : CheckState::unreadable;
    }
    return CheckState::notChecked;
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
    Reading reading = read(userWatchers);
    Matched matched = match(reading, muted, userWatchers);
    return assemble(std::move(reading), std::move(matched), profilerCache);
}

CulpritScan::Reading CulpritScan::read(const std::vector<KnownWatcher>& userWatchers) const {
    Reading reading;
    reading.table = readProcessTable(*machine_.childProcesses, machine_.processTable.get(),
                                     CatalogSelection(*matches_, userWatchers), &reading.daemonRowUnread);
    // Asked right after the process table, so that the casts' pids are the table's processes.
    if (machine_.screenCasts) {
        reading.casts = machine_.screenCasts->current();
    }
    for (RunningApplication& app : machine_.workspace->runningApplications()) {
        reading.apps.insert_or_assign(app.pid, std::move(app));
    }
    return reading;
}

CulpritScan::Matched CulpritScan::match(const Reading& reading, const std::set<std::string>& muted,
                                        const std::vector<KnownWatcher>& userWatchers) const {
    const std::vector<ProcessRow> noRows;
    const std::vector<ProcessRow>& rows = reading.table ? reading.table->rows : noRows;
    const std::vector<std::shared_ptr<const CommandMatches::Match>> matches = matches_->of(rows);
    Matched matched;
    for (std::size_t i = 0; profile_->checks.captureDaemon && i < rows.size(); ++i) {
        if (matches[i]->daemon) {
            matched.daemonCpu = std::max(matched.daemonCpu, rows[i].cpu);
        }
    }
    std::set<std::int32_t> castReceivers;
    if (reading.casts) {
        for (const ScreenCast& cast : reading.casts->casts) {
            if (cast.pid) {
                castReceivers.insert(*cast.pid);
            }
        }
    }
    ScanFindings found({.apps = reading.apps,
                        .workspace = *machine_.workspace,
                        .muted = muted,
                        .captureDaemonBusy = matched.daemonCpu >= captureDaemonBusyThreshold,
                        .castReceivers = castReceivers,
                        .words = profile_->words});
    const std::int32_t ownPid = machine_.processInfo->ownPid();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].pid != ownPid && !matches[i]->excluded) {
            found.offer(rows[i], *matches[i], matches_->catalog(), userWatchers);
        }
    }
    matched.findings = found.takeSorted();
    names_.orderTies(matched.findings);
    matched.names = found.matchedNames();
    return matched;
}

CulpritScan::Result CulpritScan::assemble(Reading reading, Matched matched,
                                          ProfilerCache* profilerCache) const {
    std::vector<CulpritFinding>& findings = matched.findings;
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
    if (reading.casts) {
        for (ScreenCast& cast : reading.casts->casts) {
            cast.appName = castName(cast, reading.apps, matched.names);
        }
    }
    // A table lists ps, or this program, so one without a process means the scan could not look, not that
    // nothing runs.
    const bool tableRead = reading.table.has_value();
    DisplayCheckResult displays =
        checkDisplays(*machine_.displays, *machine_.childProcesses, *profile_, profilerCache);
    DiagnosticSnapshot snapshot{
        .checkedAt = clock_(),
        .overall = WatchSeverity::clear,
        .captureDaemonBusy = matched.daemonCpu >= captureDaemonBusyThreshold,
        .captureDaemonCpu = matched.daemonCpu,
        .activeFindings = std::move(findings),
        .standbyFindings = std::move(standby),
        .displayIssues = std::move(displays.issues),
        .processTable = tableRead ? ProcessTableState::read : ProcessTableState::unreadable,
        .platform = profile_->platform,
        .captureService =
            captureServiceState(profile_->checks, tableRead, reading.daemonRowUnread, reading.casts),
        .displayList = displays.displayList,
        .systemProfiler = displays.systemProfiler,
        .screenCasts = std::move(reading.casts),
    };
    snapshot.overall = overallVerdict(snapshot);
    return Result{.snapshot = std::move(snapshot), .findingStarts = std::move(starts)};
}

} // namespace framewell
