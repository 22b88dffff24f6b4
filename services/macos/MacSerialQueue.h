#pragma once

#include "services/posix/ThreadSerialQueue.h"

#include <string>
#include <string_view>

namespace framewell {

// The scan queue on the Mac: a ThreadSerialQueue whose worker carries the label as its name (what
// Activity Monitor, sample and the debuggers show) and runs at the utility quality of service, which the
// system schedules below the user's own work, favouring energy efficiency. Order, dropping and
// destruction on its own thread are ThreadSerialQueue's.
class MacSerialQueue final : public SerialQueue {
public:
    explicit MacSerialQueue(const std::string& label);

    void async(std::function<void()> job) override;

    static SerialQueueFactory factory();

    // Thread names hold at most 63 bytes: the label's first 63, cut before a UTF-8 sequence that does not
    // fit.
    static std::string threadName(std::string_view label);

private:
    ThreadSerialQueue queue_;
};

} // namespace framewell
