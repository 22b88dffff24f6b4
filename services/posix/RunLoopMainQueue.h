#pragma once

#include "services/MainQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace framewell {

// A main queue and run loop of our own, for the command line where no toolkit runs one: the thread that
// calls runUntil() is the main thread while it does. post() may be called from any thread; tasks, delayed
// steps and timer ticks run one at a time in the order they fall due, ties in posting order.
class RunLoopMainQueue final : public MainQueue {
public:
    using Clock = std::chrono::steady_clock;

    RunLoopMainQueue() = default;
    ~RunLoopMainQueue() override;
    RunLoopMainQueue(const RunLoopMainQueue&) = delete;
    RunLoopMainQueue& operator=(const RunLoopMainQueue&) = delete;

    void post(std::function<void()> task) override;
    std::shared_ptr<WorkItem> postAfter(double seconds, std::function<void()> task) override;
    // Intervals below one millisecond are taken as one millisecond. Ticks keep their phase: one that
    // falls due while the loop is busy runs late, and those missed meanwhile are skipped, not replayed.
    std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                      std::function<void()> tick) override;

    // Runs tasks as they fall due until `done` holds (it is checked before the first task and after each
    // one) or `timeout` has passed. Returns done().
    bool runUntil(const std::function<bool()>& done, Clock::duration timeout = Clock::duration::max());

private:
    using Key = std::pair<Clock::time_point, std::uint64_t>;
    struct Entry;

    void insertLocked(Clock::time_point due, std::shared_ptr<Entry> entry);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Key, std::shared_ptr<Entry>> entries_;
    std::uint64_t sequence_ = 0;
};

} // namespace framewell
