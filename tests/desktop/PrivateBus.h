#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
#include <string>

namespace framewell::testing {

// A session bus of a test's own (dbus-daemon), optionally with a directory of activatable services, stopped
// by its pid when the object goes.
class PrivateBus {
public:
    // `serviceDir` empty: nothing is activatable.
    static std::unique_ptr<PrivateBus> start(const std::string& serviceDir, std::string& whyNot);

    const std::string& address() const { return address_; }

private:
    PrivateBus() = default;
    TemporaryFolder folder_{"bus"}; // the configuration, the socket, the daemon's errors; outlives it
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
};

} // namespace framewell::testing
