#pragma once

#include <string_view>

namespace framewell {

// The operating system a machine runs: which catalog its processes are matched against, which checks
// apply to it and whose words its texts are in. A real machine is the platform Framewell was built for; a
// simulated one is what its machine.json says (a Mac when it says nothing).
enum class Platform {
    mac,
    linuxDesktop, // not "linux": GNU dialects predefine that as a macro
};

// "macos" or "linux": how machine files spell it.
constexpr std::string_view platformName(Platform platform) {
    return platform == Platform::linuxDesktop ? "linux" : "macos";
}

} // namespace framewell
