/*
 * Keeps waiting tasks in a map sorted by virtual due time and then by insertion number, so the
 * first element is the next to run. The posting methods insert under the mutex. runDue(),
 * advance() and runUntil() pull entries out through takeDue() and pass them to runEntry(), which
 * calls the task with the mutex released, so a task may post again. Cancelling only clears a flag
 * shared with the handle: the entry stays in the map until its turn comes and is skipped then.
 */
#include "ManualMainQueue.h"

#include "services/posix/FlagHandles.h"

#include <atomic>
#include <cmath>

namespace framewell {

struct ManualMainQueue::Entry {
    std::function<void()> task;
    std::shared_ptr<std::atomic<bool>> live; // false once cancelled or invalidated
    Nanos due{0};
    Nanos interval{0}; // non-zero for a repeating timer
};

namespace {

// Zero, negative and NaN input all fail the `> 0` test and give 0; 0.0015 gives 1,500,000 ns.
std::chrono::nanoseconds fromSeconds(double seconds) {
    if (!(seconds > 0)) {
        return std::chrono::nanoseconds(0);
    }
    return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}

} // namespace

ManualMainQueue::~ManualMainQueue() {
    // Tasks may own the last reference to objects whose destructors touch this queue's timers; let them
    // go after the lock is released.
    std::map<Key, std::shared_ptr<Entry>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
    }
}

void ManualMainQueue::insertLocked(Nanos due, std::shared_ptr<Entry> entry) {
    entry->due = due;
    // The sequence number keeps keys unique; emplace() would silently drop a second entry with the
    // same key.
    entries_.emplace(Key{due, sequence_++}, std::move(entry));
}

void ManualMainQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        auto entry = std::make_shared<Entry>();
        entry->task = std::move(task);
        entry->live = std::make_shared<std::atomic<bool>>(true);
        insertLocked(now_, std::move(entry));
    }
    posted_.notify_all();
}

std::shared_ptr<WorkItem> ManualMainQueue::postAfter(double seconds, std::function<void()> task) {
    auto live = std::make_shared<std::atomic<bool>>(true);
    std::lock_guard lock(mutex_);
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(task);
    entry->live = live;
    insertLocked(now_ + fromSeconds(seconds), std::move(entry));
    return std::make_shared<FlagWorkItem>(std::move(live));
}

std::unique_ptr<RepeatingTimer> ManualMainQueue::scheduleRepeating(double intervalSeconds,
                                                                   std::function<void()> tick) {
    auto live = std::make_shared<std::atomic<bool>>(true);
    std::lock_guard lock(mutex_);
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(tick);
    entry->live = live;
    // The floor also keeps the interval from rounding to 0, which runEntry() would take for a
    // one-shot task.
    entry->interval = std::max(fromSeconds(intervalSeconds), Nanos(std::chrono::milliseconds(1)));
    insertLocked(now_ + entry->interval, entry);
    return std::make_unique<FlagTimer>(std::move(live));
}

double ManualMainQueue::now() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration<double>(now_).count();
}

std::chrono::steady_clock::time_point ManualMainQueue::steadyNow() const {
    std::lock_guard lock(mutex_);
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(now_));
}

std::shared_ptr<ManualMainQueue::Entry> ManualMainQueue::takeDue(std::optional<Nanos> limit) {
    std::lock_guard lock(mutex_);
    if (entries_.empty() || entries_.begin()->first.first > limit.value_or(now_)) {
        return nullptr;
    }
    auto node = entries_.extract(entries_.begin());
    // The clock never goes back: if a task due at 5 itself advances to 12, its 5 s timer is next
    // due at 10 and runs with the clock still at 12.
    now_ = std::max(now_, node.key().first);
    return std::move(node.mapped());
}

// Runs one taken entry; a live timer goes back in one interval after the time it was due.
bool ManualMainQueue::runEntry(const std::shared_ptr<Entry>& entry) {
    if (!entry->live->load()) {
        return false;
    }
    entry->task();
    // Checked again because the tick may have invalidated its own timer.
    if (entry->interval.count() > 0 && entry->live->load()) {
        std::lock_guard lock(mutex_);
        // Counting from the due time keeps the ticks from drifting; the fresh sequence number puts
        // the timer behind entries already waiting for that moment.
        insertLocked(entry->due + entry->interval, entry);
    }
    return true;
}

std::size_t ManualMainQueue::runDue() {
    std::size_t ran = 0;
    // A cancelled entry is taken out but not counted. A task that always posts another for now
    // keeps this loop going.
    while (auto entry = takeDue(std::nullopt)) {
        ran += runEntry(entry) ? 1 : 0;
    }
    return ran;
}

std::size_t ManualMainQueue::advance(double seconds) {
    Nanos target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + fromSeconds(seconds);
    }
    std::size_t ran = 0;
    while (auto entry = takeDue(target)) {
        ran += runEntry(entry) ? 1 : 0;
    }
    {
        std::lock_guard lock(mutex_);
        // The last entry may have left the clock short of the target: with a 5 s timer,
        // advance(12) stops at 10 and gets to 12 here.
        now_ = std::max(now_, target);
    }
    return ran + runDue();
}

bool ManualMainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runDue();
        if (done()) {
            return true;
        }
        std::unique_lock lock(mutex_);
        // The predicate is tested under the mutex that post() inserts under, so a post made since
        // runDue() is not missed.
        bool due = posted_.wait_until(
            lock, deadline, [&] { return !entries_.empty() && entries_.begin()->first.first <= now_; });
        if (!due) {
            // done() may call members that lock the mutex, which is not recursive.
            lock.unlock();
            return done();
        }
    }
}

std::size_t ManualMainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [key, entry] : entries_) {
        count += entry->live->load() ? 1 : 0;
    }
    return count;
}

std::optional<double> ManualMainQueue::nextDueTime() const {
    std::lock_guard lock(mutex_);
    // The map is in due order, so the first live entry is the earliest.
    for (const auto& [key, entry] : entries_) {
        if (entry->live->load()) {
            return std::chrono::duration<double>(key.first).count();
        }
    }
    return std::nullopt;
}

} // namespace framewell
