#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
#include <optional>
#include <string>

namespace framewell::testing {

// A desktop's notification service of a test's own: xfce4-notifyd on an X display, serving
// org.freedesktop.Notifications on a session bus, stopped by its pid when the object goes. It shows each
// notification as a small window of class "xfce4-notifyd".
class NotificationServer {
public:
    // Nothing (and why) where xfce4-notifyd is not installed, or it did not take the name in time.
    static std::unique_ptr<NotificationServer> start(const std::string& display,
                                                     const std::string& busAddress, std::string& whyNot);

    // Asks the service for a notification of its own, as any other application would, and returns the id
    // it gave; nothing when it did not answer.
    std::optional<unsigned> notify(const std::string& summary) const;

private:
    NotificationServer() = default;
    std::string busAddress_;
    TemporaryFolder home_{"notifyd"}; // its settings and cache
    std::unique_ptr<ChildProcess> server_;
};

} // namespace framewell::testing
