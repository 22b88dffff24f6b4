#pragma once

#include "services/MainQueue.h"

#include <atomic>
#include <memory>

namespace framewell {

// Handles for queues that keep each step beside a shared "live" flag and skip it once the flag is
// false: cancelling or invalidating only clears the flag, so either may happen on any thread.
class FlagWorkItem final : public WorkItem {
public:
    explicit FlagWorkItem(std::shared_ptr<std::atomic<bool>> live) : live_(std::move(live)) {}
    void cancel() override { live_->store(false); }

private:
    std::shared_ptr<std::atomic<bool>> live_;
};

class FlagTimer final : public RepeatingTimer {
public:
    explicit FlagTimer(std::shared_ptr<std::atomic<bool>> live) : live_(std::move(live)) {}
    ~FlagTimer() override { invalidate(); }
    void invalidate() override { live_->store(false); }

private:
    std::shared_ptr<std::atomic<bool>> live_;
};

} // namespace framewell
