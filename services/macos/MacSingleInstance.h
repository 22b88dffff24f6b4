#pragma once

#include "services/SingleInstance.h"

namespace framewell {

// One tray app per user on the Mac. LaunchServices keeps one copy of Framewell.app running and hands every
// later launch of it to that copy as a reopen event, so a launch here is always the first (never later,
// and never handing over), and serve() answers the reopen event (ReopenEvents) for as long as the caller
// keeps what it returns. The event carries no launch context: the Mac needs none to bring a window
// forward. A copy started by running Contents/MacOS/Framewell directly, past LaunchServices, is a second
// one; that is a developer's doing.
class MacSingleInstance final : public SingleInstance {
public:
    Role role() const override { return Role::first; }
    const std::string& note() const override { return note_; }
    // Never called (the role is never later): says so and fails.
    int handOver(const LaunchContext& context) override;
    std::unique_ptr<Serving> serve(std::function<void(const LaunchContext&)> onReopen) override;

private:
    std::string note_;
};

} // namespace framewell
