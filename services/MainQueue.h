#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace framewell {

// A delayed step that can be called off before it starts.
class WorkItem {
public:
    virtual ~WorkItem() = default;
    // After this returns, the step never starts if it has not started yet. Any thread.
    virtual void cancel() = 0;
};

// A repeating timer; destroying it invalidates it too. invalidate() and the destructor may be called on any
// thread (the engine owns its timer, and the engine's last owner may let go of it off the main thread).
// Once either has returned, no further tick starts; a tick that is already running finishes.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void invalidate() = 0;
};

// The main thread's queue. post() may be called from any thread; the tasks run on the main thread, first
// in, first out. The delayed and repeating forms are called on the main thread.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> task) = 0;
    virtual std::shared_ptr<WorkItem> postAfter(double seconds, std::function<void()> task) = 0;
    // The first tick comes one interval after the call.
    virtual std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                              std::function<void()> tick) = 0;
    // The clock that the delays and intervals above run on, for measuring how long ago something was done
    // on the same footing as the polling (a test's queue has a virtual one). Monotonic. Any thread.
    virtual std::chrono::steady_clock::time_point steadyNow() const {
        return std::chrono::steady_clock::now();
    }
};

} // namespace framewell
