#pragma once

#include "services/SerialQueue.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace framewell {

// A scan queue that a test steps through by hand: jobs wait until runNext() or runAll() runs them on the
// calling thread, so a test can change things between a scan's start and its end. The test keeps this
// object; the code under test gets queues from factory(), which all feed it. Destroying such a queue
// drops its jobs that have not started, as the contract says.
class ManualSerialQueue final : public std::enable_shared_from_this<ManualSerialQueue> {
public:
    static std::shared_ptr<ManualSerialQueue> create();

    SerialQueueFactory factory();

    // Runs the oldest waiting job; false when there was none.
    bool runNext();
    // Runs jobs until none waits, including jobs that the jobs queue. Returns how many ran.
    std::size_t runAll();
    std::size_t pendingCount() const;
    // The label of the latest queue that factory() made.
    std::optional<std::string> lastLabel() const;

private:
    ManualSerialQueue() = default;
    struct Job {
        std::uint64_t owner;
        std::function<void()> run;
    };
    class Handle;

    void enqueue(std::uint64_t owner, std::function<void()> job);
    void dropJobsOf(std::uint64_t owner);

    mutable std::mutex mutex_;
    std::deque<Job> jobs_;
    std::uint64_t nextOwner_ = 1;
    std::optional<std::string> lastLabel_;
};

} // namespace framewell
