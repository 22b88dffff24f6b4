#include "SnapshotChanges.h"

#include "text/NumberText.h"
#include "Verdict.h"

#include <algorithm>
#include <map>

namespace framewell {

namespace {

using Kind = MachineChange::Kind;

// Names muted on one side only: their findings come and go by the user's hand.
std::set<std::string> mutesBetween(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> changed;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                  std::inserter(changed, changed.end()));
    return changed;
}

// The snapshot as if the names in `ignored` had been muted in its scan too.
DiagnosticSnapshot without(const DiagnosticSnapshot& snapshot, const std::set<std::string>& ignored) {
    DiagnosticSnapshot kept = snapshot;
    if (ignored.empty()) {
        return kept;
    }
    auto muted = [&ignored](const CulpritFinding& f) { return ignored.contains(f.name); };
    std::erase_if(kept.activeFindings, muted);
    std::erase_if(kept.standbyFindings, muted);
    kept.overall = overallVerdict(kept);
    return kept;
}

// Name -> whether the finding is active; the scan holds at most one finding per name.
std::map<std::string, bool> findingsByName(const DiagnosticSnapshot& s) {
    std::map<std::string, bool> byName;
    for (const CulpritFinding& f : s.standbyFindings) {
        byName[f.name] = false;
    }
    for (const CulpritFinding& f : s.activeFindings) {
        byName[f.name] = true;
    }
    return byName;
}

bool hasIssue(const DiagnosticSnapshot& s, const std::string& id) {
    return std::any_of(s.displayIssues.begin(), s.displayIssues.end(),
                       [&id](const DisplayIssue& issue) { return issue.id == id; });
}

} // namespace

std::vector<MachineChange> changesBetween(const ScanOutcome& beforeScan, const ScanOutcome& afterScan) {
    const std::set<std::string> ignored = mutesBetween(beforeScan.muted, afterScan.muted);
    const DiagnosticSnapshot before = without(beforeScan.snapshot, ignored);
    const DiagnosticSnapshot after = without(afterScan.snapshot, ignored);
    const auto seenAt = afterScan.snapshot.checkedAt;
    std::vector<MachineChange> changes;
    auto add = [&](Kind kind, std::string subject = {}, std::string detail = {}) {
        changes.push_back(
            {.seenAt = seenAt, .kind = kind, .subject = std::move(subject), .detail = std::move(detail)});
    };

    const bool readBefore = before.processTable == ProcessTableState::read;
    const bool readAfter = after.processTable == ProcessTableState::read;
    // The verdict line names what the user saw, and only when the machine changed it: as seen, and with
    // the mutes set aside.
    auto differ = [](const DiagnosticSnapshot& a, const DiagnosticSnapshot& b) {
        return a.overall != b.overall || a.summaryHeadline() != b.summaryHeadline();
    };
    const bool verdictChanged = differ(beforeScan.snapshot, afterScan.snapshot) && differ(before, after);
    if (verdictChanged) {
        add(Kind::verdictChanged, beforeScan.snapshot.summaryHeadline(),
            afterScan.snapshot.summaryHeadline());
    }
    // When the scan on the side that could not look has a headline that says so, the verdict line tells
    // the check's change already: a line of its own would say it twice.
    auto check = [&](bool failedBefore, bool failedAfter, bool (DiagnosticSnapshot::*headlineTells)() const,
                     Kind failed, Kind again) {
        if (failedBefore == failedAfter) {
            return;
        }
        const DiagnosticSnapshot& failing = failedAfter ? after : before;
        if (!(verdictChanged && (failing.*headlineTells)())) {
            add(failedAfter ? failed : again);
        }
    };
    check(!readBefore, !readAfter, &DiagnosticSnapshot::headlineTellsAppsUnread, Kind::processTableUnreadable,
          Kind::processTableReadAgain);
    check(before.displayList == CheckState::unreadable, after.displayList == CheckState::unreadable,
          &DiagnosticSnapshot::headlineTellsDisplaysUnread, Kind::displayListUnreadable,
          Kind::displayListReadAgain);
    check(before.systemProfiler == CheckState::unreadable, after.systemProfiler == CheckState::unreadable,
          &DiagnosticSnapshot::headlineTellsDisplaysUnread, Kind::systemProfilerUnreadable,
          Kind::systemProfilerReadAgain);

    const bool processesKnown = readBefore && readAfter;
    if (processesKnown && before.captureDaemonBusy != after.captureDaemonBusy) {
        after.captureDaemonBusy ? add(Kind::daemonBecameBusy, {}, formatOneDecimal(after.captureDaemonCpu))
                                : add(Kind::daemonBecameIdle);
    }

    // A cast is known on both sides only when both read the cast service; it is told by its app and kind.
    if (before.screenCasts && after.screenCasts && !before.screenCasts->problem &&
        !after.screenCasts->problem) {
        using Key = std::pair<std::string, ScreenCastSource>;
        auto keys = [](const DiagnosticSnapshot& s) {
            std::set<Key> found;
            for (const ScreenCast& cast : s.screenCasts->casts) {
                found.emplace(DiagnosticSnapshot::castApp(cast, s.words()), cast.source);
            }
            return found;
        };
        const std::set<Key> was = keys(before);
        const std::set<Key> now = keys(after);
        auto kind = [](ScreenCastSource source) {
            return source == ScreenCastSource::screen ? "screen" : "unidentified";
        };
        for (const Key& key : now) {
            if (!was.contains(key)) {
                add(Kind::screenCastStarted, key.first, kind(key.second));
            }
        }
        for (const Key& key : was) {
            if (!now.contains(key)) {
                add(Kind::screenCastEnded, key.first, kind(key.second));
            }
        }
    }

    // An issue whose check could not look on one side is unknown there, not gone or new.
    auto issueKnown = [&](const std::string& id) {
        auto looked = [&id](const DiagnosticSnapshot& s) {
            const CheckState state = id == "display-mirror" ? s.displayList : s.systemProfiler;
            return state != CheckState::unreadable;
        };
        return looked(before) && looked(after);
    };
    for (const DisplayIssue& issue : after.displayIssues) {
        if (!hasIssue(before, issue.id) && issueKnown(issue.id)) {
            add(Kind::displayIssueAppeared, issue.id, issue.title);
        }
    }
    for (const DisplayIssue& issue : before.displayIssues) {
        if (!hasIssue(after, issue.id) && issueKnown(issue.id)) {
            add(Kind::displayIssueCleared, issue.id, issue.title);
        }
    }

    if (!processesKnown) {
        return changes;
    }
    const auto was = findingsByName(before);
    const auto now = findingsByName(after);
    for (const auto* list : {&after.activeFindings, &after.standbyFindings}) {
        for (const CulpritFinding& f : *list) {
            auto it = was.find(f.name);
            const bool active = list == &after.activeFindings;
            if (it == was.end()) {
                add(Kind::findingAppeared, f.name, f.headline);
            } else if (it->second != active) {
                add(active ? Kind::findingBecameActive : Kind::findingBecameStandby, f.name);
            }
        }
    }
    for (const auto* list : {&before.activeFindings, &before.standbyFindings}) {
        for (const CulpritFinding& f : *list) {
            if (!now.contains(f.name)) {
                add(Kind::findingLeft, f.name);
            }
        }
    }
    return changes;
}

void RecentChanges::add(const std::vector<MachineChange>& changes) {
    // The first of one scan's changes stays first among them: push the last first.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        entries_.push_front(*it);
    }
    while (entries_.size() > capacity) {
        entries_.pop_back();
    }
}

} // namespace framewell
