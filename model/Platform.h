#pragma once

#include <array>
#include <string_view>

namespace framewell {

// The operating system a machine runs: which catalog its processes are matched against, which checks
// apply to it and whose words its texts are in. A real machine is the platform Framewell was built for; a
// simulated one is what its machine.json says (a Mac when it says nothing).
enum class Platform {
    mac,
    linuxDesktop, // not "linux": GNU dialects predefine that as a macro
};

inline constexpr std::array<Platform, 2> allPlatforms{Platform::mac, Platform::linuxDesktop};

// One value for each platform: how every per-platform table is written (the engine's PlatformProfile, the
// words tables), so that what a platform is told from is data, and the one place that picks a platform's
// value is operator[]. A platform added above gets a member here, and each table its value.
template <class T> struct PerPlatform {
    T mac;
    T linuxDesktop;

    constexpr const T& operator[](Platform platform) const {
        return platform == Platform::linuxDesktop ? linuxDesktop : mac;
    }

    // The table whose value for each platform is `value(platform)`.
    template <class Value> static constexpr PerPlatform from(Value value) {
        return PerPlatform{.mac = value(Platform::mac), .linuxDesktop = value(Platform::linuxDesktop)};
    }
};

// "macos" or "linux": how machine files spell it.
constexpr std::string_view platformName(Platform platform) {
    return platform == Platform::linuxDesktop ? "linux" : "macos";
}

} // namespace framewell
