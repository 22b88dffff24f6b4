#pragma once

#include "services/MainQueue.h"

#include <memory>

class QObject;

namespace framewell {

// The main queue on the Qt event loop. Create it on the main thread after the application object; tasks
// run there as queued calls to a main-thread object, so posts from any thread keep their order. A delayed
// step never runs before its delay has passed, and repeating ticks are never closer than their interval;
// either may come a little late when the main thread is busy.
class QtMainQueue final : public MainQueue {
public:
    QtMainQueue();
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void post(std::function<void()> task) override;
    // The step runs even when the caller drops the returned item; only cancel() stops it.
    std::shared_ptr<WorkItem> postAfter(double seconds, std::function<void()> task) override;
    std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                      std::function<void()> tick) override;

private:
    QObject* context_; // owned; deleted on its own thread
};

} // namespace framewell
