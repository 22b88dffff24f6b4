#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

// Opening an application bundle through LaunchServices (-[NSWorkspace
// openApplicationAtURL:configuration:completionHandler:]), which starts it with `arguments`, or, when that
// bundle already runs, brings the running copy forward and sends it a reopen event instead (the arguments
// then go nowhere). The completion comes on a concurrent queue of AppKit's, so a program without a run
// loop can wait for it.
class LaunchServicesOpen {
public:
    static constexpr std::chrono::seconds deadline{30};

    // Nothing once the application runs, or why it does not.
    static std::optional<std::string> open(const std::filesystem::path& bundle,
                                           const std::vector<std::string>& arguments);
};

} // namespace framewell
