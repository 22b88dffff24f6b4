#pragma once

#include "model/Platform.h"

namespace framewell {

// Which of the scan's checks a machine of each platform has; the active display list applies to every
// machine. A check the machine has not is never run and never told: a Linux desktop has no system
// profiler, so its absence there is no failure (while on a Mac a profiler that cannot start is one).
struct PlatformChecks {
    bool captureDaemon;  // the screen-capture daemon's load, from the process table: a Mac's replayd
    bool systemProfiler; // virtual and wireless displays, from system_profiler's display report

    static constexpr const PlatformChecks& of(Platform platform);
};

inline constexpr PlatformChecks macChecks{.captureDaemon = true, .systemProfiler = true};
// Linux's capture service is PipeWire's screen casts, which the machine's ScreenCasts tells, not its
// process table.
inline constexpr PlatformChecks linuxChecks{.captureDaemon = false, .systemProfiler = false};

constexpr const PlatformChecks& PlatformChecks::of(Platform platform) {
    return platform == Platform::linuxDesktop ? linuxChecks : macChecks;
}

} // namespace framewell
