/*
 * Runs a small state machine for each finding id: no entry, asking, refused, forcing. A press
 * creates or advances an entry, awaitScan then ties it to a request number, and follow settles it
 * once a snapshot answers that number. An entry without a number stays under way, so awaitScan has
 * to come after the press.
 */
#include "QuitProgress.h"

#include <algorithm>

namespace framewell {

namespace {

bool stillRuns(const DiagnosticSnapshot& snapshot, const std::string& id) {
    auto same = [&id](const CulpritFinding& f) { return f.id == id; };
    return std::any_of(snapshot.activeFindings.begin(), snapshot.activeFindings.end(), same) ||
           std::any_of(snapshot.standbyFindings.begin(), snapshot.standbyFindings.end(), same);
}

} // namespace

std::optional<QuitProgress::Step> QuitProgress::stepFor(const CulpritFinding& finding) const {
    auto it = quits_.find(finding.id);
    return it == quits_.end() ? std::nullopt : std::optional<Step>(it->second.step);
}

std::optional<bool> QuitProgress::press(const CulpritFinding& finding) {
    auto it = quits_.find(finding.id);
    if (it == quits_.end()) {
        quits_.emplace(finding.id, Quit{.step = Step::asking});
        return false;
    }
    if (it->second.step != Step::refused) {
        return std::nullopt;
    }
    // Replacing the whole entry also resets decidedBy to 0, so the scan that settled the polite
    // quit cannot settle the forced one.
    it->second = Quit{.step = Step::forcing};
    return true;
}

void QuitProgress::awaitScan(const std::string& findingId, std::uint64_t request) {
    auto it = quits_.find(findingId);
    if (it != quits_.end() && it->second.step != Step::refused) {
        it->second.decidedBy = request;
    }
}

void QuitProgress::follow(const DiagnosticSnapshot& snapshot, std::uint64_t answers) {
    auto underWay = [answers](const Quit& quit) {
        return quit.step != Step::refused && (quit.decidedBy == 0 || answers < quit.decidedBy);
    };
    if (snapshot.processTable != ProcessTableState::read) {
        for (auto& [id, quit] : quits_) {
            if (!underWay(quit) && quit.step != Step::refused) {
                // The deciding scan could not see the processes, so the decision moves on:
                // awaiting 5 with answers at 5 becomes awaiting 6.
                quit.decidedBy = answers + 1;
            }
        }
        return;
    }
    for (auto it = quits_.begin(); it != quits_.end();) {
        if (underWay(it->second)) {
            ++it;
        } else if (stillRuns(snapshot, it->first)) {
            // A failed forced quit lands here too, so force is offered again.
            it->second = Quit{.step = Step::refused};
            ++it;
        } else {
            it = quits_.erase(it); // gone: a card for it again would start with a polite quit
        }
    }
}

} // namespace framewell
