#pragma once

#include "model/DiagnosticSnapshot.h"
#include "model/MachineChange.h"

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace framewell {

// One published scan as the change log compares it: what it found and the muted names it ran with.
struct ScanOutcome {
    DiagnosticSnapshot snapshot;
    std::set<std::string> muted;
};

// What changed on the machine from `before` to `after`, in the order a reader takes it in: the verdict,
// the checks that could not look or could again, the daemon, the screen casts, the displays, then the
// findings. Mutes and
// unmutes are the user's doing, not the machine's: a finding whose name was muted or unmuted in between is
// left out, and so is a verdict change that only the mute made. While either scan could not read the
// process table, its findings and daemon are unknown rather than gone, so only the table's own change is
// told; the same holds for a display issue while either scan could not run the check that finds it.
std::vector<MachineChange> changesBetween(const ScanOutcome& before, const ScanOutcome& after);

// The last changes, newest first, at most `capacity`; kept in memory only.
class RecentChanges {
public:
    static constexpr std::size_t capacity = 20;

    // Adds one scan's changes (in the order changesBetween gives them) on top; the oldest fall off.
    void add(const std::vector<MachineChange>& changes);
    const std::deque<MachineChange>& newestFirst() const { return entries_; }

private:
    std::deque<MachineChange> entries_;
};

} // namespace framewell
