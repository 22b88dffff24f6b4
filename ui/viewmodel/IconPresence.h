#pragma once

#include "model/WatchSeverity.h"
#include "services/MainQueue.h"

#include <functional>
#include <memory>

namespace framewell {

// Whether the tray icon is in the tray: the visibility rule (TrayItemModel::isShown), except that an
// icon shown for a verdict that needs a look is held for holdSeconds after the verdict turns clear again.
// A verdict that flips around an app's threshold from scan to scan then keeps one steady icon instead of
// one that blinks in and out. A change of the hide-when-clear setting is the user's own doing and ends a
// hold at once. Main thread.
class IconPresence {
public:
    static constexpr double holdSeconds = 60;

    // `changed` runs when a hold ends, so that the caller asks again.
    IconPresence(std::shared_ptr<MainQueue> mainQueue, std::function<void()> changed);
    ~IconPresence();
    IconPresence(const IconPresence&) = delete;
    IconPresence& operator=(const IconPresence&) = delete;

    // The state now; answers whether the icon is to be in the tray.
    bool update(bool quietWhenClear, bool temporarilyRevealed, WatchSeverity overall);
    bool holding() const { return hold_ != nullptr; }

private:
    void endHold();

    std::shared_ptr<MainQueue> mainQueue_;
    std::function<void()> changed_;
    std::shared_ptr<WorkItem> hold_;
    bool alert_ = false;
    bool quietWhenClear_ = true;
};

} // namespace framewell
