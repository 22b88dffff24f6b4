/*
 * Combines the plain visibility rule with a timed hold that begins when an alert turns clear while
 * hiding is on. Each update compares the new state with the remembered one, so it must see every
 * change in order.
 */
#include "IconPresence.h"

#include "TrayItemModel.h"

namespace framewell {

IconPresence::IconPresence(std::shared_ptr<MainQueue> mainQueue, std::function<void()> changed)
    : mainQueue_(std::move(mainQueue)), changed_(std::move(changed)) {
}

// The pending task captures `this`, so it is cancelled before the members go.
IconPresence::~IconPresence() {
    endHold();
}

void IconPresence::endHold() {
    if (hold_) {
        hold_->cancel();
        hold_.reset();
    }
}

bool IconPresence::update(bool quietWhenClear, bool temporarilyRevealed, WatchSeverity overall) {
    if (quietWhenClear != quietWhenClear_) {
        quietWhenClear_ = quietWhenClear;
        endHold();
    }
    const bool alert = overall != WatchSeverity::clear;
    if (alert) {
        endHold(); // held again from the moment this verdict ends
    } else if (alert_ && quietWhenClear) {
        endHold();
        hold_ = mainQueue_->postAfter(holdSeconds, [this] {
            // Cleared first, so an update made from `changed_` no longer finds a hold.
            hold_.reset();
            if (changed_) {
                changed_();
            }
        });
    }
    alert_ = alert;
    return TrayItemModel::isShown(quietWhenClear, temporarilyRevealed, overall) || holding();
}

} // namespace framewell
