/*
 * Reuses a report's answer until its age or a changed display reading calls for another run.
 */
#include "ProfilerCache.h"

namespace framewell {

ProfilerCache::Outcome ProfilerCache::outcome(const DisplaysRead& read, const std::function<Outcome()>& run) {
    // Taken before `run`, so the tool's own duration counts towards the age.
    const auto now = clock_();
    if (kept_ && kept_->read == read && now - kept_->ranAt < maxAge) {
        return kept_->mentionsVirtual;
    }
    Outcome outcome = run();
    if (outcome) {
        kept_ = Kept{.mentionsVirtual = *outcome, .read = read, .ranAt = now};
    } else {
        kept_.reset();
    }
    return outcome;
}

} // namespace framewell
