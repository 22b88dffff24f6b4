#pragma once

#include "model/CulpritFinding.h"

#include <cstdint>
#include <optional>

namespace framewell {

// The two-step quit of the finding cards: the first press on a card asks its app to quit, a press on
// the card that was pressed last forces the quit. Only the process id of the last press is kept, and
// nothing ever clears it: a later finding with the same pid starts armed.
class QuitArming {
public:
    // Compared as optionals, so two absent pids count as equal.
    bool isArmed(const CulpritFinding& finding) const { return quittingPid_ == finding.pid; }

    // Arms `finding` and returns whether this press forces the quit (the card was armed before it).
    bool press(const CulpritFinding& finding) {
        bool force = isArmed(finding);
        quittingPid_ = finding.pid;
        return force;
    }

    std::optional<std::int32_t> quittingPid() const { return quittingPid_; }

private:
    std::optional<std::int32_t> quittingPid_;
};

} // namespace framewell
