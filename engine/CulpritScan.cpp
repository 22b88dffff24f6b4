#include "CulpritScan.h"

#include "CatalogSelection.h"
#include "CommandMatches.h"
#include "DisplayChecks.h"
#include "model/DiagnosisWords.h"
#include "PlatformChecks.h"
#include "ProcessTable.h"
#include "ScanFindings.h"
#include "Verdict.h"
#include "WatcherCatalog.h"

#include <algorithm>
#include <unordered_map>

namespace framewell {

struct CulpritScan::Reading {
    std::optional<ProcessTableReading> table;
    bool daemonRowUnread = false; // a row of ps's that did not parse was the capture daemon's
    std::vector<std::shared_ptr<const CommandMatches::Match>> matches; // one for each row of the table
    std::optional<ScreenCastsReading> casts;
    std::unordered_map<std::int32_t, RunningApplication> apps; // by pid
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

} // namespace

CulpritScan::CulpritScan(MachineServices machine, Clock clock)
    : machine_(std::move(machine)), clock_(std::move(clock)),
      matches_(std::make_shared<CommandMatches>(knownWatchers(machine_.platform))) {
}

CulpritScan::Result CulpritScan::scan(const std::set<std::string>& muted,
                                      const std::vector<KnownWatcher>& userWatchers,
                                      ProfilerCache* profilerCache) const {
    Reading reading = read(userWatchers);
    reading.matches = matches_->of(reading.table ? reading.table->rows : std::vector<ProcessRow>{});
    return assemble(std::move(reading), muted, userWatchers, profilerCache);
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

CulpritScan::Result CulpritScan::assemble(Reading reading, const std::set<std::string>& muted,
                                          const std::vector<KnownWatcher>& userWatchers,
                                          ProfilerCache* profilerCache) const {
    // A table lists ps, or this program, so one without a process means the scan could not look, not that
    // nothing runs.
    const bool tableRead = reading.table.has_value();
    const std::vector<ProcessRow> noRows;
    const std::vector<ProcessRow>& rows = tableRead ? reading.table->rows : noRows;
    const PlatformChecks& checks = PlatformChecks::of(machine_.platform);

    double daemonCpu = 0;
    for (std::size_t i = 0; checks.captureDaemon && i < rows.size(); ++i) {
        if (reading.matches[i]->daemon) {
            daemonCpu = std::max(daemonCpu, rows[i].cpu);
        }
    }
    const bool daemonBusy = daemonCpu >= captureDaemonBusyThreshold;
    std::set<std::int32_t> castReceivers;
    if (reading.casts) {
        for (const ScreenCast& cast : reading.casts->casts) {
            if (cast.pid) {
                castReceivers.insert(*cast.pid);
            }
        }
    }

    ScanFindings found({.apps = reading.apps,
                        .muted = muted,
                        .captureDaemonBusy = daemonBusy,
                        .castReceivers = castReceivers,
                        .words = DiagnosisWords::of(machine_.platform)});
    const std::int32_t ownPid = machine_.processInfo->ownPid();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].pid != ownPid && !reading.matches[i]->excluded) {
            found.offer(rows[i], *reading.matches[i], matches_->catalog(), userWatchers);
        }
    }
    std::vector<CulpritFinding> findings = found.takeSorted();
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
        checkDisplays(*machine_.displays, *machine_.childProcesses, machine_.platform, profilerCache);
    CheckState captureService = CheckState::notChecked;
    if (checks.captureDaemon) {
        // A daemon's row that does not parse leaves its load unknown: never read as idle.
        captureService = tableRead && !reading.daemonRowUnread ? CheckState::read : CheckState::unreadable;
    }
    if (reading.casts) {
        // No cast service at all leaves nothing to watch for; one that did not answer could not be asked.
        captureService = !reading.casts->problem                                  ? CheckState::read
                         : reading.casts->problem == ScreenCastsProblem::noAnswer ? CheckState::unreadable
                                                                                  : CheckState::notChecked;
        for (ScreenCast& cast : reading.casts->casts) {
            cast.appName = castName(cast, reading.apps, found.matchedNames());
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
        .platform = machine_.platform,
        .captureService = captureService,
        .displayList = displays.displayList,
        .systemProfiler = displays.systemProfiler,
        .screenCasts = std::move(reading.casts),
    };
    snapshot.overall = overallVerdict(snapshot);
    return Result{.snapshot = std::move(snapshot), .findingStarts = std::move(starts)};
}

} // namespace framewell
