#pragma once

#include "services/SerialQueue.h"

#include <functional>
#include <memory>
#include <thread>

namespace framewell {

// A serial queue on a worker thread of its own (std::thread, a FIFO and a condition variable): one job at
// a time, first in, first out. Destroying the queue drops the jobs that have not started and waits for the
// running one, except on the queue's own thread (a job may release the queue's last owner), where the
// thread is let go and ends after that job.
//
// What a thread's name and priority are set with differs by platform: `prepareThread` runs on the new
// worker before its first job, so it can name that thread and lower its priority for the jobs and for the
// tools they start.
class ThreadSerialQueue final : public SerialQueue {
public:
    explicit ThreadSerialQueue(std::function<void()> prepareThread = {});
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    void async(std::function<void()> job) override;

    // The scan queues: each worker is named after the queue's label and runs at background priority
    // (backgroundthread::enter, the platform's).
    static SerialQueueFactory factory();

private:
    struct Shared;
    static void work(std::shared_ptr<Shared> shared, std::function<void()> prepareThread);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace framewell
