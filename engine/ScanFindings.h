#pragma once

#include "CommandMatches.h"
#include "model/CulpritFinding.h"
#include "model/DiagnosisWords.h"
#include "services/Workspace.h"
#include "WatcherCatalog.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace framewell {

// The findings of one scan, made row by row from the catalog entries that each row matches, and merged
// by name: one finding per name, the stored one replaced by a later one of higher severity or higher CPU
// (either test alone replaces). A row is offered to its built-in entries first, in catalog order, then
// to the user's: the first entry that is not muted makes its one finding.
class ScanFindings {
public:
    struct Scene {
        const std::unordered_map<std::int32_t, RunningApplication>& apps; // by pid
        Workspace& workspace; // for the executable of a process of the user's own that is no application
        const std::set<std::string>& muted;
        bool captureDaemonBusy;
        const std::set<std::int32_t>& castReceivers; // processes that receive a screen cast
        const DiagnosisWords& words;
    };

    explicit ScanFindings(Scene scene) : scene_(scene) {}

    void offer(const ProcessRow& row, const CommandMatches::Match& match,
               const std::vector<KnownWatcher>& builtIn, const std::vector<KnownWatcher>& userWatchers);

    // The name of each process that an entry matched, as its finding is or would be named, muted or not:
    // the name a cast to that process goes by.
    const std::map<std::int32_t, std::string>& matchedNames() const { return matchedNames_; }

    // Every finding, higher severity first, then higher CPU.
    std::vector<CulpritFinding> takeSorted();

private:
    // False when the entry is muted: the walk goes on with the next matching entry.
    bool offer(const ProcessRow& row, const KnownWatcher& watcher);

    Scene scene_;
    std::map<std::string, CulpritFinding> byName_;
    std::map<std::int32_t, std::string> matchedNames_;
};

} // namespace framewell
