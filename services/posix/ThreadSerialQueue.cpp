/*
 * Runs jobs one after another on a worker thread. async() appends to a deque that callers and
 * worker share under one mutex; work() takes from its front and runs each job with the mutex
 * released, so a job may itself call async(). The destructor sets a stop flag, which work() checks
 * before it takes another job.
 */
#include "ThreadSerialQueue.h"

#include "BackgroundThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace framewell {

struct ThreadSerialQueue::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
};

ThreadSerialQueue::ThreadSerialQueue(std::function<void()> prepareThread)
    : shared_(std::make_shared<Shared>()),
      thread_(&ThreadSerialQueue::work, shared_, std::move(prepareThread)) {
}

ThreadSerialQueue::~ThreadSerialQueue() {
    std::deque<std::function<void()>> dropped; // released after the lock: they may own anything
    {
        std::lock_guard lock(shared_->mutex);
        // Set under the mutex, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        shared_->stopping = true;
        dropped.swap(shared_->jobs);
    }
    shared_->wake.notify_all();
    dropped.clear();
    // A thread cannot join itself: join() would throw, and an exception leaving a destructor ends
    // the process.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else if (thread_.joinable()) {
        thread_.join();
    }
}

void ThreadSerialQueue::async(std::function<void()> job) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) {
            return;
        }
        shared_->jobs.push_back(std::move(job));
    }
    shared_->wake.notify_one();
}

SerialQueueFactory ThreadSerialQueue::factory() {
    return [](const std::string& label) -> std::unique_ptr<SerialQueue> {
        return std::make_unique<ThreadSerialQueue>([label] { backgroundthread::enter(label); });
    };
}

// Touches nothing but `shared`: the queue object may be gone while a job runs.
void ThreadSerialQueue::work(std::shared_ptr<Shared> shared, std::function<void()> prepareThread) {
    if (prepareThread) {
        prepareThread();
    }
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            // The condition also covers spurious wakeups and a notify sent while a job was
            // running.
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->stopping) {
                return;
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
        }
        job();
    }
}

} // namespace framewell
