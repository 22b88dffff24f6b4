#pragma once

#include <functional>
#include <memory>
#include <string>

namespace framewell {

// A queue that runs its jobs one at a time, first in, first out, away from the main thread.
// async() may be called from any thread. Destroying the queue drops the jobs that have not started and
// lets the running one finish; it may happen on one of the queue's own jobs (the last owner of the engine
// can be a scan job), so a backend never joins its own thread.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual void async(std::function<void()> job) = 0;
};

using SerialQueueFactory = std::function<std::unique_ptr<SerialQueue>(const std::string& label)>;

} // namespace framewell
