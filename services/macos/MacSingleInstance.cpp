/*
 * Answers a launch as the first instance and, while the object from serve() is kept, turns reopen
 * events into onReopen calls.
 */
#include "MacSingleInstance.h"

#include "ReopenEvents.h"

#include <cstdio>

namespace framewell {

namespace {

class ServingReopens final : public SingleInstance::Serving {
public:
    // The event brings no arguments, so the callback gets a default LaunchContext.
    explicit ServingReopens(std::function<void(const LaunchContext&)> onReopen)
        : events_([onReopen = std::move(onReopen)] { onReopen(LaunchContext{}); }) {}

private:
    ReopenEvents events_;
};

} // namespace

int MacSingleInstance::handOver(const LaunchContext&) {
    // Returns 1, a failing exit status, after the message.
    std::fprintf(stderr, "framewell: on the Mac, LaunchServices hands a later launch to the running app\n");
    return 1;
}

std::unique_ptr<SingleInstance::Serving>
MacSingleInstance::serve(std::function<void(const LaunchContext&)> onReopen) {
    return std::make_unique<ServingReopens>(std::move(onReopen));
}

} // namespace framewell
