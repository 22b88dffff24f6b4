#pragma once

#include "services/posix/ThreadSerialQueue.h"

#include <string>
#include <string_view>

namespace framewell {

// The scan queue on Linux: a ThreadSerialQueue whose worker carries a name made from the label and runs at
// a lower priority (nice 10, or the process's own niceness when that is lower still), the counterpart of a
// background quality of service; the tools that its jobs start inherit that priority. Order, dropping and
// destruction on its own thread are ThreadSerialQueue's.
class LinuxSerialQueue final : public SerialQueue {
public:
    static constexpr int backgroundNiceness = 10;

    explicit LinuxSerialQueue(const std::string& label, int niceness = backgroundNiceness);

    void async(std::function<void()> job) override;

    static SerialQueueFactory factory();

    // Thread names hold at most 15 bytes: the label's last dot-separated parts that fit
    // ("com.example.app.scan" gives "app.scan"), or the start of its last part when that alone is longer.
    static std::string threadName(std::string_view label);

private:
    ThreadSerialQueue queue_;
};

} // namespace framewell
