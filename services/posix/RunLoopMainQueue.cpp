/*
 * Keeps tasks in a map ordered by due time and runs them on whichever thread calls runUntil(). The
 * posting methods insert an entry under mutex_ and wake that thread through changed_. A handle
 * given to the caller shares an atomic flag with its entry, so cancelling needs no search of the
 * map: the entry stays until it is due and is then dropped unrun.
 */
#include "RunLoopMainQueue.h"

#include "FlagHandles.h"

#include <atomic>

namespace framewell {

struct RunLoopMainQueue::Entry {
    std::function<void()> task;
    std::shared_ptr<std::atomic<bool>> live; // false once cancelled or invalidated
    Clock::duration interval{0};             // non-zero for a repeating timer
    Clock::time_point due;
};

namespace {

RunLoopMainQueue::Clock::duration fromSeconds(double seconds) {
    // Written as a negation so that NaN, like zero and negative values, gives zero.
    if (!(seconds > 0)) {
        return RunLoopMainQueue::Clock::duration::zero();
    }
    return std::chrono::duration_cast<RunLoopMainQueue::Clock::duration>(
        std::chrono::duration<double>(seconds));
}

} // namespace

RunLoopMainQueue::~RunLoopMainQueue() {
    std::map<Key, std::shared_ptr<Entry>> dropped; // released after the lock: tasks may own anything
    std::lock_guard lock(mutex_);
    dropped.swap(entries_);
}

// The caller holds mutex_. The sequence number keeps keys unique and runs entries with an equal
// due time in the order they were inserted.
void RunLoopMainQueue::insertLocked(Clock::time_point due, std::shared_ptr<Entry> entry) {
    entry->due = due;
    entries_.emplace(Key{due, sequence_++}, std::move(entry));
}

void RunLoopMainQueue::post(std::function<void()> task) {
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(task);
    entry->live = std::make_shared<std::atomic<bool>>(true);
    {
        std::lock_guard lock(mutex_);
        insertLocked(Clock::now(), std::move(entry));
    }
    changed_.notify_all();
}

std::shared_ptr<WorkItem> RunLoopMainQueue::postAfter(double seconds, std::function<void()> task) {
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(task);
    entry->live = std::make_shared<std::atomic<bool>>(true);
    auto item = std::make_shared<FlagWorkItem>(entry->live);
    {
        std::lock_guard lock(mutex_);
        insertLocked(Clock::now() + fromSeconds(seconds), std::move(entry));
    }
    changed_.notify_all();
    return item;
}

std::unique_ptr<RepeatingTimer> RunLoopMainQueue::scheduleRepeating(double intervalSeconds,
                                                                    std::function<void()> tick) {
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(tick);
    entry->live = std::make_shared<std::atomic<bool>>(true);
    // The floor of 1 ms matters beyond pacing: an interval of zero marks a one-shot entry, and
    // would keep the catch-up loop in runUntil() from ending.
    entry->interval = std::max<Clock::duration>(fromSeconds(intervalSeconds), std::chrono::milliseconds(1));
    auto timer = std::make_unique<FlagTimer>(entry->live);
    {
        std::lock_guard lock(mutex_);
        insertLocked(Clock::now() + entry->interval, entry);
    }
    changed_.notify_all();
    return timer;
}

// `done` is called without the lock, and again only after an entry was taken or the time ran out.
// Code that makes it true from another thread should therefore post a task, or the wait goes on.
bool RunLoopMainQueue::runUntil(const std::function<bool()>& done, Clock::duration timeout) {
    // Adding a very large timeout to now would overflow, so it becomes the largest time point,
    // which stands for no deadline.
    const auto deadline = timeout >= Clock::time_point::max() - Clock::now() ? Clock::time_point::max()
                                                                             : Clock::now() + timeout;
    while (!done()) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                const auto now = Clock::now();
                // Looked at before the deadline, so work already due runs even with a timeout of
                // zero.
                if (!entries_.empty() && entries_.begin()->first.first <= now) {
                    entry = std::move(entries_.extract(entries_.begin()).mapped());
                    break;
                }
                if (now >= deadline) {
                    break;
                }
                auto wakeAt = entries_.empty() ? deadline : std::min(deadline, entries_.begin()->first.first);
                if (wakeAt == Clock::time_point::max()) {
                    changed_.wait(lock);
                } else {
                    changed_.wait_until(lock, wakeAt);
                }
            }
        }
        if (!entry) {
            return done();
        }
        if (!entry->live->load()) {
            continue;
        }
        // Runs with mutex_ released, so the task may post, cancel or schedule. A repeating entry
        // is out of the map meanwhile and cannot overlap itself.
        entry->task();
        if (entry->interval > Clock::duration::zero() && entry->live->load()) {
            // Counts from the due time, not from now, so ticks do not drift, and skips the missed
            // ones. Due at 0 with an interval of 100 ms and finished at 250, it goes 100, 200, 300
            // and is next due at 300.
            auto next = entry->due + entry->interval;
            for (const auto now = Clock::now(); next <= now;) {
                next += entry->interval;
            }
            std::lock_guard lock(mutex_);
            insertLocked(next, entry);
        }
    }
    return true;
}

} // namespace framewell
