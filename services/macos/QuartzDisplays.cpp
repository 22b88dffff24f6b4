/*
 * Turns the answers of calls_ into a checked display list and a running count of display changes.
 */
#include "QuartzDisplays.h"

#include <algorithm>

namespace framewell {

QuartzDisplays::QuartzDisplays(std::unique_ptr<Calls> calls) : calls_(std::move(calls)) {
    // Reports may arrive from here on; changesTold_, declared before calls_, is already
    // initialised.
    calls_->tellChangesTo(*this);
}

ActiveDisplayList QuartzDisplays::activeDisplayList(std::uint32_t maxCount) {
    std::vector<DisplayId> ids(maxCount, 0);
    std::uint32_t count = 0;
    const std::int32_t error = calls_->activeDisplayList(maxCount, ids.data(), &count);
    if (error != 0) {
        return {.error = error, .ids = {}};
    }
    // With maxCount 16 and count 2, two ids remain; a count above maxCount never grows the list
    // with zero ids.
    ids.resize(std::min(count, maxCount));
    if (ids.empty()) {
        return {.error = noActiveDisplay, .ids = {}};
    }
    return {.error = 0, .ids = std::move(ids)};
}

bool QuartzDisplays::isInMirrorSet(DisplayId display) {
    return calls_->isInMirrorSet(display);
}

std::uint64_t QuartzDisplays::changesTold() {
    return changesTold_.load(std::memory_order_relaxed);
}

void QuartzDisplays::reconfigured(std::uint32_t flags) {
    // Flags of 1 announce a coming change and are skipped; flags of 2 are counted.
    if ((flags & beginConfigurationFlag) == 0) {
        changesTold_.fetch_add(1, std::memory_order_relaxed);
    }
}

void QuartzDisplays::woke() {
    changesTold_.fetch_add(1, std::memory_order_relaxed);
}

} // namespace framewell
