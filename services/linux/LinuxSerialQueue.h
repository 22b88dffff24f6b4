#pragma once

#include "services/SerialQueue.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace framewell {

// A serial queue on a worker thread of its own: one job at a time, first in, first out.
//
// The thread carries a name made from the label and runs at a lower priority (nice 10, or the process's
// own niceness when that is lower still), the counterpart of a background quality of service; the tools
// that its jobs start inherit that priority. Destroying the queue drops the jobs that have not started and
// waits for the running one, except on the queue's own thread (a job may release the queue's last owner),
// where the thread is let go and ends after that job.
class LinuxSerialQueue final : public SerialQueue {
public:
    static constexpr int backgroundNiceness = 10;

    explicit LinuxSerialQueue(const std::string& label, int niceness = backgroundNiceness);
    ~LinuxSerialQueue() override;
    LinuxSerialQueue(const LinuxSerialQueue&) = delete;
    LinuxSerialQueue& operator=(const LinuxSerialQueue&) = delete;

    void async(std::function<void()> job) override;

    static SerialQueueFactory factory();

    // Thread names hold at most 15 bytes: the label's last dot-separated parts that fit
    // ("com.example.app.scan" gives "app.scan"), or the start of its last part when that alone is longer.
    static std::string threadName(std::string_view label);

private:
    struct Shared;
    static void work(std::shared_ptr<Shared> shared, std::string name, int niceness);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace framewell
