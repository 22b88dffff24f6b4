#pragma once

#include "model/DiagnosticSnapshot.h"
#include "NameOrder.h"
#include "PlatformProfile.h"
#include "ProfilerCache.h"
#include "services/Services.h"
#include "WatcherCatalog.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace framewell {

struct ProcessRow;
class CommandMatches;

// The one diagnosis of the machine: process table, catalog matching, display checks and the verdict.
// Reads nothing but its arguments and the machine services, so it may run on any thread; the engine calls
// it on its scan queue. A process is matched against the built-in catalog of the machine's platform
// (PlatformProfile) first, then against the user's entries, so a built-in match always wins.
class CulpritScan {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `names`: how the user's language orders the names of findings that rank alike (NameOrder).
    explicit CulpritScan(MachineServices machine, Clock clock = &std::chrono::system_clock::now,
                         std::shared_ptr<const NameCollation> names = nullptr);

    // A snapshot, and when the process behind each of its findings started (ProcessInfo::startTime), by
    // pid: what a quit later checks, so that it never reaches a process that took over the pid. Read for
    // the findings only, right after the process table; a process that had ended by then has none.
    struct Result {
        DiagnosticSnapshot snapshot;
        std::map<std::int32_t, ProcessStartTime> findingStarts;
    };
    // `profilerCache` (see checkDisplays) is the caller's, and used by this scan alone while it runs.
    Result scan(const std::set<std::string>& muted, const std::vector<KnownWatcher>& userWatchers = {},
                ProfilerCache* profilerCache = nullptr) const;

    // The profile of the machine's platform, taken once when the scan is built.
    const PlatformProfile& profile() const { return *profile_; }

    // At or above this %CPU the screen-capture daemon counts as busy.
    static constexpr double captureDaemonBusyThreshold = 0.35;

private:
    MachineServices machine_;
    Clock clock_;
    NameOrder names_;
    const PlatformProfile* profile_;
    std::shared_ptr<CommandMatches> matches_; // shared by copies; it serves any thread
};

} // namespace framewell
