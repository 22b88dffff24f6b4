#pragma once

#include "services/MainQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace framewell {

// A main queue for tests: nothing runs until the test says so, and time is a virtual clock that starts at
// 0 and moves only through advance(), so 60 s reveals and 5 s polls are tested without sleeping.
// post() may be called from any thread (a scan thread publishing its result); every other member, and
// every task, runs on the thread that drives the queue, which plays the main thread. Entries due at the
// same moment run in the order they were posted.
class ManualMainQueue final : public MainQueue {
public:
    ManualMainQueue() = default;
    ~ManualMainQueue() override;
    ManualMainQueue(const ManualMainQueue&) = delete;
    ManualMainQueue& operator=(const ManualMainQueue&) = delete;

    void post(std::function<void()> task) override;
    std::shared_ptr<WorkItem> postAfter(double seconds, std::function<void()> task) override;
    // Intervals below one millisecond are taken as one millisecond.
    std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                      std::function<void()> tick) override;

    // Virtual seconds since the queue was made.
    double now() const;
    // The virtual clock as a time point: the epoch of steady_clock plus now().
    std::chrono::steady_clock::time_point steadyNow() const override;
    // Runs everything due at now(), including what those tasks post for now. Returns how many ran.
    std::size_t runDue();
    // Moves the clock forward by `seconds`, stopping at each due time on the way to run what is due there
    // (a 5 s timer ticks at 5 and at 10 within advance(12)), then runs what is due at the end.
    // Returns how many ran.
    std::size_t advance(double seconds);
    // Runs what is due and waits in real time, the virtual clock standing still, for posts from other
    // threads, until `done` holds or `timeout` has passed. Returns done().
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Waiting tasks, delayed steps and live timers; cancelled and invalidated ones are not counted.
    std::size_t pendingCount() const;
    // Virtual time of the next waiting entry that is still live.
    std::optional<double> nextDueTime() const;

private:
    using Nanos = std::chrono::nanoseconds;
    using Key = std::pair<Nanos, std::uint64_t>; // due time, then posting order
    struct Entry;

    void insertLocked(Nanos due, std::shared_ptr<Entry> entry);
    // Takes the first entry due at or before `limit` (now() when not given), moving the clock to its due
    // time.
    std::shared_ptr<Entry> takeDue(std::optional<Nanos> limit);
    bool runEntry(const std::shared_ptr<Entry>& entry);

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::map<Key, std::shared_ptr<Entry>> entries_;
    std::uint64_t sequence_ = 0;
    Nanos now_{0};
};

} // namespace framewell
