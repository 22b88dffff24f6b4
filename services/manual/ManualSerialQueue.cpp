/*
 * Collects the jobs of several serial queues in one first-in, first-out list, which runs only when
 * runNext or runAll is called, on the caller's thread. Each queue from the factory is a handle
 * with its own owner number, under which it adds jobs and, when destroyed, withdraws those not yet
 * started. The mutex is not held while a job runs, so a job may add others.
 */
#include "ManualSerialQueue.h"

#include <vector>

namespace framewell {

// Shares ownership of the job list, so the list outlives its handles and the destructor can still
// reach it.
class ManualSerialQueue::Handle final : public SerialQueue {
public:
    Handle(std::shared_ptr<ManualSerialQueue> jobs, std::uint64_t id) : jobs_(std::move(jobs)), id_(id) {}
    ~Handle() override { jobs_->dropJobsOf(id_); }
    void async(std::function<void()> job) override { jobs_->enqueue(id_, std::move(job)); }

private:
    std::shared_ptr<ManualSerialQueue> jobs_;
    std::uint64_t id_;
};

std::shared_ptr<ManualSerialQueue> ManualSerialQueue::create() {
    // A shared_ptr must own the object before factory() is called; otherwise weak_from_this is
    // empty and the factory returns null.
    return std::shared_ptr<ManualSerialQueue>(new ManualSerialQueue());
}

SerialQueueFactory ManualSerialQueue::factory() {
    // The factory holds a weak reference so that keeping it does not keep the list alive; once the
    // list is gone, it returns null.
    std::weak_ptr<ManualSerialQueue> weak = weak_from_this();
    return [weak](const std::string& label) -> std::unique_ptr<SerialQueue> {
        auto self = weak.lock();
        if (!self) {
            return nullptr;
        }
        std::uint64_t id;
        {
            std::lock_guard lock(self->mutex_);
            id = self->nextOwner_++;
            self->lastLabel_ = label;
        }
        return std::make_unique<Handle>(self, id);
    };
}

void ManualSerialQueue::enqueue(std::uint64_t owner, std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back({owner, std::move(job)});
}

void ManualSerialQueue::dropJobsOf(std::uint64_t owner) {
    std::vector<Job> dropped; // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->owner == owner) {
            dropped.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

bool ManualSerialQueue::runNext() {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) {
            return false;
        }
        // The job leaves the list before it runs, so destroying its queue from within it drops
        // only the jobs still waiting.
        job = std::move(jobs_.front().run);
        jobs_.pop_front();
    }
    job();
    return true;
}

std::size_t ManualSerialQueue::runAll() {
    std::size_t ran = 0;
    // Jobs added by a running job are run and counted as well.
    while (runNext()) {
        ++ran;
    }
    return ran;
}

std::size_t ManualSerialQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

std::optional<std::string> ManualSerialQueue::lastLabel() const {
    std::lock_guard lock(mutex_);
    return lastLabel_;
}

} // namespace framewell
